// Unpacking untrusted zips and taking names from the check reply.
#include "UpdateFixture.h"

using namespace updatetest;

// Unpacks each case into a fresh folder and expects a refusal that leaves nothing behind. Some
// cases put a harmless entry first, so an unpacker that writes entries as it meets them would
// leave fine.txt and fail here.
TEST_F(UpdateTest, HostileEntriesAreRefusedAndNothingIsWritten)
{
    // A sibling of the target folder that really exists, so an absolute name or a followed link
    // has a place to land where the test would see it.
    const std::string outside = staging.path() + "outside/";
    std::filesystem::create_directories(outside);
    struct Case {
        const char* name;
        std::vector<ZipEntry> entries;
    };
    // The deep parent climbs three levels from two folders down, so it would land in the staging
    // folder beside the target, just as "../escaped.txt" does. The link entry makes a link to the
    // outside folder and then names a file below it.
    const std::vector<Case> cases = {
        {"absolute", {{"fine.txt", "ok"}, {outside + "abs.txt", "x"}}},
        {"parent", {{"fine.txt", "ok"}, {"../escaped.txt", "x"}}},
        {"deep parent", {{"Data/fine.txt", "ok"}, {"Data/CardData/../../../escaped.txt", "x"}}},
        {"parent folder", {{"../up/", ""}}},
        {"backslash parent", {{"..\\escaped.txt", "x"}}},
        {"empty part", {{"Data//x.txt", "x"}}},
        {"link entry", {{"Data/link", outside, true}, {"Data/link/escaped.txt", "x"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = staging.path() + "target/";
        std::filesystem::remove_all(target);
        std::filesystem::create_directories(target);
        const std::string zip = staging.path() + "hostile.zip";
        ASSERT_TRUE(writeZip(zip, c.entries));
        EXPECT_FALSE(ResourceManager2::unZipFile(zip, target));
        // The listing holds folders as well as files, so an empty one also rules out a leftover
        // folder.
        EXPECT_EQ(filesBelow(target), std::vector<std::string>{});
        EXPECT_EQ(filesBelow(outside), std::vector<std::string>{});
        EXPECT_FALSE(std::filesystem::exists(staging.path() + "escaped.txt"));
    }
}

// The entry names are harmless here; the danger lies in links that are in the target folder before
// unpacking starts.
TEST_F(UpdateTest, AnEntryWrittenThroughAnExistingLinkIsRefused)
{
    const std::string outside = staging.path() + "outside/";
    const std::string target = staging.path() + "target/";
    std::filesystem::create_directories(outside);
    std::filesystem::create_directories(target);
    std::filesystem::create_directory_symlink(outside, target + "Data");
    std::filesystem::create_directories(target + "Image");
    // This link points at a file that does not exist yet. Writing through it would create file.png
    // outside, which the listing below would show.
    std::filesystem::create_symlink(outside + "file.png", target + "Image/top.png");
    // Three ways to meet a link: as a folder above the file, as the file itself, and as the folder
    // the entry names.
    for (const char* name : {"Data/CardData/ShelfData.json", "Image/top.png", "Data/"}) {
        SCOPED_TRACE(name);
        const std::string zip = staging.path() + "p.zip";
        ASSERT_TRUE(writeZip(zip, {{name, std::string(name).back() == '/' ? "" : "x"}}));
        EXPECT_FALSE(ResourceManager2::unZipFile(zip, target));
        EXPECT_EQ(filesBelow(outside), std::vector<std::string>{});
    }
}

// Covers a declared size that is too large and one that is too small for the data.
TEST_F(UpdateTest, OversizeEntriesAreRefused)
{
    const std::string target = staging.path() + "target/";
    const std::string zip = staging.path() + "big.zip";
    // Declared larger than any resource file.
    ASSERT_TRUE(writeZip(zip, {{"Image/big.bin", std::string(1000, 'z')}}));
    // 0xFFFFFF00 is 4294967040 bytes, while the entry holds 1000.
    patchDeclaredSizes(zip, 0xFFFFFF00u);
    EXPECT_FALSE(ResourceManager2::unZipFile(zip, target));
    EXPECT_EQ(filesBelow(target), std::vector<std::string>{});
    // Declared smaller than what it holds.
    ASSERT_TRUE(writeZip(zip, {{"Image/big.bin", std::string(100000, 'z')}}));
    // Ten declared bytes stand against 100000 held, so a limit on the declared size alone would
    // let this entry pass.
    patchDeclaredSizes(zip, 10);
    EXPECT_FALSE(ResourceManager2::unZipFile(zip, target));
    EXPECT_FALSE(std::filesystem::exists(target + "Image/big.bin"));
}

TEST_F(UpdateTest, APackageUnpacksFoldersAndFilesInPiecesAndIsDeleted)
{
    const std::string target = staging.path() + "target/";
    const std::string zip = staging.path() + "good.zip";
    std::string large;
    // The letters repeat after 26 bytes, which divides no power of two. A lost or doubled piece of
    // such a size would therefore shift the pattern and break the comparison.
    for (int i = 0; i < 30000; ++i)
        large += static_cast<char>('a' + (i * 7) % 26);
    // Sound has no folder entry of its own, so its folder has to come from the file's name. The
    // empty folder and the empty file must appear as well.
    ASSERT_TRUE(writeZip(zip, {{"Data/CardData/", ""}, {"Data/CardData/ShelfData.json", "{}"}, {"Image/empty/", ""},
                               {"Image/big.bin", large}, {"Sound/zero.wav", ""}}));
    ASSERT_TRUE(ResourceManager2::unZipFile(zip, target));
    EXPECT_TRUE(std::filesystem::is_directory(target + "Data/CardData"));
    EXPECT_TRUE(std::filesystem::is_directory(target + "Image/empty"));
    EXPECT_EQ(readFile(target + "Data/CardData/ShelfData.json"), "{}");
    EXPECT_EQ(readFile(target + "Image/big.bin"), large);
    EXPECT_EQ(readFile(target + "Sound/zero.wav"), "");
    // Nothing but what the package holds: the staging folder is gone.
    EXPECT_EQ(filesBelow(target),
              (std::vector<std::string>{"Data", "Data/CardData", "Data/CardData/ShelfData.json", "Image", "Image/big.bin",
                                        "Image/empty", "Sound", "Sound/zero.wav"}));
    EXPECT_FALSE(std::filesystem::exists(zip));
    // Not a zip at all.
    writeFile(zip, "PK but not really");
    EXPECT_FALSE(ResourceManager2::unZipFile(zip, target));
}

// A part is refused when it is exactly ".." or ".", not when it contains dots, so "a..b/c" passes.
// "a/.." is refused although it would not leave the folder.
TEST(ResourceNames, EntryNames)
{
    const std::pair<const char*, bool> cases[] = {
        {"Data/CardData/ShelfData.json", true}, {"Data/CardData/", true}, {"a", true}, {"a..b/c", true},
        {"", false}, {"/etc/passwd", false}, {"../x", false}, {"a/../../x", false}, {"a/..", false},
        {"./a", false}, {"a//b", false}, {"..\\x", false}, {"C:/x", false}, {"/", false}, {"a/./b", false},
    };
    for (const auto& [name, safe] : cases)
        EXPECT_EQ(ResourceManager2::isSafeEntryName(name), safe) << name;
}

TEST(ResourceNames, TargetFoldersAndFileNames)
{
    // An empty result means the folder was refused. "Resources" alone stands for the root itself,
    // while "Resources/Extra" keeps its full path below the root.
    const std::pair<const char*, const char*> folders[] = {
        {"Resources", "/w/"}, {"Resources/Extra", "/w/Resources/Extra/"}, {"Art/", "/w/Art/"},
        {"../x", ""}, {"/tmp", ""}, {"a/../..", ""}, {"", ""},
    };
    for (const auto& [localUrl, expected] : folders)
        EXPECT_EQ(ResourceManager2::targetFolderFor("/w/", localUrl), expected) << localUrl;

    // The second address has an equals sign in its path and another parameter before the file
    // name, so the name must be taken from the file parameter itself. An encoded slash is refused
    // like a plain one.
    const std::pair<const char*, const char*> names[] = {
        {"http://h/get?file=data-11.zip", "data-11.zip"}, {"http://h/a=b/get?x=1&file=p_2.zip", "p_2.zip"},
        {"http://h/get?file=../x.zip", ""}, {"http://h/get?file=a/b.zip", ""}, {"http://h/get?file=", ""},
        {"http://h/get?file=..", ""}, {"http://h/data.zip", ""}, {"http://h/get?file=a%2fb", ""},
    };
    for (const auto& [url, expected] : names)
        EXPECT_EQ(ResourceManager2::fileNameOfUrl(url), expected) << url;
}

// Sizes are reported in megabytes of 1048576 bytes, so a total of 2097152 gives 2.0.
TEST(ResourceNames, AReplyThatDoesNotParseNeedsOneMegabyte)
{
    ResourceManager2 manager;
    EXPECT_DOUBLE_EQ(manager.getNeedUpdateSize("{not json"), 1.0);
    EXPECT_DOUBLE_EQ(manager.getNeedUpdateSize("{\"resourceList\":[],\"totalSize\":2097152}"), 2.0);
}
