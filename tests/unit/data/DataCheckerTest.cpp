/*
 * Runs DataChecker over a temporary copy of the fixture pack and looks at the problems it returns.
 * Most tests damage one file of the copy, then check() sets the folders, runs the checker and
 * keeps its notes. The untouched pack must give no problems, which ties a reported problem to the
 * damage done. The helper tests at the end call the static templateSlots and readManifest
 * directly, without the fixture class.
 */
#include "DataChecker.h"

#include "support/TempFolder.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

const std::string kFixtures = std::string(SHELVIO_TEST_DIR) + "/fixtures";

class DataCheckerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log switch and the FileUtils instance are shared by the whole process, so TearDown
        // puts both back for the tests that follow.
        engine::Log::setStderrEnabled(false);
        fs::copy(kFixtures, m_folder.path(), fs::copy_options::recursive);
    }
    void TearDown() override
    {
        engine::Log::setStderrEnabled(true);
        engine::FileUtils::getInstance().reset();
    }

    // Runs a new checker over the current state of the folder. Passing false points manifestDir at
    // another folder name, which is how a test runs without a picture list. The notes are copied
    // after run() because the checker is local and gone when this returns.
    std::vector<DataProblem> check(bool withManifest = true)
    {
        DataCheckOptions options;
        options.resources = m_folder.path() + "pack";
        options.manifestDir = withManifest ? m_folder.path() + "manifest" : m_folder.path() + "no-manifest";
        options.classesDir = m_folder.path() + "classes";
        DataChecker checker(options);
        std::vector<DataProblem> problems = checker.run();
        m_notes = checker.notes();
        return problems;
    }

    // Gives one line per problem for failure messages. An empty list becomes "(no problems)", so a
    // case that expected a problem and got none still prints something readable.
    static std::string describe(const std::vector<DataProblem>& problems)
    {
        std::string text;
        for (const DataProblem& p : problems)
            text += p.file + ": " + p.key + ": " + p.message + "\n";
        return text.empty() ? "(no problems)" : text;
    }

    testsupport::TempFolder m_folder{"data"};
    // Notes of the latest check() call; a test that builds its own DataChecker leaves this
    // untouched.
    std::vector<std::string> m_notes;
};

TEST_F(DataCheckerTest, FixturePackIsClean)
{
    const auto problems = check();
    EXPECT_TRUE(problems.empty()) << describe(problems);
}

TEST_F(DataCheckerTest, EachFaultIsReportedWithFileAndKey)
{
    // The two file fields have different bases: file starts at the fixture root and so includes
    // "pack/", while expectFile is relative to the resource folder. expectKey is empty for a
    // problem of the whole file, "SYS_No 7" for a record found by its number, or "data[1]" for a
    // position. expectMessage need only occur somewhere in the message.
    struct Case {
        const char* name;
        const char* file; // relative to the copied fixtures
        const char* text; // replaces the file; nullptr removes it
        const char* expectFile;
        const char* expectKey;
        const char* expectMessage;
    };
    // Expected picture paths are built from the record: "nothere" becomes
    // Image/BackPack/nothere.png, "vase" becomes Image/GoodIcon/vaseSmall.png and "YX_P9" becomes
    // Image/RubricImage/YX_P9.jpg. A shelf record without SYS_ClassNo counts as class 0. Among the
    // templates, two %s slots are one too many for TextType 3, while "100%%" has no slot at all.
    const Case cases[] = {
        {"bank does not parse", "pack/Data/TopicData/SSTopicData.json", "{\"data\":[{", "Data/TopicData/SSTopicData.json",
         "", "does not parse"},
        {"missing file", "pack/Data/CardData/StampName.json", nullptr, "Data/CardData/StampName.json", "",
         "file is missing"},
        {"empty table", "pack/Data/CardData/AchievementData.json", "{\"data\":[]}", "Data/CardData/AchievementData.json",
         "data", "empty table"},
        {"shelf of class 0", "pack/Data/CardData/ShelfData.json", "{\"data\":[{\"SYS_No\":7,\"SYS_Text\":\"x\"}]}",
         "Data/CardData/ShelfData.json", "SYS_No 7", "unknown shelf class 0"},
        {"shelf class without picture", "pack/Data/CardData/ShelfData.json",
         "{\"data\":[{\"SYS_No\":7,\"SYS_Text\":\"x\",\"SYS_ClassNo\":9}]}", "Data/CardData/ShelfData.json", "SYS_No 7",
         "GoodsShelf9.png"},
        {"article picture not in manifest", "pack/Data/CardData/ArticleData.json",
         "{\"data\":[{\"ArtNo\":5,\"Art_Class\":\"nothere\"}]}", "Data/CardData/ArticleData.json", "ArtNo 5",
         "Image/BackPack/nothere.png"},
        {"stamp picture not in manifest", "pack/Data/CardData/YinHuaData.json",
         "{\"data\":[{\"SYS_No\":3,\"SYS_ID\":\"vase\"}]}", "Data/CardData/YinHuaData.json", "SYS_No 3",
         "Image/GoodIcon/vaseSmall.png"},
        {"article without a picture name", "pack/Data/CardData/ArticleData.json", "{\"data\":[{\"ArtNo\":5}]}",
         "Data/CardData/ArticleData.json", "ArtNo 5", "Art_Class (picture name) is empty"},
        {"stamp without a picture name", "pack/Data/CardData/YinHuaData.json", "{\"data\":[{\"SYS_No\":3}]}",
         "Data/CardData/YinHuaData.json", "SYS_No 3", "SYS_ID (picture name) is empty"},
        {"template with a number slot", "pack/Data/CardData/SystemTempInfo.json",
         "{\"data\":[{\"TextType\":1,\"Text\":\"%s got %d\"},{\"TextType\":2,\"Text\":\"%s %s\"},"
         "{\"TextType\":3,\"Text\":\"%s\"},{\"TextType\":4,\"Text\":\"%s\"}]}",
         "Data/CardData/SystemTempInfo.json", "TextType 1", "other than %s"},
        {"template with too many slots", "pack/Data/CardData/SystemTempInfo.json",
         "{\"data\":[{\"TextType\":1,\"Text\":\"%s %s\"},{\"TextType\":2,\"Text\":\"%s %s\"},"
         "{\"TextType\":3,\"Text\":\"%s %s\"},{\"TextType\":4,\"Text\":\"100%%\"}]}",
         "Data/CardData/SystemTempInfo.json", "TextType 3", "2 %s slots"},
        {"template missing", "pack/Data/CardData/SystemTempInfo.json", "{\"data\":[{\"TextType\":1,\"Text\":\"%s\"}]}",
         "Data/CardData/SystemTempInfo.json", "TextType 4", "template missing"},
        {"string key missing", "pack/Data/JsonData/ChangeString.json", "{\"OK\":\"x\",\"1_android\":\"f.ttf\"}",
         "Data/JsonData/ChangeString.json", "Cancel", "sample/SampleLayer.cpp"},
        {"font key missing", "pack/Data/JsonData/ChangeString.json", "{\"OK\":\"x\",\"Cancel\":\"y\"}",
         "Data/JsonData/ChangeString.json", "1_android", "missing"},
        {"string table missing", "pack/Data/JsonData/ChangeString.json", nullptr, "Data/JsonData/ChangeString.json", "",
         "missing"},
        {"question without answer", "pack/Data/TopicData/YXTopicData.json",
         "{\"data\":[{\"SYS_No\":4,\"SYS_Text\":\"q\",\"QST_A\":\"a\",\"QST_B\":\"b\",\"QST_C\":\"c\"}]}",
         "Data/TopicData/YXTopicData.json", "SYS_No 4", "answer D is empty"},
        {"picture question not in manifest", "pack/Data/TopicData/YXTopicData.json",
         "{\"data\":[{\"SYS_No\":4,\"SYS_Text\":\"q\",\"QST_Picflg\":1,\"QST_PicName\":\"YX_P9\",\"QST_A\":\"a\","
         "\"QST_B\":\"b\",\"QST_C\":\"c\",\"QST_D\":\"d\"}]}",
         "Data/TopicData/YXTopicData.json", "SYS_No 4", "Image/RubricImage/YX_P9.jpg"},
        {"scene picture not in manifest", "pack/Data/ImageData/ShelfSceneImages.json",
         "{\"data\":[\"Image/ShelfLayer/GoodsShelf1.png\",\"Image/none.png\"]}",
         "Data/ImageData/ShelfSceneImages.json", "data[1]", "Image/none.png"},
        {"first-run preload picture not in manifest", "pack/Data/ImageData/UIImageList.json",
         "{\"data\":[\"Image/ui.png\"]}", "Data/ImageData/UIImageList.json", "data[0]", "Image/ui.png"},
        {"first-run preload list broken", "pack/Data/ImageData/CardImageList.json", "{\"data\":",
         "Data/ImageData/CardImageList.json", "", "does not parse"},
        {"duplicate key", "pack/Data/CardData/StampName.json",
         "{\"data\":[{\"StampType\":1,\"Text\":\"a\"},{\"StampType\":1,\"Text\":\"b\"}]}", "Data/CardData/StampName.json",
         "data[1].StampType", "duplicate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy of the fixtures, otherwise the damage of earlier
        // cases would add up and could satisfy a later expectation.
        fs::remove_all(m_folder.path());
        fs::create_directories(m_folder.path());
        fs::copy(kFixtures, m_folder.path(), fs::copy_options::recursive);
        if (c.text)
            m_folder.write(c.file, c.text);
        else
            fs::remove(m_folder.path() + c.file);
        const auto problems = check();
        // One problem must match file, key and message together; a hit spread over two problems
        // does not count. Additional problems are allowed, since one damaged file can upset
        // several checks.
        bool found = false;
        for (const DataProblem& p : problems)
            found = found || (p.file == c.expectFile && p.key == c.expectKey &&
                              p.message.find(c.expectMessage) != std::string::npos);
        EXPECT_TRUE(found) << describe(problems);
    }
}

TEST_F(DataCheckerTest, IconOnlyShelfClassesNeedNoShelfPicture)
{
    m_folder.write("pack/Data/CardData/ShelfData.json",
                   "{\"data\":[{\"SYS_No\":1,\"SYS_Text\":\"s\",\"SYS_ClassNo\":1},"
                   "{\"SYS_No\":7,\"SYS_Text\":\"manager\",\"SYS_ClassNo\":13}]}");
    // The options are built here instead of through check(), because check() has no way to set
    // iconOnlyClasses.
    DataCheckOptions options;
    options.resources = m_folder.path() + "pack";
    options.manifestDir = m_folder.path() + "manifest";
    // Class 13 is exempt from the shelf picture check that class 9 fails in the table above. Class
    // 1 is not listed, so its picture must still be in the manifest.
    options.iconOnlyClasses = {13};
    DataChecker checker(options);
    const auto problems = checker.run();
    EXPECT_TRUE(problems.empty()) << describe(problems);
}

TEST_F(DataCheckerTest, WithoutManifestPictureChecksAreSkippedWithANote)
{
    // The same record is reported when a manifest is present, so an empty result here shows that
    // the check was skipped and not that it passed.
    m_folder.write("pack/Data/CardData/ArticleData.json", "{\"data\":[{\"ArtNo\":5,\"Art_Class\":\"nothere\"}]}");
    const auto problems = check(false);
    EXPECT_TRUE(problems.empty()) << describe(problems);
    // The skip has to leave a trace in the notes, or a run without a manifest would look the same
    // as a full one.
    bool noted = false;
    for (const std::string& note : m_notes)
        noted = noted || note.find("picture checks skipped") != std::string::npos;
    EXPECT_TRUE(noted);
}

TEST(DataCheckerHelpers, TemplateSlots)
{
    // The result is the number of %s slots, or -1 as soon as the text holds another conversion:
    // "%s %x" gives -1 despite its valid first slot. "%%" is a literal percent sign and counts as
    // nothing, and a lone % at the end is also -1.
    const std::pair<const char*, int> cases[] = {
        {"", 0}, {"plain", 0}, {"%s", 1}, {"%s and %s", 2}, {"100%%", 0}, {"%d", -1}, {"%s %x", -1}, {"end %", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DataChecker::templateSlots(c.first), c.second) << c.first;
}

TEST(DataCheckerHelpers, ManifestNumberedSeries)
{
    testsupport::TempFolder folder{"data"};
    // Paths come from three kinds of entry: a picture's path, a sheet's texture and a numbered
    // pattern. "Image/b%04d.png" from 1 to 2 includes both ends and gives b0001 and b0002.
    folder.write("m/a.json", R"({"pictures":[{"path":"Image/a.png"}],"sheets":[{"texture":"Image/s.png"}],)"
                             R"("numbered":[{"pattern":"Image/b%04d.png","from":1,"to":2},{"pattern":"bad%s","from":1,"to":2}]})");
    folder.write("m/broken.json", "{");
    std::set<std::string> paths;
    std::vector<DataProblem> problems;
    ASSERT_TRUE(DataChecker::readManifest(folder.path() + "m", paths, problems));
    EXPECT_EQ(paths, (std::set<std::string>{"Image/a.png", "Image/s.png", "Image/b0001.png", "Image/b0002.png"}));
    // One problem for the pattern "bad%s", which adds no path, and one for broken.json. Neither
    // stops the good entries from being collected or turns the result into false.
    EXPECT_EQ(problems.size(), 2u);
    // False is the answer for a folder that does not exist.
    EXPECT_FALSE(DataChecker::readManifest(folder.path() + "none", paths, problems));
}

} // namespace
