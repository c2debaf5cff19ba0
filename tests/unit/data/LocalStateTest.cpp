/*
 * Checks what the JSON data manager keeps in files in the writable folder: guide progress, sound
 * and version settings, and the account record. Each test plants a file or lets the manager write
 * one, then compares the text on disk or the values that come back. Guide progress is checked
 * through the scene data object, because initIfRookiePlayer() leaves its result there instead of
 * returning it. The fixture therefore puts a scene object and a default user profile in place
 * before each test body runs.
 */
#include "DataTestEnv.h"

#include "data/CLPlayerManager.h"
#include "data/CLSceneManagerData.h"
#include "data/JsonDataManager.h"
#include "data/JsonModeStyle.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

namespace {

class LocalStateTest : public DataTestEnv {
protected:
    void SetUp() override
    {
        DataTestEnv::SetUp();
        m_scene = std::make_unique<CLSceneManagerData>(); // the shared one for this test
        // A default profile does not have the new-player flag set, and the test for existing
        // players relies on that. A test that needs a new player sets the flag itself before
        // calling initIfRookiePlayer().
        CLPlayerManager::shardPlayerManager()->setpUserInfo(new UserInfo());
    }
    // Undoes SetUp() in reverse order. The player manager is reached through a static accessor and
    // outlives the test, so its profile is cleared to keep it out of the next one.
    void TearDown() override
    {
        m_scene.reset();
        CLPlayerManager::shardPlayerManager()->setpUserInfo(nullptr);
        DataTestEnv::TearDown();
    }
    JsonDataManager* data() const { return JsonDataManager::shardJDManager(); }

    std::unique_ptr<CLSceneManagerData> m_scene;
};

// For a new player step 1 is set in the scene only. The file first appears when a step level is
// set, as compact JSON with a closing newline.
TEST_F(LocalStateTest, BrandNewPlayerStartsTheGuideAndStepsAreWritten)
{
    CLPlayerManager::shardPlayerManager()->getpUserInfo()->setbNewPlayer(true);
    data()->initIfRookiePlayer();
    EXPECT_EQ(m_scene->getisRookiePlayer(), 1);
    EXPECT_FALSE(hasLocal("RookieStepInfo.json"));

    data()->ModifyRookieStepLevel(2);
    EXPECT_EQ(readLocal("RookieStepInfo.json"), "{\"rookieLevel\":2}\n");
}

// With no step file and the new-player flag off, the step becomes 5 and both flags are switched
// on.
TEST_F(LocalStateTest, ExistingPlayerWithoutRookieFileSkipsTheGuide)
{
    data()->initIfRookiePlayer();
    EXPECT_EQ(m_scene->getisRookiePlayer(), 5);
    EXPECT_TRUE(m_scene->getbStampok());
    EXPECT_TRUE(m_scene->getbPvpready());
}

// Appending adds the key with the value 1 beside the stored level, and the next
// initIfRookiePlayer() turns it into the scene flag. Setting a level writes the level alone, so a
// flag that is still wanted has to be appended again afterwards.
TEST_F(LocalStateTest, RookieFlagsAreAppendedAndDroppedByANewLevel)
{
    local("RookieStepInfo.json", "{\"rookieLevel\":3}\n");
    data()->modifyAppendRookieStep("stampok");
    EXPECT_EQ(readLocal("RookieStepInfo.json"), "{\"rookieLevel\":3,\"stampok\":1}\n");
    data()->initIfRookiePlayer();
    EXPECT_EQ(m_scene->getisRookiePlayer(), 3);
    EXPECT_TRUE(m_scene->getbStampok());
    EXPECT_FALSE(m_scene->getbPvpready());

    data()->ModifyRookieStepLevel(4);
    EXPECT_EQ(readLocal("RookieStepInfo.json"), "{\"rookieLevel\":4}\n");
}

// Both flags start as true, so a cleared flag can be told from an untouched one. A file that
// parses decides both flags, and an absent member counts as false; text that does not parse
// touches neither flag nor step. Numbers sent as text count too: "4" gives step 4.
TEST_F(LocalStateTest, RookieFileReadingTable)
{
    struct Case {
        const char* file; // nullptr: no file
        int expectStep;   // the step starts at 9 so that "no change" shows
        bool expectPvp;
        bool expectStamp;
    };
    const Case cases[] = {
        {"{\"rookieLevel\":2,\"pvpready\":1}", 2, true, false},
        {"{\"rookieLevel\":\"4\",\"stampok\":\"1\",\"pvpready\":0}", 4, false, true},
        {"{\"rookieLevel\":0,\"stampok\":1}", 9, false, true}, // level 0 leaves the step
        {"{}", 9, false, false},
        {"not json", 9, true, true}, // unreadable: nothing changes
        {"[5]", 9, false, false},    // parses, but holds none of the members
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        local("RookieStepInfo.json", c.file);
        // All rows share one scene object, so it is reset each time. Otherwise the step 4 left by
        // the second row would still be there for the third, which expects 9.
        m_scene->setisRookiePlayer(9);
        m_scene->setbPvpready(true);
        m_scene->setbStampok(true);
        data()->initIfRookiePlayer();
        EXPECT_EQ(m_scene->getisRookiePlayer(), c.expectStep);
        EXPECT_EQ(m_scene->getbPvpready(), c.expectPvp);
        EXPECT_EQ(m_scene->getbStampok(), c.expectStamp);
    }
}

TEST_F(LocalStateTest, AppendingWithoutARookieFileOrKeyChangesNothing)
{
    data()->modifyAppendRookieStep("stampok");
    EXPECT_FALSE(hasLocal("RookieStepInfo.json"));
    // Planted without the closing newline that the manager writes, so even a rewrite of the same
    // content would fail the comparison below.
    local("RookieStepInfo.json", "{\"rookieLevel\":3}");
    data()->modifyAppendRookieStep("");
    EXPECT_EQ(readLocal("RookieStepInfo.json"), "{\"rookieLevel\":3}");
    local("RookieStepInfo.json", "{broken");
    data()->modifyAppendRookieStep("pvpready");
    EXPECT_EQ(readLocal("RookieStepInfo.json"), "{broken"); // a damaged file is not overwritten
}

// With no files on disk the getters fill in the values themselves: 50 for both sound settings and
// 10 for the version.
TEST_F(LocalStateTest, SoundAndVersionDefaults)
{
    Json::Value sound;
    data()->GetMusicInfo(sound);
    EXPECT_EQ(asIntModestyle(sound["bgMusic"]), 50);
    EXPECT_EQ(asIntModestyle(sound["bgEfect"]), 50);
    Json::Value version;
    data()->GetVersionsInfo(version);
    EXPECT_EQ(asIntModestyle(version["versions"]), 10);
}

TEST_F(LocalStateTest, SoundAndVersionRoundTripAndMalformedFiles)
{
    Json::Value sound(Json::objectValue);
    sound["bgMusic"] = 20;
    sound["bgEfect"] = 70;
    data()->SetMusicInfo(sound);
    // jsoncpp keeps object members sorted by key, so bgEfect comes out first although it was set
    // second.
    EXPECT_EQ(readLocal("setSound.json"), "{\"bgEfect\":70,\"bgMusic\":20}\n");
    Json::Value back;
    data()->GetMusicInfo(back);
    EXPECT_EQ(back, sound);

    Json::Value version(Json::objectValue);
    version["versions"] = 14;
    data()->SetVersionsInfo(version);
    Json::Value versionBack;
    data()->GetVersionsInfo(versionBack);
    EXPECT_EQ(asIntModestyle(versionBack["versions"]), 14);

    local("setSound.json", "{bad");
    local("setVersions.json", "");
    // Both outputs start as the number 7, so an empty object can only have come from the call. A
    // malformed file differs from a missing one: it yields no defaults, and neither does an empty
    // file.
    Json::Value badSound(7), badVersion(7);
    data()->GetMusicInfo(badSound);
    data()->GetVersionsInfo(badVersion);
    EXPECT_EQ(badSound, Json::Value(Json::objectValue));
    EXPECT_EQ(badVersion, Json::Value(Json::objectValue));
}

TEST_F(LocalStateTest, AccountFileIsOwnerOnlyAndRoundTrips)
{
    // The capture spans both the write and the read, so a password logged by either one is found
    // below.
    engine::Log::startCapture();
    ASSERT_TRUE(data()->WriteAccountRecord("u100", "s3cr3t-pw"));
    std::string id, pwd;
    ASSERT_TRUE(data()->ReadAccountRecord(id, pwd));
    const std::string log = engine::Log::stopCapture();
    EXPECT_EQ(id, "u100");
    EXPECT_EQ(pwd, "s3cr3t-pw");
    EXPECT_EQ(readLocal("Shelvio_Account.json"), "{\"password\":\"s3cr3t-pw\",\"userid\":\"u100\"}\n");
    EXPECT_EQ(log.find("s3cr3t-pw"), std::string::npos);

    const char* ownerOnly[] = {"Shelvio_Account.json", "setSound.json", "RookieStepInfo.json"};
    // These two calls create the other files on the list; without them stat() would find only the
    // account file.
    data()->SetMusicInfo(Json::Value(Json::objectValue));
    data()->ModifyRookieStepLevel(1);
    for (const char* name : ownerOnly) {
        struct stat st {};
        ASSERT_EQ(::stat((writablePath() + name).c_str(), &st), 0) << name;
        // The mask drops the file type bits that st_mode also carries. What remains must be read
        // and write for the owner and nothing for group or others.
        EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
    }
}

// A record is usable only with a non-empty userid and a password that is not null. Each row breaks
// this or has no object at its root, and the caller's id must then keep its old value.
TEST_F(LocalStateTest, UnusableAccountRecords)
{
    const char* files[] = {
        "{\"userid\":\"u1\"}", "{\"userid\":\"\",\"password\":\"p\"}", "{\"userid\":\"u\",\"password\":null}",
        "garbage", "[]",
    };
    for (const char* file : files) {
        local("Shelvio_Account.json", file);
        std::string id = "keep", pwd = "keep";
        EXPECT_FALSE(data()->ReadAccountRecord(id, pwd)) << file;
        EXPECT_EQ(id, "keep") << file;
    }
    std::filesystem::remove(writablePath() + "Shelvio_Account.json");
    std::string id, pwd;
    EXPECT_FALSE(data()->ReadAccountRecord(id, pwd));
}

// The account files kept aside next to the account file, by name.
std::vector<std::string> keptAccounts(const std::string& folder)
{
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // A search from position 0 can only match at the start, so this is a prefix test. The live
        // Shelvio_Account.json does not match, as it has a dot where the prefix has a dash.
        if (name.rfind("Shelvio_Account-kept-", 0) == 0)
            kept.push_back(name);
    }
    // Directory iteration has no specified order, so sorting makes the result repeatable.
    std::sort(kept.begin(), kept.end());
    return kept;
}

TEST_F(LocalStateTest, AnAccountFileThatCannotBeReadIsKeptAsideNeverOverwritten)
{
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
        // Both kinds of file are kept aside when a new record is written, but only the first kind
        // makes AccountFileIsUnreadable() return true.
        bool unreadable; // rather than readable but unusable
    };
    const Case cases[] = {
        {"over the read limit",
         [](const std::string& path) {
             testsupport::writeFile(path, "{\"password\":\"mine\",\"userid\":\"me\"}");
             std::filesystem::resize_file(path, JsonDataManager::kMaxDataFileBytes + 1); // sparse
         },
         true},
        {"no permission",
         [](const std::string& path) {
             testsupport::writeFile(path, "{\"password\":\"mine\",\"userid\":\"me\"}");
             ::chmod(path.c_str(), 0);
         },
         true},
        {"does not parse", [](const std::string& path) { testsupport::writeFile(path, "{\"password\":\"mi"); }, false},
        {"incomplete", [](const std::string& path) { testsupport::writeFile(path, "{\"userid\":\"me\"}"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is emptied for each row; files kept by earlier rows would otherwise break the
        // count of one expected below.
        std::filesystem::remove_all(writablePath());
        std::filesystem::create_directories(writablePath());
        const std::string path = writablePath() + "Shelvio_Account.json";
        c.make(path);
        if (std::string(c.name) == "no permission" && ::access(path.c_str(), R_OK) == 0)
            continue; // privileged runs read every file
        // Taken before the write moves the file. Asking for the size needs no read permission on
        // the file itself, so this also works for the row with mode 0.
        const uintmax_t size = std::filesystem::file_size(path);
        EXPECT_EQ(data()->AccountFileIsUnreadable(), c.unreadable);

        engine::Log::startCapture();
        ASSERT_TRUE(data()->WriteAccountRecord("guest-2", "pw-2"));
        const std::string log = engine::Log::stopCapture();

        std::string id, pwd;
        ASSERT_TRUE(data()->ReadAccountRecord(id, pwd));
        EXPECT_EQ(id, "guest-2");
        const std::vector<std::string> kept = keptAccounts(writablePath());
        ASSERT_EQ(kept.size(), 1u);
        ::chmod((writablePath() + kept[0]).c_str(), 0600);
        EXPECT_EQ(std::filesystem::file_size(writablePath() + kept[0]), size);
        EXPECT_NE(log.find(kept[0]), std::string::npos) << log;
        EXPECT_EQ(log.find("pw-2"), std::string::npos) << log;
        EXPECT_FALSE(data()->AccountFileIsUnreadable());
    }
}

// Three damaged files follow each other quickly and each needs its own name. If two names clashed,
// one text would be missing from the set, which compares contents whatever the names are.
TEST_F(LocalStateTest, EveryAccountKeptAsideGetsAName)
{
    const std::string path = writablePath() + "Shelvio_Account.json";
    for (int i = 0; i < 3; ++i) {
        local("Shelvio_Account.json", "damaged " + std::to_string(i));
        ASSERT_TRUE(data()->WriteAccountRecord("g", "p"));
    }
    const std::vector<std::string> kept = keptAccounts(writablePath());
    ASSERT_EQ(kept.size(), 3u);
    std::set<std::string> texts;
    for (const std::string& name : kept)
        texts.insert(readLocal(name));
    EXPECT_EQ(texts, (std::set<std::string>{"damaged 0", "damaged 1", "damaged 2"}));

    // A usable account is the caller's to replace, and a missing one has nothing to keep.
    ASSERT_TRUE(data()->WriteAccountRecord("h", "q"));
    // The account file was usable before the previous write and is missing before the next one.
    // Neither write adds a kept file, so the count stays at 3.
    std::filesystem::remove(path);
    ASSERT_TRUE(data()->WriteAccountRecord("i", "r"));
    EXPECT_EQ(keptAccounts(writablePath()).size(), 3u);
    EXPECT_FALSE(data()->AccountFileIsUnreadable());
}

// Without a writable folder the step write has no visible result, the account write reports false,
// and the sound getter still supplies its default of 50.
TEST_F(LocalStateTest, NoWritableFolderSkipsWritesQuietly)
{
    engine::FileUtils::getInstance().setWritablePath("");
    data()->ModifyRookieStepLevel(2);
    EXPECT_FALSE(data()->WriteAccountRecord("u", "p"));
    Json::Value sound;
    data()->GetMusicInfo(sound);
    EXPECT_EQ(asIntModestyle(sound["bgMusic"]), 50);
}

} // namespace
