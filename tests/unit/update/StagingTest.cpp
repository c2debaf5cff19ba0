// All or nothing: an install is staged and verified whole before any of it shows, its size is
// capped, and what a crashed run left behind is cleaned at the next start.
#include "UpdateFixture.h"

using namespace updatetest;

namespace {

// The two texts have equal length, so only a comparison of contents can tell which one is in
// place.
const char* kOldShelf = "{\"data\":[{\"SYS_No\":1,\"SYS_Text\":\"old\"}]}";
const char* kNewShelf = "{\"data\":[{\"SYS_No\":1,\"SYS_Text\":\"new\"}]}";

} // namespace

TEST_F(UpdateTest, AnEntryWhoseChecksumFailsLeavesNothingOfThePackage)
{
    const std::string target = staging.path() + "target/";
    // The shelf file is the first entry of the zip and the other is the second. Damage to the
    // second matters most: a sound shelf file comes before it and still must not replace the old
    // one.
    for (const char* damaged : {"Data/CardData/YinHuaData.json", "Data/CardData/ShelfData.json"}) {
        SCOPED_TRACE(damaged);
        std::filesystem::remove_all(target);
        writeFile(target + "Data/CardData/ShelfData.json", kOldShelf);
        const std::string zip = staging.path() + "damaged.zip";
        // The zip is created anew each round, so the damage done in the first round does not carry
        // over into the second.
        ASSERT_TRUE(writeZip(zip, {{"Data/CardData/ShelfData.json", kNewShelf},
                                   {"Data/CardData/YinHuaData.json", std::string(5000, 'y')}}));
        ASSERT_TRUE(damageCrc(zip, damaged));
        EXPECT_FALSE(ResourceManager2::unZipFile(zip, target));
        EXPECT_EQ(readFile(target + "Data/CardData/ShelfData.json"), kOldShelf);
        EXPECT_EQ(filesBelow(target), (std::vector<std::string>{"Data", "Data/CardData", "Data/CardData/ShelfData.json"}));
    }
}

TEST_F(UpdateTest, AnEntryShorterThanDeclaredLeavesNothingOfThePackage)
{
    const std::string target = staging.path() + "target/";
    const std::string zip = staging.path() + "short.zip";
    ASSERT_TRUE(writeZip(zip, {{"Image/a.png", "aaaa"}, {"Image/b.png", std::string(3000, 'b')}}));
    // The entries really hold 4 and 3000 bytes, and their checksums still match those bytes, so
    // the declared length is the only thing wrong with them.
    patchDeclaredSizes(zip, 4000); // more than either holds
    EXPECT_FALSE(ResourceManager2::unZipFile(zip, target));
    EXPECT_FALSE(std::filesystem::exists(target + "Image/a.png"));
    EXPECT_FALSE(std::filesystem::exists(target + "Image/b.png"));
}

TEST_F(UpdateTest, ADamagedPackageInAListLeavesNothingOfTheListAndTheVersionStays)
{
    writeFile(writable.path() + "Data/CardData/ShelfData.json", kOldShelf);
    const double good = servePackage("a-11.zip", {{"Data/CardData/ShelfData.json", kNewShelf}, {"Image/new.png", "png"}});
    const std::string bad = staging.path() + "b-12.zip";
    // This package is built by hand instead of with servePackage, because it must be damaged
    // before its bytes are served.
    ASSERT_TRUE(writeZip(bad, {{"Sound/s.wav", std::string(2000, 's')}}));
    ASSERT_TRUE(damageCrc(bad, "Sound/s.wav"));
    server.set("/packages/get?file=b-12.zip", 200, readFile(bad));
    // The damage changes bytes in place and leaves the length alone. The size announced is
    // therefore true, and the failure comes at unpacking, not at the download.
    const double badSize = static_cast<double>(readFile(bad).size());
    server.set("/resource/version/10", 200,
               replyFor({{"a-11.zip", "Resources", good}, {"b-12.zip", "Resources", badSize}}, 12));

    std::vector<ResourceManager2::Message> heard;
    // runInstall returns true once the install has finished, even with errors; the outcome has to
    // be read from the messages heard.
    ASSERT_TRUE(runInstall(heard));
    EXPECT_EQ(errorCodesOf(heard), std::vector<int>{ResourceManager2::kErrorUnzip});
    EXPECT_EQ(readFile(writable.path() + "Data/CardData/ShelfData.json"), kOldShelf);
    EXPECT_FALSE(std::filesystem::exists(writable.path() + "Image/new.png"));
    EXPECT_FALSE(std::filesystem::exists(writable.path() + "Sound/s.wav"));
    // With no version recorded, the next check asks from 10 again, which is why the mended reply
    // below is set on the same path.
    EXPECT_FALSE(std::filesystem::exists(writable.path() + JsonDataManager::kVersionsFile));
    // The good package waits whole for the next run; the damaged one goes, to be fetched afresh.
    EXPECT_TRUE(ResourceManager2::isFileExsit(writable.path() + "a-11.zip", good));
    EXPECT_FALSE(std::filesystem::exists(writable.path() + "b-12.zip"));
    EXPECT_EQ(filesBelow(writable.path()),
              (std::vector<std::string>{"Data", "Data/CardData", "Data/CardData/ShelfData.json", "a-11.zip"}));

    // The server mends the package: the next start fetches only it and installs both.
    ASSERT_TRUE(writeZip(bad, {{"Sound/s.wav", std::string(2000, 's')}}));
    server.set("/packages/get?file=b-12.zip", 200, readFile(bad));
    server.set("/resource/version/10", 200,
               replyFor({{"a-11.zip", "Resources", good}, {"b-12.zip", "Resources", static_cast<double>(readFile(bad).size())}}, 12));
    // The listener appends to this vector, so the first run's error would otherwise be counted
    // again.
    heard.clear();
    ASSERT_TRUE(runInstall(heard));
    EXPECT_EQ(errorCodesOf(heard), std::vector<int>{});
    // Setting a route does not clear the server's log, so this counts both runs: the one hit is
    // from the first, and the second used the zip kept on disk.
    EXPECT_EQ(server.hits("/packages/get?file=a-11.zip"), 1);
    EXPECT_EQ(readFile(writable.path() + "Data/CardData/ShelfData.json"), kNewShelf);
    EXPECT_EQ(readFile(writable.path() + "Image/new.png"), "png");
    EXPECT_EQ(readFile(writable.path() + "Sound/s.wav"), std::string(2000, 's'));
    EXPECT_EQ(versionRecord(), "{\"versions\":12}\n");
    // Both zips are gone after a successful install, and the version record has appeared.
    EXPECT_EQ(filesBelow(writable.path()),
              (std::vector<std::string>{"Data", "Data/CardData", "Data/CardData/ShelfData.json", "Image", "Image/new.png",
                                        "Sound", "Sound/s.wav", "setVersions.json"}));
}

TEST_F(UpdateTest, AMoveIntoPlaceThatFailsPutsEverythingBack)
{
    struct Case {
        const char* name;
        const char* inTheWay; // a file that keeps the package's last file from its place
        const char* lastEntry;
    };
    // In the first case writing keep.txt makes StampName.json a folder, where the package has a
    // file. In the second Sound/x is a file, while the entry Sound/x/y.wav needs it to be a
    // folder.
    const Case cases[] = {
        // Seen before anything moves: a folder where a file must go.
        {"a folder where the file goes", "Data/CardData/StampName.json/keep.txt", "Data/CardData/StampName.json"},
        // Seen only after two files have moved: a file where a folder must go.
        {"a file where a folder goes", "Sound/x", "Sound/x/y.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts from an empty folder, so neither the zip kept by the round before nor
        // its blocking file can affect this one.
        std::filesystem::remove_all(writable.path());
        std::filesystem::create_directories(writable.path());
        writeFile(writable.path() + "Data/CardData/ShelfData.json", kOldShelf);
        writeFile(writable.path() + c.inTheWay, "in the way");
        // The blocked entry comes last, after one file that replaces an old one and one that needs
        // new folders, so undoing the install has both kinds of change to cover.
        const double size = servePackage("p.zip", {{"Data/CardData/ShelfData.json", kNewShelf},
                                                   {"Image/New/a.png", "{}"},
                                                   {c.lastEntry, "{\"data\":[]}"}});
        server.set("/resource/version/10", 200, replyFor({{"p.zip", "Resources", size}}, 11));
        std::vector<ResourceManager2::Message> heard;
        ASSERT_TRUE(runInstall(heard));
        // A failed move is reported with the same code as a damaged package, but the zip is
        // treated differently: here it is kept, as checked below.
        EXPECT_EQ(errorCodesOf(heard), std::vector<int>{ResourceManager2::kErrorUnzip});
        EXPECT_EQ(readFile(writable.path() + "Data/CardData/ShelfData.json"), kOldShelf);
        EXPECT_EQ(readFile(writable.path() + c.inTheWay), "in the way");
        EXPECT_FALSE(std::filesystem::exists(writable.path() + "Image")); // made for the install, gone again
        EXPECT_FALSE(std::filesystem::exists(writable.path() + JsonDataManager::kVersionsFile));
        EXPECT_TRUE(std::filesystem::exists(writable.path() + "p.zip")); // sound; the next run tries again
    }
}

TEST_F(UpdateTest, StagingLeftByACrashedRunIsRemovedAtTheNextStart)
{
    const std::string leftover = writable.path() + ".resource-staging-Ab12Cd/";
    // The leftover holds the new shelf text, so finishing the crashed install instead of
    // discarding it would show in the shelf file.
    writeFile(leftover + "files/Data/CardData/ShelfData.json", kNewShelf);
    // This has the same name prefix but is a file, so the prefix alone must not be enough for
    // removal.
    writeFile(writable.path() + ".resource-staging-notes", "a file, not a staging folder");
    writeFile(writable.path() + "Data/CardData/ShelfData.json", kOldShelf);
    // The reply lists no packages, so the clean-up has to happen in a check that installs nothing.
    server.set("/resource/version/10", 200, "{\"resourceList\":null}");
    startCheck();
    ASSERT_TRUE(finishCheck());
    EXPECT_FALSE(std::filesystem::exists(leftover));
    EXPECT_TRUE(std::filesystem::exists(writable.path() + ".resource-staging-notes"));
    EXPECT_EQ(readFile(writable.path() + "Data/CardData/ShelfData.json"), kOldShelf);
}

TEST_F(UpdateTest, APackageThatWouldUnpackPastTheTotalLimitIsRefusedBeforeAnythingIsWritten)
{
    // Each entry stays below the limit of one entry; together they pass the limit of an install.
    const std::string target = staging.path() + "target/";
    const std::string zip = staging.path() + "bomb.zip";
    ASSERT_TRUE(writeZip(zip, {{"Image/a.png", std::string(1000, 'a')},
                               {"Image/b.png", std::string(1000, 'b')},
                               {"Image/c.png", std::string(1000, 'c')}}));
    // Three entries of 200 x 1024 x 1024 = 209715200 bytes declare 629145600 together, the number
    // looked for in the log, while the zip really holds 3000.
    patchDeclaredSizes(zip, 200u * 1024 * 1024);
    // These entries are also shorter than declared, which would fail the unpacking anyway. The
    // logged total is what shows that the refusal came from the limit on the whole install.
    engine::Log::startCapture();
    EXPECT_FALSE(ResourceManager2::unZipFile(zip, target));
    const std::string log = engine::Log::stopCapture();
    // filesBelow also returns an empty list for a folder that does not exist, so this holds
    // whether or not the target was made.
    EXPECT_EQ(filesBelow(target), std::vector<std::string>{});
    EXPECT_NE(log.find("629145600 bytes"), std::string::npos) << log;
}
