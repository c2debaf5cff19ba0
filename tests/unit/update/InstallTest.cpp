// Installing the listed packages: download, unpack, the version record, failures and what they leave.
#include "UpdateFixture.h"

using namespace updatetest;

namespace {

// Holds a single row with its own caption, so a loaded table shows whether it came from this file.
const char* kShelfJson = "{\"data\":[{\"SYS_No\":1,\"SYS_Text\":\"downloaded shelf\",\"SYS_ClassNo\":4}]}";

} // namespace

// Follows one package from the reply to the loaded table: download, unpack, removal of the zip,
// version record, and then the loader finding the new file through the search paths.
TEST_F(UpdateTest, APackageUnpacksIntoTheWritableFolderAndTheLoaderThenPrefersIt)
{
    const double size = servePackage("data-11.zip", {{"Data/CardData/", ""}, {"Data/CardData/ShelfData.json", kShelfJson}});
    server.set("/resource/version/10", 200, replyFor({{"data-11.zip", "Resources", size}}, 11));
    std::vector<ResourceManager2::Message> heard;
    ASSERT_TRUE(runInstall(heard));
    const std::vector<int> messages = kindsOf(heard);

    const std::string installed = writable.path() + "Data/CardData/ShelfData.json";
    EXPECT_EQ(readFile(installed), kShelfJson);
    EXPECT_FALSE(std::filesystem::exists(writable.path() + "data-11.zip")); // deleted once unpacked
    EXPECT_EQ(versionRecord(), "{\"versions\":11}\n");
    EXPECT_EQ(server.hits("/packages/get?file=data-11.zip"), 1);
    // Worker start, download start, progress..., unpack start, unpack progress, all complete.
    ASSERT_GE(messages.size(), 5u);
    // The messages are read from both ends because the number of download progress messages
    // between them is not fixed. At the end, one unpack progress stands between the unpack start
    // and the completion.
    EXPECT_EQ(messages.front(), ResourceManager2::kMsgWorkerStart);
    EXPECT_EQ(messages[1], ResourceManager2::kMsgDownloadStart);
    EXPECT_EQ(messages.back(), ResourceManager2::kMsgAllComplete);
    EXPECT_EQ(messages[messages.size() - 2], ResourceManager2::kMsgUnzipProgress);
    EXPECT_EQ(messages[messages.size() - 3], ResourceManager2::kMsgUnzipStart);

    // The check put the writable folder first in the search paths, so the same relative name now
    // leads to the downloaded file.
    EXPECT_EQ(engine::FileUtils::getInstance().fullPathForFilename("Data/CardData/ShelfData.json"), installed);
    JsonDataManager* data = JsonDataManager::shardJDManager();
    data->loadShelfData();
    ASSERT_NE(data->GetShelfInfoFromNo(1), nullptr);
    EXPECT_EQ(data->GetShelfInfoFromNo(1)->getnShelfCaption(), "downloaded shelf");
    // One row, as in the downloaded file: its table is loaded alone and not merged with another.
    EXPECT_EQ(data->getShelfTable().size(), 1u);
}

// A deeper folder keeps its Resources/ part in the target, whereas plain "Resources" unpacks
// straight into the writable folder.
TEST_F(UpdateTest, ALocalUrlFolderIsTheTargetBelowTheWritableFolder)
{
    const double size = servePackage("art.zip", {{"Shop/x.png", "png"}});
    server.set("/resource/version/10", 200, replyFor({{"art.zip", "Resources/Image", size}}, 12));
    startCheck();
    ASSERT_TRUE(finishCheck());
    EXPECT_EQ(readFile(writable.path() + "Resources/Image/Shop/x.png"), "png");
    EXPECT_EQ(versionRecord(), "{\"versions\":12}\n");
}

TEST_F(UpdateTest, AnExistingPackageIsNeitherDownloadedNorCounted)
{
    const double sizeA = servePackage("a.zip", {{"Image/a.png", "from a"}});
    const double sizeB = servePackage("b.zip", {{"Image/b.png", "from b"}});
    // a.zip is already here whole (an earlier run fetched it and stopped before unpacking).
    std::filesystem::copy_file(staging.path() + "a.zip", writable.path() + "a.zip");
    const std::string reply = replyFor({{"a.zip", "Resources", sizeA}, {"b.zip", "Resources", sizeB}}, 13);

    // A separate manager that only works out the numbers from the reply; it starts no download.
    ResourceManager2 sizing;
    // The size is in units of 1048576 bytes and covers only what is still to be fetched. If b.zip
    // had 524288 bytes the answer would be 0.5, whatever the size of a.zip.
    EXPECT_NEAR(sizing.getNeedUpdateSize(reply), sizeB / 1048576.0, 1e-9);
    EXPECT_EQ(sizing.getNeedDownloadFileNum(), 1);

    server.set("/resource/version/10", 200, reply);
    startCheck();
    ASSERT_TRUE(finishCheck());
    // No request for a.zip, yet its content is installed below: a package that is already here
    // skips the download but not the unpacking.
    EXPECT_EQ(server.hits("/packages/get?file=a.zip"), 0);
    EXPECT_EQ(server.hits("/packages/get?file=b.zip"), 1);
    EXPECT_EQ(m_checker->getResourceManager()->getNeedDownloadFileNum(), 1);
    EXPECT_EQ(readFile(writable.path() + "Image/a.png"), "from a");
    EXPECT_EQ(readFile(writable.path() + "Image/b.png"), "from b");
    EXPECT_EQ(versionRecord(), "{\"versions\":13}\n");
}

// Goes through the ways a download can fail and expects the same end for each: one download error,
// an empty writable folder, and a client that can simply try again.
TEST_F(UpdateTest, AFailedDownloadLeavesNoPackageAndNoNewVersionAndTheNextRunInstallsCleanly)
{
    std::string zip;
    {
        const double size = servePackage("data-11.zip", {{"Data/CardData/ShelfData.json", std::string(20000, 'x')}});
        zip = readFile(staging.path() + "data-11.zip");
        ASSERT_EQ(static_cast<double>(zip.size()), size);
    }
    struct Case {
        const char* name;
        PackageServer::Route route;
        double listedSize;
    };
    const double real = static_cast<double>(zip.size());
    // The third value of a route is how many bytes are sent, with npos for the whole body. A
    // listed size of 0 gives nothing to compare with, so that cut must be noticed from the
    // transfer. The 404 carries a complete zip, so its status must count. The last case arrives
    // whole and fails only because ten more bytes were listed.
    const Case cases[] = {
        {"cut off half way", {200, zip, zip.size() / 2}, real},
        {"cut off, no size listed", {200, zip, zip.size() / 2}, 0},
        {"HTTP error with a body", {404, zip, std::string::npos}, 0},
        {"server error", {500, "oops", std::string::npos}, real},
        {"shorter than listed", {200, zip, std::string::npos}, real + 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.set("/packages/get?file=data-11.zip", c.route);
        server.set("/resource/version/10", 200, replyFor({{"data-11.zip", "Resources", c.listedSize}}, 11));
        std::vector<ResourceManager2::Message> heard;
        ASSERT_TRUE(runInstall(heard));
        // There is no unpack error beside it, so a broken file does not get as far as unpacking.
        EXPECT_EQ(errorCodesOf(heard), std::vector<int>{ResourceManager2::kErrorDownload});
        // Empty also means no version file, which is why every pass is asked for version 10 again.
        EXPECT_EQ(filesBelow(writable.path()), std::vector<std::string>{});
        EXPECT_FALSE(ResourceManager2::isFileExsit(writable.path() + "data-11.zip", 0));
    }

    // The server mends itself: the next start asks for the same version again and installs it.
    server.set("/packages/get?file=data-11.zip", 200, zip);
    server.set("/resource/version/10", 200, replyFor({{"data-11.zip", "Resources", real}}, 11));
    const int asked = server.hits("/resource/version/10");
    startCheck();
    ASSERT_TRUE(finishCheck());
    EXPECT_EQ(server.hits("/resource/version/10"), asked + 1);
    EXPECT_EQ(readFile(writable.path() + "Data/CardData/ShelfData.json"), std::string(20000, 'x'));
    EXPECT_EQ(versionRecord(), "{\"versions\":11}\n");
}

TEST_F(UpdateTest, AHostilePackageFailsWithErrorTwoKeepsTheVersionAndIsDropped)
{
    // The good entry comes before the one that climbs out, so a partial install would leave
    // Image/ok.png behind.
    const double size = servePackage("evil.zip", {{"Image/ok.png", "fine"}, {"../escaped.txt", "out"}});
    server.set("/resource/version/10", 200, replyFor({{"evil.zip", "Resources", size}}, 11));
    std::vector<ResourceManager2::Message> heard;
    ASSERT_TRUE(runInstall(heard));
    EXPECT_EQ(errorCodesOf(heard), std::vector<int>{ResourceManager2::kErrorUnzip});
    EXPECT_EQ(filesBelow(writable.path()), std::vector<std::string>{});
    // The writable path ends in a slash, so the first parent_path only drops that slash and the
    // second goes up a folder: "/tmp/w/" becomes "/tmp/w" and then "/tmp". That is where
    // "../escaped.txt" would land.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(writable.path()).parent_path().parent_path() / "escaped.txt"));
}

TEST_F(UpdateTest, UnsafeNamesFromTheReplyAreRefusedBeforeAnyDownload)
{
    const double size = servePackage("ok.zip", {{"Image/a.png", "a"}});
    struct Case {
        const char* name;
        std::string url;
        std::string localUrl;
    };
    // The first three cases spoil the file name and the last three the folder, with a real package
    // behind the address. "Resources/a/../../.." goes down two folders and up three, so it ends
    // above its starting point.
    const Case cases[] = {
        {"file name climbs", server.url("/packages/get?file=../../x.zip"), "Resources"},
        {"file name is a path", server.url("/packages/get?file=/tmp/x.zip"), "Resources"},
        {"no file name", server.url("/packages/get?file="), "Resources"},
        {"folder climbs", server.url("/packages/get?file=ok.zip"), "../outside"},
        {"folder climbs deep", server.url("/packages/get?file=ok.zip"), "Resources/a/../../.."},
        {"folder is absolute", server.url("/packages/get?file=ok.zip"), "/tmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string reply = "{\"resourceList\":[{\"resourceUrl\":\"" + c.url + "\",\"localUrl\":\"" + c.localUrl +
                                  "\",\"size\":" + std::to_string(static_cast<long long>(size)) + "}],\"version\":11}";
        server.set("/resource/version/10", 200, reply);
        // The log grows over all cases, so only the requests added by this one are counted.
        const size_t requests = server.log().size();
        startCheck();
        ASSERT_TRUE(finishCheck());
        EXPECT_EQ(server.log().size(), requests + 1); // the check only
        EXPECT_EQ(filesBelow(writable.path()), std::vector<std::string>{});
    }
}

TEST_F(UpdateTest, OnlyZipPackagesAreUnpackedAndOthersStayAsTheyAre)
{
    // The text is 9 bytes long, the size listed below, so the package counts as already here and
    // nothing is fetched from the address.
    writeFile(writable.path() + "client.apk", "not a zip");
    ResourceManager2 manager;
    manager.setResList("{\"resourceList\":[{\"resourceUrl\":\"http://127.0.0.1:1/get?file=client.apk\",\"localUrl\":"
                       "\"Resources\",\"size\":9}],\"version\":11}");
    manager.update2();
    // The worker must have ended before the file is read, or the check could pass simply because
    // it came too early.
    manager.waitForWorker();
    EXPECT_EQ(readFile(writable.path() + "client.apk"), "not a zip");
    std::vector<int> messages;
    // The listener can be set after the work is done: messages wait in the helper until its update
    // hands them out on the calling thread.
    manager.setListener([&](const ResourceManager2::Message& m) { messages.push_back(m.nWhat); });
    // No frame loop runs here, so the test empties the queue itself.
    while (manager.getHelper()->pending() > 0)
        manager.getHelper()->update(0);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), ResourceManager2::kMsgAllComplete);
    // A package that is left packed still counts as handled, and the new version is recorded.
    EXPECT_EQ(versionRecord(), "{\"versions\":11}\n");
}
