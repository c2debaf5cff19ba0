// The shelvio binary end to end with scripts: a failing wait ends the run non-zero with its reason,
// bad scripts and limits have their own codes, headless screenshots and dumps are written (held to
// a speed, a run that draws only its screenshots' frames takes the same pictures), a window run
// under a virtual X server (xvfb-run, when installed) draws its frames, and every way a run ends
// (a closed window too) ends the analytics kit.
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <spawn.h>
#include <sstream>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int code = -1;
    std::string output; // stdout and stderr together
};

class ShelvioRun : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(m_dir / "writable"); }

    std::string file(const std::string& name, const std::string& text)
    {
        const fs::path path = m_dir / name;
        std::ofstream(path) << text;
        return path.string();
    }
    Outcome run(const std::string& args, const std::string& prefix = "")
    {
        const std::string command = prefix + std::string(SHELVIO_BINARY_DIR) + "/shelvio --writable " + (m_dir / "writable").string()
            + " " + args + " 2>&1";
        Outcome outcome;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            return outcome;
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            outcome.output.append(buffer, n);
        const int status = pclose(pipe);
        outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return outcome;
    }
    static std::pair<int, int> pngSize(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::string head(24, '\0');
        in.read(head.data(), 24);
        auto be = [&](int at) {
            return (uint8_t(head[at]) << 24) | (uint8_t(head[at + 1]) << 16) | (uint8_t(head[at + 2]) << 8) | uint8_t(head[at + 3]);
        };
        if (!in || head.compare(1, 3, "PNG") != 0)
            return {0, 0};
        return {be(16), be(20)};
    }

    // The "type" of every record of the analytics log, in order.
    std::vector<std::string> analyticsRecords() const
    {
        std::vector<std::string> types;
        std::ifstream in(m_dir / "writable" / "analytics.log");
        Json::CharReaderBuilder builder;
        for (std::string line; std::getline(in, line);) {
            Json::Value record;
            std::string errors;
            std::istringstream text(line);
            if (Json::parseFromStream(builder, text, &record, &errors))
                types.push_back(record["type"].asString());
            else
                types.push_back("<bad line: " + line + ">");
        }
        return types;
    }

    testsupport::TempFolder m_folder{"run"};
    const fs::path m_dir{m_folder.dir()};
};

} // namespace

TEST_F(ShelvioRun, FailingWaitNodeExitsNonZeroWithTheReason)
{
    const std::string script = file("fail.txt", "wait 0.1\nwait-node missing/node 0.5\nquit 0\n");
    const Outcome outcome = run("--headless --script " + script);
    EXPECT_EQ(outcome.code, 1) << outcome.output;
    EXPECT_NE(outcome.output.find("fail.txt:2: wait-node missing/node 0.5: no such node after 0.5 s"), std::string::npos)
        << outcome.output;
}

TEST_F(ShelvioRun, ExitCodes)
{
    struct Case {
        std::string args;
        int code;
    };
    const Case cases[] = {
        {"--headless --script " + file("ok.txt", "wait 0.2\n"), 0},
        {"--headless --script " + file("quit.txt", "quit 5\n"), 5},
        {"--headless --script " + file("bad.txt", "jump 3\n"), 2},
        {"--headless --script " + (m_dir / "absent.txt").string(), 2},
        {"--headless --frames 10 --script " + file("long.txt", "wait 5\n"), 3},
        {"--headless --frames 3", 0},
        // Typing goes to the engine's input method, which has no text field attached here.
        {"--headless --script " + file("type.txt", "wait 0.1\ntype hello\n"), 1},
        {"--frames", 2},
    };
    for (const Case& c : cases) {
        const Outcome outcome = run(c.args);
        EXPECT_EQ(outcome.code, c.code) << c.args << "\n" << outcome.output;
    }
}

TEST_F(ShelvioRun, HeadlessScreenshotAndDump)
{
    const fs::path shot = m_dir / "shot.png";
    const fs::path dump = m_dir / "tree.json";
    const std::string script = file("s.txt", "wait 0.1\nscreenshot " + shot.string() + "\ndump " + dump.string() + "\nquit\n");
    const Outcome outcome = run("--headless --window 200x300 --script " + script);
    ASSERT_EQ(outcome.code, 0) << outcome.output;
    EXPECT_EQ(pngSize(shot), std::make_pair(200, 300));
    std::ifstream in(dump);
    Json::Value tree;
    in >> tree;
    EXPECT_EQ(tree["kind"].asString(), "Scene");
}

TEST_F(ShelvioRun, AHeadlessRunHeldToASpeedTakesTheSamePictures)
{
    // With a speed only the screenshot's frame is drawn; the game's clock is the same, so the
    // picture of the login scene one second after it appears is the same as with every frame drawn.
    auto picture = [&](const std::string& name, const std::string& flags) {
        const fs::path shot = m_dir / (name + ".png");
        const std::string script = file(name + ".txt", "wait-scene login 30\nwait 1\nscreenshot " + shot.string() + "\nquit\n");
        const Outcome outcome = run("--headless --fixed-step " + flags + " --script " + script);
        EXPECT_EQ(outcome.code, 0) << flags << "\n" << outcome.output;
        std::ifstream in(shot, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string everyFrame = picture("every", "");
    const std::string paced = picture("paced", "--speed 50");
    ASSERT_GT(everyFrame.size(), 1000u);
    EXPECT_EQ(paced, everyFrame);
    EXPECT_EQ(run("--headless --fixed-step --speed 0").code, 2);
}

TEST_F(ShelvioRun, WindowRunUnderXvfbDrawsFramesAndTakesAScreenshot)
{
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed; the window run is not checked";
    const fs::path shot = m_dir / "window.png";
    const std::string script = file("w.txt", "wait 1\nscreenshot " + shot.string() + "\nquit\n");
    // A virtual display on a local socket only. A window loads the X and GL driver stack, whose
    // unloaded modules leave allocations a leak checker cannot name; leaks of our own code are
    // checked by every headless run.
    const Outcome outcome = run("--window 320x480 --fixed-step --frames 120 --script " + script,
                                "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-nolisten tcp -screen 0 800x600x24' ");
    ASSERT_EQ(outcome.code, 0) << outcome.output;
    // "wait 1" at 60 frames a second: the screenshot comes after the 60th frame.
    EXPECT_TRUE(std::regex_search(outcome.output, std::regex("shelvio: 6[01] frames"))) << outcome.output;
    EXPECT_EQ(pngSize(shot), std::make_pair(320, 480));
}

// However a run ends, the analytics log closes with one "end": the same orderly shutdown for all.
TEST_F(ShelvioRun, EveryEndOfARunEndsTheAnalytics)
{
    const std::string cases[] = {
        "--headless --script " + file("quit.txt", "wait 0.1\nquit 0\n"),
        "--headless --script " + file("done.txt", "wait 0.1\n"),
        "--headless --frames 5",
        "--headless --seconds 0.2",
    };
    for (const std::string& args : cases) {
        fs::remove(m_dir / "writable" / "analytics.log");
        const Outcome outcome = run(args);
        ASSERT_EQ(outcome.code, 0) << args << "\n" << outcome.output;
        const std::vector<std::string> records = analyticsRecords();
        ASSERT_FALSE(records.empty()) << args;
        EXPECT_EQ(records.front(), "start") << args;
        EXPECT_EQ(records.back(), "end") << args;
        EXPECT_EQ(std::count(records.begin(), records.end(), "end"), 1) << args;
    }
}

// A window closed by the user reaches the game as SDL's quit event; SDL raises the same event when
// the process is asked to stop (SIGTERM, or SIGINT from the terminal), which lets a test close a
// window on SDL's display-less driver. A headless run takes the signals itself. Either way the run ends normally and the
// analytics log ends with "end".
TEST_F(ShelvioRun, ClosingTheWindowOrStoppingTheProcessEndsTheAnalytics)
{
    // The script shows the run is in its frame loop (its tree dump appears), then waits in real
    // time for a file that never comes.
    const fs::path dump = m_dir / "tree.json";
    const std::string script =
        file("close.txt", "wait 0.1\ndump " + dump.string() + "\nwait-file " + (m_dir / "never").string() + " 60\n");
    struct Case {
        const char* title;
        std::vector<std::string> mode;
        int stop; // the signal that asks the run to stop
    };
    const Case cases[] = {{"window, SIGTERM", {"--window", "64x96"}, SIGTERM},
                          {"headless, SIGTERM", {"--headless"}, SIGTERM},
                          {"window, SIGINT", {"--window", "64x96"}, SIGINT},
                          {"headless, SIGINT", {"--headless"}, SIGINT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        fs::remove(m_dir / "writable" / "analytics.log");
        fs::remove(dump);
        const std::string binary = std::string(SHELVIO_BINARY_DIR) + "/shelvio";
        const std::string errors = (m_dir / "stderr.txt").string();
        std::vector<std::string> args = {binary, "--writable", (m_dir / "writable").string(), "--script", script};
        args.insert(args.end(), c.mode.begin(), c.mode.end());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "SDL_VIDEODRIVER=", 16) != 0 && std::strncmp(*e, "SDL_AUDIODRIVER=", 16) != 0)
                env.emplace_back(*e);
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_EQ(spawned, 0);

        // The dump is renamed into place whole; wait (bounded) until it is there or the run ended.
        int status = 0;
        bool ended = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!fs::exists(dump) && std::chrono::steady_clock::now() < deadline) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                ended = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const bool running = !ended && fs::exists(dump);
        if (!ended) {
            kill(pid, running ? c.stop : SIGKILL);
            waitpid(pid, &status, 0);
        }
        std::ifstream errorFile(errors);
        const std::string stderrText((std::istreambuf_iterator<char>(errorFile)), std::istreambuf_iterator<char>());
        if (!running && WIFEXITED(status) && WEXITSTATUS(status) == 4) {
            ADD_FAILURE() << "the platform did not start (SDL's display-less video driver?): " << stderrText;
            continue;
        }
        ASSERT_TRUE(running) << stderrText;
        ASSERT_TRUE(WIFEXITED(status)) << "the run did not end by itself: " << stderrText;
        EXPECT_EQ(WEXITSTATUS(status), 0) << stderrText;
        const std::vector<std::string> records = analyticsRecords();
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records.front(), "start");
        EXPECT_EQ(records.back(), "end");
    }
}
