/*
 * Drives the desktop host the way the game does: a test builds a host over a temporary folder,
 * installs it into the shared bridge, calls bridge methods, and reads the outcome from the
 * bridge's getters, the payment listener, the captured log or files in the folder. The bridge and
 * the main-thread queue are process-wide singletons, so the fixture drains and resets them around
 * each test. Payment answers travel through that queue and arrive only once it is drained, while
 * login facts and camera pictures are there when the call returns. The last test starts the host
 * and analytics together through the platform object.
 */
#include "DesktopAnalytics.h"
#include "DesktopHost.h"
#include "DesktopPlatform.h"
#include "DesktopSettings.h"

#include "data/CLSceneManagerData.h"
#include "data/ZBase64.h"
#include "net/CLHostBridge.h"
#include "net/MobClickCpp.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <json/reader.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string kCn = "com/shelvio/cn/Shelvio";

class PaymentListener : public CLHostListener {
public:
    // Keeps channel and status as one string, so channel 1 with status "paid-ok" is compared as "1
    // paid-ok".
    void onPaySuccess(int channel, const std::string& status) override
    {
        payments.push_back(std::to_string(channel) + " " + status);
    }
    std::vector<std::string> payments;
};

class DesktopHostTest : public ::testing::Test {
protected:
    // The drain comes first so that work queued by an earlier test runs before this test's
    // listener is registered and cannot add a payment to it. The listener is set after the reset,
    // on a bridge in its starting state.
    void SetUp() override
    {
        engine::MainThreadQueue::getInstance().drain();
        bridge().reset();
        bridge().setListener(&listener);
    }
    void TearDown() override
    {
        // The listener is a member of the fixture and still exists here, so a late payment answer
        // has somewhere to go. The bridge outlives the fixture and must not carry this test's
        // state into the next one.
        engine::MainThreadQueue::getInstance().drain();
        bridge().reset();
    }
    static CLHostBridge& bridge() { return *CLHostBridge::sharedHostBridge(); }
    std::string path(const std::string& name) const { return (folder / name).string(); }
    void writeFile(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    // One drain stands for one frame of the game loop. Tests that expect no answer drain several
    // times too, so that a late one would be noticed.
    static void drainFrames(int frames)
    {
        for (int i = 0; i < frames; ++i)
            engine::MainThreadQueue::getInstance().drain();
    }

    // Declared before folder, which is initialised from it. Members are destroyed in reverse
    // order, so the directory also outlives the members below.
    testsupport::TempFolder scratch{"desktop-host"};
    const fs::path folder{scratch.dir()};
    // Hosts in the tests are given this object, and changes made after install() still take
    // effect, so it has to outlive them. As a fixture member it does.
    DesktopSettings settings;
    PaymentListener listener;
};

TEST_F(DesktopHostTest, SettingsComeFromFileAndText)
{
    // Three good entries, one unknown key and one key with a number where text belongs. The load
    // still succeeds: the bad entries are named in the log and cost only themselves.
    writeFile("s.json", R"({"networkType":3,"channelUserId":"u-7","headless":true,"bogus":1,"client":5})");
    engine::Log::startCapture();
    ASSERT_TRUE(settings.loadFile(path("s.json")));
    const std::string log = engine::Log::stopCapture();
    EXPECT_EQ(settings.getNetworkType(), 3);
    EXPECT_EQ(settings.getChannelUserId(), "u-7");
    EXPECT_TRUE(settings.getHeadless());
    EXPECT_EQ(settings.getClientText(), "Shelvio Desktop"); // wrong type: kept
    EXPECT_NE(log.find("\"bogus\""), std::string::npos);
    EXPECT_NE(log.find("\"client\""), std::string::npos);

    struct Case {
        const char* key;
        const char* value;
        bool accepted;
    };
    const Case cases[] = {{"networkType", "0", true},     {"networkType", "wifi", false},
                          {"headless", "false", true},    {"headless", "maybe", false},
                          {"channelSession", "", true},   {"analyticsAppKey", "0123456789abcdef01234567", true},
                          {"noSuchSetting", "1", false}};
    for (const Case& c : cases)
        EXPECT_EQ(settings.setFromText(c.key, c.value), c.accepted) << c.key << "=" << c.value;
    // Both values differ from the file's 3 and true, so the accepted texts "0" and "false"
    // replaced them, and the refused "wifi" and "maybe" that followed changed nothing.
    EXPECT_EQ(settings.getNetworkType(), 0);
    EXPECT_FALSE(settings.getHeadless());

    ASSERT_TRUE(settings.saveFile(path("saved.json")));
    struct stat info{};
    ASSERT_EQ(::stat(path("saved.json").c_str(), &info), 0);
    // The mask keeps only the permission bits. 0600 means the owner alone can read or write the
    // file, which matters because a channel session is among the settings.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    DesktopSettings reread;
    ASSERT_TRUE(reread.loadFile(path("saved.json")));
    EXPECT_EQ(reread.toJson(), settings.toJson());

    // An array cut short is not valid JSON: the load fails and every setting keeps its default.
    writeFile("broken.json", "[1,2");
    DesktopSettings untouched;
    EXPECT_FALSE(untouched.loadFile(path("broken.json")));
    EXPECT_EQ(untouched.toJson(), DesktopSettings().toJson());
    // A missing file counts as success, unlike a broken one, so a first run without settings is no
    // error.
    EXPECT_TRUE(untouched.loadFile(path("missing.json")));
}

TEST_F(DesktopHostTest, LoginFactsAnswerAtOnceWithAKeptDeviceId)
{
    settings.setNetworkType(2);
    settings.setClientText("desk 1.0");
    std::string firstId;
    {
        // The inner scope destroys the first host, so the second one below can only learn the
        // device id from the folder.
        DesktopHost host(settings, folder.string());
        host.install();
        ASSERT_TRUE(bridge().getLoginGameInfo(1));
        EXPECT_EQ(bridge().getnNetworkType(), 2);
        EXPECT_EQ(bridge().getsClientText(), "desk 1.0");
        firstId = bridge().getsDeviceId();
        EXPECT_FALSE(firstId.empty());
    }
    // Destroying a host takes it off the bridge, which would otherwise keep a dangling pointer.
    EXPECT_EQ(bridge().getHostPlatform(), nullptr);
    const auto stored = engine::FileUtils::readFile(path("device_id"));
    ASSERT_TRUE(stored);
    // The file ends the id with a newline. The second host must report the id without it, or the
    // comparison below fails.
    EXPECT_EQ(*stored, firstId + "\n");

    DesktopHost again(settings, folder.string());
    again.install();
    ASSERT_TRUE(bridge().getLoginGameInfo(3));
    EXPECT_EQ(bridge().getsDeviceId(), firstId);
}

TEST_F(DesktopHostTest, ChannelLoginsSucceedWithTheSettings)
{
    DesktopHost host(settings, folder.string());
    host.install();
    // Set after install() on purpose: the host reads the settings at the time of the login, not a
    // copy made at construction.
    settings.setChannelUserId("player-1");
    settings.setChannelSession("sess-1");
    ASSERT_TRUE(bridge().login360());
    EXPECT_EQ(bridge().getsChannelUid(), "player-1");
    EXPECT_EQ(bridge().getsChannelSession(), "sess-1");

    settings.setChannelSession(""); // guest
    ASSERT_TRUE(bridge().loginWDJ());
    // An empty session is still a successful login, and it overwrites the "sess-1" of the login
    // before.
    EXPECT_EQ(bridge().getsChannelSession(), "");
    EXPECT_EQ(bridge().getnLoginSuccessCount(), 2);
}

TEST_F(DesktopHostTest, MethodsAClassLacksAreNotCalled)
{
    DesktopHost host(settings, folder.string());
    host.install();
    engine::Log::startCapture();
    EXPECT_FALSE(bridge().callStaticVoid("login360", "()V", {}, 2));  // the mi class logs in with loginMI
    EXPECT_FALSE(bridge().callStaticVoid("openUrl", "()V", {}, 1));   // wrong signature
    EXPECT_FALSE(bridge().callStaticVoid("switchAccount", "()V", {}, 1));
    const std::string log = engine::Log::stopCapture();
    EXPECT_EQ(bridge().getnLoginSuccessCount(), 0);
    // Each refused call must log exactly one line's worth of this text. The search resumes one
    // character past the last hit, so it moves on and ends at npos.
    size_t count = 0;
    for (size_t at = log.find("NO THIS METHOD"); at != std::string::npos; at = log.find("NO THIS METHOD", at + 1))
        ++count;
    EXPECT_EQ(count, 3u) << log;
}

TEST_F(DesktopHostTest, OpenerGetsTheAddressAsItsOnlyArgument)
{
    const std::string script = path("opener.sh");
    // The script writes the argument count and the first argument to a temporary name and then
    // renames it, so the polling loop below never sees a half-written file.
    writeFile("opener.sh", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$0.out.tmp\" && mv \"$0.out.tmp\" \"$0.out\"\n");
    fs::permissions(script, fs::perms::owner_all);
    settings.setOpener(script);
    DesktopHost host(settings, folder.string());
    host.install();

    // Shell syntax in an address stays inert text.
    const std::string url = "https://stamps.test/x?a=1;touch${IFS}" + path("pwned") + "&b=$(id)|`id`'\"";
    ASSERT_TRUE(bridge().openUrl(url, 2));
    // The opener runs as a process of its own, so its output is polled every 10 ms and given up
    // after 10 seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(script + ".out") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const auto written = engine::FileUtils::readFile(script + ".out");
    ASSERT_TRUE(written) << "the opener did not run";
    // The leading 1 is the argument count. Had a shell interpreted the address, the text would
    // differ or the touch in it would have created the file checked next.
    EXPECT_EQ(*written, "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists(path("pwned")));
    EXPECT_EQ(host.getOpenedUrls(), std::vector<std::string>{url});
}

TEST_F(DesktopHostTest, OnlyWebAddressesAreOpened)
{
    settings.setHeadless(true);
    DesktopHost host(settings, folder.string());
    host.install();
    const std::string refused[] = {"", "javascript:alert(1)", "file:///etc/passwd", "--help",
                                   "https://a.test/with space", "https://a.test/\nnext", "ftp://a.test/"};
    engine::Log::startCapture();
    // The return value only says that the host has the method. Whether an address was refused
    // shows in the list of opened addresses and in the log.
    for (const std::string& url : refused)
        EXPECT_TRUE(bridge().openUrl(url, 1)) << "the method itself exists";
    ASSERT_TRUE(bridge().openWebview("https://help.test/page", 1));
    ASSERT_TRUE(bridge().openUrl("https://shop.test/login?code=one-time-123&cusno=9", 1));
    const std::string log = engine::Log::stopCapture();
    // The list keeps the full address, while the log cuts it at the question mark so that a
    // one-time login code never reaches it.
    EXPECT_EQ(host.getOpenedUrls(), (std::vector<std::string>{"https://help.test/page",
                                                              "https://shop.test/login?code=one-time-123&cusno=9"}));
    EXPECT_NE(log.find("would open https://help.test/page"), std::string::npos) << log;
    EXPECT_NE(log.find("would open https://shop.test/login?..."), std::string::npos) << log;
    EXPECT_EQ(log.find("one-time-123"), std::string::npos) << log;
    EXPECT_NE(log.find("refused to open \"javascript:alert(1)\""), std::string::npos) << log;
}

TEST_F(DesktopHostTest, CameraHandsBackThePictureAsBase64)
{
    CLSceneManagerData* scene = CLSceneManagerData::sharedSceneManagerData();
    // This scene data is a singleton, so both fields are cleared before the test and again at its
    // end.
    scene->setplatHeadPic("");
    scene->sethadCallCpp(false);
    DesktopHost host(settings, folder.string());
    host.install();

    ASSERT_TRUE(bridge().callCamera(1)); // no picture set: nothing comes back
    drainFrames(2);
    EXPECT_FALSE(scene->gethadCallCpp());

    std::string picture = "\x89PNG\r\n\x1a\n";
    // Since 7 and 256 share no factor, the first 256 steps produce every byte value, zero
    // included. With the 8 bytes in front the picture has 308 bytes, not a multiple of 3, so the
    // Base64 padding is exercised as well.
    for (int i = 0; i < 300; ++i)
        picture += static_cast<char>(i * 7);
    writeFile("head.png", picture);
    settings.setCameraPicture(path("head.png"));
    ASSERT_TRUE(bridge().callCamera(1));
    EXPECT_TRUE(scene->gethadCallCpp());
    EXPECT_EQ(ZBase64::Decode(scene->getplatHeadPic()), picture);
    scene->setplatHeadPic("");
    scene->sethadCallCpp(false);
}

TEST_F(DesktopHostTest, DevelopmentPaymentReportsSuccessAfterConfirmation)
{
    DesktopHost host(settings, folder.string());
    host.install();
    settings.setPaymentStatus("paid-ok");

    ASSERT_TRUE(bridge().setpayinfo("Gold", "12", "600", "p1", "secret-token", "o1", "u1", "https://cb.test/"));
    EXPECT_TRUE(listener.payments.empty()); // the answer comes on a later frame
    drainFrames(3);
    EXPECT_EQ(listener.payments, std::vector<std::string>{"1 paid-ok"});

    // With automatic confirmation off and no confirmer set, the purchase is accepted but never
    // reported as paid.
    settings.setPaymentAutoConfirm(false);
    ASSERT_TRUE(bridge().buyOnline("o2", "key", 600));
    drainFrames(3);
    EXPECT_EQ(listener.payments.size(), 1u);

    std::string summary;
    std::function<void(bool)> answer;
    // The confirmer only stores the callback, so the test decides when and how the purchase is
    // answered. Both purchases below go through it.
    host.setPaymentConfirmer([&](const std::string& text, std::function<void(bool)> done) {
        summary = text;
        answer = std::move(done);
    });
    // The capture spans the purchase, the confirmation and the delivery, so the token must stay
    // out of the log on the whole way.
    engine::Log::startCapture();
    ASSERT_TRUE(bridge().setpayinfo("Gold", "12", "600", "p1", "secret-token", "o3", "u1", "https://cb.test/"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(summary.find("secret-token"), std::string::npos);
    answer(true);
    drainFrames(2);
    EXPECT_EQ(engine::Log::stopCapture().find("secret-token"), std::string::npos);
    EXPECT_EQ(listener.payments, (std::vector<std::string>{"1 paid-ok", "1 paid-ok"}));

    ASSERT_TRUE(bridge().buyOnline("o4", "p1", "Gold", 6));
    // Declining reports nothing to the listener, so the count stays at the two confirmed payments.
    answer(false);
    drainFrames(2);
    EXPECT_EQ(listener.payments.size(), 2u);
}

TEST_F(DesktopHostTest, AnalyticsWritesOneJsonLinePerRecord)
{
    const std::string key = "0123456789abcdef01234567";
    // The test does not create the logs folder, so open() has to.
    const std::string log = path("logs/analytics.log");
    {
        DesktopAnalytics analytics(log);
        ASSERT_TRUE(analytics.open());
        MobClickCpp::setSink(&analytics);
        MobClickCpp::start(key, "360");
        MobClickCpp::event("401");
        MobClickCpp::event("304", "12");
        MobClickCpp::enterBackground();
        MobClickCpp::enterForeground();
        MobClickCpp::end();
        // The sink is a plain pointer to a local object and must be cleared before the scope ends.
        // The scope closes the log before it is read.
        MobClickCpp::setSink(nullptr);
    }
    const auto text = engine::FileUtils::readFile(log);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->find(key), std::string::npos) << "the key is never written";

    std::istringstream lines(*text);
    std::string line;
    std::vector<std::string> seen;
    Json::CharReaderBuilder builder;
    // Every line has to parse as a JSON object by itself. Each is folded into a short text: a
    // start record with channel "360" and a true key flag becomes "start 360 key", an event with a
    // label "event 304 12".
    while (std::getline(lines, line)) {
        Json::Value record;
        std::string errors;
        std::istringstream in(line);
        ASSERT_TRUE(Json::parseFromStream(builder, in, &record, &errors)) << line;
        ASSERT_TRUE(record.isObject()) << line;
        EXPECT_TRUE(record["ms"].isIntegral()) << line;
        std::string entry = record["type"].asString();
        if (record.isMember("channel"))
            entry += " " + record["channel"].asString() + (record["key"].asBool() ? " key" : "");
        if (record.isMember("id"))
            entry += " " + record["id"].asString();
        if (record.isMember("label"))
            entry += " " + record["label"].asString();
        seen.push_back(entry);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"start 360 key", "event 401", "event 304 12", "background",
                                              "foreground", "end"}));
}

} // namespace

namespace {

// Adds nothing to the fixture, but gives the platform test a suite name of its own.
class DesktopPlatformTest : public DesktopHostTest {};

TEST_F(DesktopPlatformTest, StartsHostAndAnalyticsFromTheWritableFolder)
{
    writeFile("desktop_settings.json", R"({"channelUserId":"from-file","headless":true})");
    {
        DesktopPlatform platform(folder.string());
        // The order matters: the file is loaded first, then single settings given as text are laid
        // over it, and only then does the platform start.
        ASSERT_TRUE(platform.loadSettingsFile());
        ASSERT_TRUE(platform.settings().setFromText("channelSession", "from-command-line"));
        platform.start();
        EXPECT_EQ(bridge().getHostPlatform(), &platform.host());
        ASSERT_TRUE(bridge().login360());
        EXPECT_EQ(bridge().getsChannelUid(), "from-file");
        EXPECT_EQ(bridge().getsChannelSession(), "from-command-line");
        // No sink is set here, so the event can reach the log only if start() connected the
        // analytics.
        MobClickCpp::start("", "360");
        MobClickCpp::event("405");
        MobClickCpp::end();
    }
    // Leaving the scope destroyed the platform, which must remove its host from the bridge and
    // leave a readable log behind.
    EXPECT_EQ(bridge().getHostPlatform(), nullptr);
    const auto log = engine::FileUtils::readFile(path("analytics.log"));
    ASSERT_TRUE(log);
    EXPECT_NE(log->find("\"id\":\"405\""), std::string::npos) << *log;
}

} // namespace
