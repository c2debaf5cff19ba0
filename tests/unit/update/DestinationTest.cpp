// Where a package may write: resource content only, never the client's own state or the host's files.
#include "UpdateFixture.h"

using namespace updatetest;

namespace {

// An entry that could be installed on its own. Packed beside a forbidden one, it would show up on
// disk if a package were installed in part.
const char* kShelfJson = "{\"data\":[{\"SYS_No\":1,\"SYS_Text\":\"downloaded shelf\",\"SYS_ClassNo\":4}]}";

// The client's and the host's own files as they stand before a package arrives.
const std::pair<const char*, const char*> kOwnFiles[] = {
    {"Shelvio_Account.json", "{\"password\":\"mine\",\"userid\":\"me\"}\n"},
    {"Shelvio_Head.json", "{\"userpic\":\"cGlj\"}\n"},
    {"RookieStepInfo.json", "{\"rookieLevel\":3}\n"},
    {"setVersions.json", "{\"versions\":10}\n"},
    {"setSound.json", "{\"bgEfect\":20,\"bgMusic\":30}\n"},
    {"desktop_settings.json", "{\"headless\":true}\n"},
};

} // namespace

// A single forbidden entry refuses the whole package, and the client's and host's files must keep
// every byte.
TEST_F(UpdateTest, APackageThatWouldWriteAnythingButResourceContentIsRefusedWhole)
{
    struct Case {
        const char* entry;
        const char* localUrl;
    };
    // What is judged is the folder and the entry name joined. "Resources" stands for the writable
    // folder itself, so "Resources" with "notes.txt" is a file at its top. "Resources/Extra" with
    // "Image/x.png" lies below Extra, so the Image part does not help it.
    const Case cases[] = {
        {"Shelvio_Account.json", "Resources"},
        {"Shelvio_Head.json", "Resources"},
        {"RookieStepInfo.json", "Resources"},
        {"setVersions.json", "Resources"},
        {"setSound.json", "Resources"},
        {"desktop_settings.json", "Resources"},
        {"fonts.json", "Resources"},
        {"Resources/Shelvio_Account.json", "Resources"},
        // The string table's downloaded copy has one place; one at the top would win over it.
        {"Data/JsonData/ChangeString.json", "Resources"},
        {"Data/JsonData/Url.json", "Resources"},
        {"notes.txt", "Resources"},
        {"Other/x.png", "Resources"},
        {"Data/other.json", "Resources"},
        // The package's folder counts: these land outside every resource folder.
        {"x.png", "Resources/Extra"},
        {"Image/x.png", "Resources/Extra"},
        {"ChangeString.json", "Data/JsonData"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.localUrl) + " + " + c.entry);
        // Each case starts from the own files alone, so nothing left by an earlier case can hide
        // or cause a failure.
        std::filesystem::remove_all(writable.path());
        std::filesystem::create_directories(writable.path());
        for (const auto& [name, text] : kOwnFiles)
            writeFile(writable.path() + name, text);
        // Beside the planted entry, a good one (when the package's folder leaves room for one).
        std::vector<ZipEntry> entries = {{c.entry, "{\"planted\":1}"}};
        // The good entry goes first: an unpacker that judged entries one at a time would have
        // written it before meeting the bad one. Under another folder the good entry would itself
        // land in a wrong place, so there the planted one stands alone.
        if (std::string(c.localUrl) == "Resources")
            entries.insert(entries.begin(), {"Data/CardData/ShelfData.json", kShelfJson});
        // The true size goes into the list, so the download succeeds and the refusal has to come
        // from unpacking.
        const double size = servePackage("p.zip", entries);
        server.set("/resource/version/10", 200, replyFor({{"p.zip", c.localUrl, size}}, 11));

        engine::Log::startCapture();
        std::vector<ResourceManager2::Message> heard;
        ASSERT_TRUE(runInstall(heard));
        const std::string log = engine::Log::stopCapture();

        // Exactly one error, and the one for unpacking: the package arrived whole.
        EXPECT_EQ(errorCodesOf(heard), std::vector<int>{ResourceManager2::kErrorUnzip});
        // This covers setVersions.json too: it still says 10, so the refused version does not
        // count as installed.
        for (const auto& [name, text] : kOwnFiles)
            EXPECT_EQ(readFile(writable.path() + name), text) << name;
        // No file of the package, not even its good part (the refused package itself is gone too).
        std::vector<std::string> expected;
        for (const auto& [name, text] : kOwnFiles)
            expected.push_back(name);
        // The vectors are compared element by element, and kOwnFiles is not in alphabetical order.
        std::sort(expected.begin(), expected.end());
        std::vector<std::string> files;
        // Only regular files are compared; an empty folder left behind would not fail the case.
        for (const std::string& path : filesBelow(writable.path()))
            if (std::filesystem::is_regular_file(writable.path() + path))
                files.push_back(path);
        EXPECT_EQ(files, expected);
        EXPECT_NE(log.find(c.entry), std::string::npos) << log;
        EXPECT_NE(log.find("not a place for resource content"), std::string::npos) << log;
    }
}

TEST_F(UpdateTest, ResourceContentInstallsInEveryPlaceMeantForIt)
{
    const char* entries[] = {
        "Data/CardData/ShelfData.json",         "Resources/Data/CardData/ShelfData.json",
        "Data/TopicData/YXTopicData.json",      "Resources/Data/TopicData/YXTopicData.json",
        "Data/ImageData/UIImageList.json",      "Image/TopLayer/StartGame.png",
        "Resources/Image/Shop/a.png",           "Sound/Sl_WInClose.wav",
        "Resources/Sound/bg.mp3",               "Resources/Data/JsonData/ChangeString.json",
    };
    // Names ending in a slash are folder entries without content. They have to pass the check on
    // places too, even the bare "Resources/".
    std::vector<ZipEntry> zip = {{"Data/", ""}, {"Data/CardData/", ""}, {"Resources/", ""}};
    // Each file holds its own path as its text, so one that was unpacked to the wrong place shows
    // when it is read back.
    for (const char* entry : entries)
        zip.push_back({entry, entry});
    const double size = servePackage("content.zip", zip);
    server.set("/resource/version/10", 200, replyFor({{"content.zip", "Resources", size}}, 11));
    std::vector<ResourceManager2::Message> heard;
    ASSERT_TRUE(runInstall(heard));
    EXPECT_EQ(errorCodesOf(heard), std::vector<int>{});
    for (const char* entry : entries)
        EXPECT_EQ(readFile(writable.path() + entry), entry) << entry;
    EXPECT_EQ(versionRecord(), "{\"versions\":11}\n");

    // A package's folder may itself be a resource folder.
    const double art = servePackage("art.zip", {{"TopLayer/x.png", "png"}});
    // The first install recorded version 11, so the next check asks for /resource/version/11.
    server.set("/resource/version/11", 200, replyFor({{"art.zip", "Resources/Image", art}}, 12));
    heard.clear();
    ASSERT_TRUE(runInstall(heard));
    EXPECT_EQ(readFile(writable.path() + "Resources/Image/TopLayer/x.png"), "png");
    EXPECT_EQ(versionRecord(), "{\"versions\":12}\n");
}

// A package is stored in the writable folder under the name from its address before it is
// unpacked, so that name could overwrite a file whatever the package contains.
TEST_F(UpdateTest, ThePackageFileItselfCannotBeNamedAfterTheClientsFiles)
{
    writeFile(writable.path() + "Shelvio_Account.json", "{\"password\":\"mine\",\"userid\":\"me\"}\n");
    const double size = servePackage("ok.zip", {{"Image/a.png", "a"}});
    // The last name ends in .zip and is refused all the same, so the ending alone is not enough.
    for (const char* name : {"Shelvio_Account.json", "desktop_settings.json", "setVersions.json", ".hidden.zip"}) {
        SCOPED_TRACE(name);
        const std::string url = server.url(std::string("/packages/get?file=") + name);
        // Every name serves the same good package at its true size, which leaves the name as the
        // only ground for refusal.
        server.set(std::string("/packages/get?file=") + name, 200, readFile(staging.path() + "ok.zip"));
        // The size is cast to an integer because std::to_string would write a double with six
        // decimals.
        const std::string reply = "{\"resourceList\":[{\"resourceUrl\":\"" + url +
                                  "\",\"localUrl\":\"Resources\",\"size\":" +
                                  std::to_string(static_cast<long long>(size)) + "}],\"version\":11}";
        server.set("/resource/version/10", 200, reply);
        const size_t requests = server.log().size();
        startCheck();
        ASSERT_TRUE(finishCheck());
        EXPECT_EQ(server.log().size(), requests + 1); // the check only
        EXPECT_EQ(readFile(writable.path() + "Shelvio_Account.json"), "{\"password\":\"mine\",\"userid\":\"me\"}\n");
        // With the first name the file exists already, so its text is compared above as well as
        // its presence here.
        EXPECT_EQ(filesBelow(writable.path()), std::vector<std::string>{"Shelvio_Account.json"});
    }
}
