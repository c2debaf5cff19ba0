// Runs the generator on a small manifest folder with bad entries: each is reported, the rest written.
#include "support/FileText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>

namespace fs = std::filesystem;

TEST(ArtgenRun, ABadEntryIsReportedAndTheRestIsWritten)
{
    // The process id keeps runs that overlap in time in separate folders. The folder is cleared
    // first because an aborted run with the same id would have left its files behind.
    const fs::path root = fs::temp_directory_path() / ("artgen-run-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "manifest");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the generator starts.
    std::ofstream(root / "manifest" / "a.json") << R"({"pictures":[
        {"path":"../outside.png","width":20,"height":10},
        {"path":"Image/ok.png","width":40,"height":20,"shape":"button","text":"好","art":"nonsense"},
        {"path":"Image/words.png","width":40,"height":20,"text":5}]})";
    std::ofstream(root / "manifest" / "b.json") << "{\"pictures\": [";
    const std::string command = std::string(ARTGEN_BINARY) + " --manifest " + (root / "manifest").string() + " --out "
        + (root / "out").string() + " --jobs 2 2> " + (root / "err.txt").string() + " > /dev/null";
    // Bad entries must not turn into a failing exit status, so the run still has to return 0.
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(fs::is_regular_file(root / "out" / "Image" / "ok.png"));
    EXPECT_TRUE(fs::is_regular_file(root / "out" / "Image" / "words.png"));
    // Joined to the out folder, "../outside.png" would land directly in root, so that is where a
    // stray file would show.
    EXPECT_FALSE(fs::exists(root / "outside.png"));
    const std::string errors = testsupport::readFile((root / "err.txt").string());
    EXPECT_NE(errors.find("a.json: pictures[0]"), std::string::npos) << errors;
    EXPECT_NE(errors.find("unknown art \"nonsense\""), std::string::npos) << errors;
    EXPECT_NE(errors.find("\"text\" must be text"), std::string::npos) << errors;
    EXPECT_NE(errors.find("b.json: not JSON"), std::string::npos) << errors;
    fs::remove_all(root);
}
