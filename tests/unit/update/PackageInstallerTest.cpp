// The installer's own rules: places for resource content, the byte budget, one install over several
// packages.
#include "UpdateFixture.h"

#include "update/PackageInstaller.h"

using namespace updatetest;

// Nothing is created on disk here, so each verdict rests on the text of the path. A trailing slash
// marks a folder entry: "Data/CardData/" passes, "Data/CardData" would be a file in the folder's
// place and does not.
TEST(PackageInstallerRules, PlacesForResourceContent)
{
    // One leading "Resources/" is accepted and a second is not. It also changes the verdict for
    // Data/JsonData, which is allowed below Resources/ and refused without it.
    const std::pair<const char*, bool> cases[] = {
        {"Data/CardData/ShelfData.json", true},
        {"Data/TopicData/YXTopicData.json", true},
        {"Data/ImageData/NetScene.json", true},
        {"Image/TopLayer/StartGame.png", true},
        {"Sound/a.wav", true},
        {"Resources/Data/CardData/ShelfData.json", true},
        {"Resources/Image/a.png", true},
        {"Resources/Sound/a.wav", true},
        {"Resources/Data/JsonData/ChangeString.json", true},
        {"Data/", true},
        {"Data/CardData/", true},
        {"Resources/", true},
        {"Resources/Data/JsonData/", true},
        {"Image/Sub/", true},
        {"Shelvio_Account.json", false},
        {"desktop_settings.json", false},
        {"setVersions.json", false},
        {"fonts.json", false},
        {"Data/JsonData/ChangeString.json", false},
        {"Data/JsonData/", false},
        {"Data/CardData", false}, // a file named like the folder
        {"Image", false},
        {"Data/strings/font.ttf", false},
        {"Resources/Resources/Image/a.png", false},
        {"Resources/Shelvio_Account.json", false},
        {"Other/", false},
        {"ImageX/a.png", false},
        {"", false},
    };
    for (const auto& [path, allowed] : cases)
        EXPECT_EQ(PackageInstaller::isAllowedDestination(path), allowed) << path;
}

TEST(PackageInstallerRules, TheBudgetIsTheLimitOrTheFreeSpaceLessTheMarginWhicheverIsLess)
{
    const unsigned long long margin = PackageInstaller::kFreeSpaceMarginBytes;
    const unsigned long long limit = PackageInstaller::kMaxInstallBytes;
    struct Case {
        unsigned long long free;
        unsigned long long expected;
    };
    // With less free than the margin the budget must be 0: the values are unsigned, so a plain 0 -
    // margin would wrap to a huge number and come out as the limit. At margin + limit both bounds
    // agree, and above that the limit holds.
    const Case cases[] = {{0, 0}, {margin, 0}, {margin + 10, 10}, {margin + limit, limit}, {~0ull, limit}};
    for (const Case& c : cases)
        EXPECT_EQ(PackageInstaller::byteBudgetFor(c.free, limit), c.expected) << c.free;

    testsupport::TempFolder root("installer");
    unsigned long long free = 0;
    // The later comparison needs this reading, so a failure ends the test here.
    ASSERT_TRUE(PackageInstaller::freeBytesAt(root.path(), free));
    EXPECT_GT(free, 0u);
    unsigned long long deeper = 0;
    EXPECT_TRUE(PackageInstaller::freeBytesAt(root.path() + "not/yet/made/", deeper)); // its nearest parent
    PackageInstaller installer(root.path());
    // An installer made without a budget works it out from the free space at its root. With margin
    // + limit or more free, both sides come to the limit, so space used between the two readings
    // does not show.
    EXPECT_EQ(installer.getByteBudget(), PackageInstaller::byteBudgetFor(free, limit));
    EXPECT_LE(installer.getByteBudget(), limit);
}

TEST_F(UpdateTest, TheBudgetCoversEveryPackageOfOneInstall)
{
    const std::string root = staging.path() + "root/";
    std::filesystem::create_directories(root);
    const std::string first = staging.path() + "first.zip";
    const std::string second = staging.path() + "second.zip";
    // A thousand equal letters deflate to far fewer bytes, so the 1000 staged bytes expected below
    // show that the budget counts unpacked size, not the size of the zip.
    ASSERT_TRUE(writeZip(first, {{"Image/a.png", std::string(1000, 'a')}}));
    ASSERT_TRUE(writeZip(second, {{"Image/b.png", std::string(1000, 'b')}}));
    {
        // 1000 + 1000 = 2000 is over 1500, while either package alone is under it. The block ends
        // the installer's life before the root is listed, so that anything it leaves behind would
        // be seen.
        PackageInstaller installer(root, 1500);
        EXPECT_TRUE(installer.stage(first, ""));
        EXPECT_EQ(installer.getStagedBytes(), 1000u);
        EXPECT_FALSE(installer.stage(second, "")); // each fits alone, together they do not
        // One failed stage spoils the whole install: the first package was staged well, yet commit
        // refuses it too.
        EXPECT_FALSE(installer.commit());
    }
    EXPECT_EQ(filesBelow(root), std::vector<std::string>{});
    {
        // The sum is exactly 2000, so a total equal to the budget still fits.
        PackageInstaller installer(root, 2000);
        EXPECT_TRUE(installer.stage(first, ""));
        // The second argument is put before each entry's name, so Image/b.png ends up as
        // Resources/Image/b.png.
        EXPECT_TRUE(installer.stage(second, "Resources/"));
        // Nothing shows until the commit.
        EXPECT_FALSE(std::filesystem::exists(root + "Image"));
        EXPECT_TRUE(installer.commit());
    }
    // filesBelow lists folders as well as files, so this exact list also rules out a staging
    // folder left in the root.
    EXPECT_EQ(filesBelow(root), (std::vector<std::string>{"Image", "Image/a.png", "Resources", "Resources/Image",
                                                           "Resources/Image/b.png"}));
}

TEST_F(UpdateTest, ALaterPackageReplacesAnEarlierOnesFileAndAStopEndsStaging)
{
    const std::string root = staging.path() + "root/";
    std::filesystem::create_directories(root);
    const std::string first = staging.path() + "first.zip";
    const std::string second = staging.path() + "second.zip";
    ASSERT_TRUE(writeZip(first, {{"Image/a.png", "first"}}));
    ASSERT_TRUE(writeZip(second, {{"Image/a.png", "second"}}));
    {
        PackageInstaller installer(root);
        ASSERT_TRUE(installer.stage(first, ""));
        // Both packages hold the same entry, and the order of the stage calls decides which one
        // stays.
        ASSERT_TRUE(installer.stage(second, ""));
        ASSERT_TRUE(installer.commit());
    }
    EXPECT_EQ(readFile(root + "Image/a.png"), "second");

    // The installer gets a pointer to the flag, so the flag is declared first and outlives it. It
    // is already set when staging begins.
    std::atomic<bool> stop{true};
    PackageInstaller stopped(root, PackageInstaller::kMaxInstallBytes, &stop);
    EXPECT_FALSE(stopped.stage(first, ""));
    EXPECT_EQ(readFile(root + "Image/a.png"), "second");
    // The stopped installer is still alive here, and even so the root shows no staging folder.
    EXPECT_EQ(filesBelow(root), (std::vector<std::string>{"Image", "Image/a.png"}));
}
