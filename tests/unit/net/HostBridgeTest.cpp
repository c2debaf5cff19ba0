/*
 * Checks the bridge between the game and the phone's Java side in both directions. Outgoing calls
 * go to a fake host that knows only the methods a test has added, and records class, name,
 * signature and arguments. Incoming calls enter through the exported native functions, which
 * either take effect at once, when they answer a call in progress, or wait in the main-thread
 * queue. What arrives is read back from the bridge's properties, the listener's event texts or the
 * scene manager.
 */
#include "net/CLHostBridge.h"
#include "net/CLHostNative.h"

#include "data/CLSceneManagerData.h"

#include "engine/Log.h"
#include "engine/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// A host with a chosen set of methods that records every call. getLoginGameInfo answers during
// the call, as the phone's host does.
class FakeHost : public HostPlatform {
public:
    // One recorded call: the full method key and the arguments in the order passed.
    struct Call {
        std::string key;
        std::vector<HostValue> args;
    };

    void add(const std::string& className, const std::string& name, const std::string& signature,
             bool isStatic = true)
    {
        m_methods.insert(key({className, name, signature, isStatic}));
    }
    bool hasMethod(const HostMethod& method) const override { return m_methods.count(key(method)) > 0; }
    void callVoidMethod(const HostMethod& method, const std::vector<HostValue>& args) override
    {
        // The call is recorded before the answer below is sent, because that answer re-enters the
        // bridge while this call is still running.
        calls.push_back({key(method), args});
        if (method.name == "getLoginGameInfo")
            Java_com_shelvio_cn_Shelvio_nativeGetLoginGameInfo(2, "client", "device-1");
    }
    bool callGetInstance(const HostMethod& method) override
    {
        // The request is recorded even when no instance exists, so a test can see that the bridge
        // asked and then stopped.
        calls.push_back({key(method), {}});
        return instanceExists;
    }

    static std::string key(const HostMethod& m)
    {
        // Builds for example "com/shelvio/cn/Shelvio.login360()V". The suffix keeps a static and
        // an instance method of the same name and signature apart, so a look-up with the wrong
        // kind fails.
        return m.className + "." + m.name + m.signature + (m.isStatic ? "" : " instance");
    }

    std::vector<Call> calls;
    bool instanceExists = true;

private:
    std::set<std::string> m_methods;
};

// Turns each callback into one line of text, so a single comparison covers which callbacks came,
// their order and their arguments.
class Listener : public CLHostListener {
public:
    void onLoginSdkSuccess(int channel, const std::string& uid, const std::string& session) override
    {
        events.push_back("login " + std::to_string(channel) + " " + uid + " " + session);
    }
    void onPaySuccess(int channel, const std::string& status) override
    {
        events.push_back("pay " + std::to_string(channel) + " " + status);
    }
    void onGetLoginGameInfo(int channel, int network, const std::string& client, const std::string& id) override
    {
        events.push_back("info " + std::to_string(channel) + " " + std::to_string(network) + " " + client + " " + id);
    }
    std::vector<std::string> events;
};

const std::string kCn = "com/shelvio/cn/Shelvio";
const std::string kMi = "com/shelvio/mi/Shelvio";

class HostBridgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Callbacks left in the queue must run before the reset; run later, they would write into
        // the freshly cleared bridge.
        engine::MainThreadQueue::getInstance().drain();
        bridge().reset();
        bridge().setHostPlatform(&host);
        bridge().setListener(&listener);
    }
    void TearDown() override
    {
        // Drained while the host and the listener still exist, since both are members of this
        // fixture and the bridge outlives them.
        engine::MainThreadQueue::getInstance().drain();
        bridge().reset();
    }
    static CLHostBridge& bridge() { return *CLHostBridge::sharedHostBridge(); }

    FakeHost host;
    Listener listener;
};

TEST_F(HostBridgeTest, ChannelsHaveTheirHostClasses)
{
    EXPECT_EQ(CLHostBridge::getChannelClass(1), kCn);
    EXPECT_EQ(CLHostBridge::getChannelClass(2), kMi);
    EXPECT_EQ(CLHostBridge::getChannelClass(3), "com/shelvio/wdj/Shelvio");
    // Numbers outside 1 to 3 give an empty class name, not a fallback channel.
    EXPECT_EQ(CLHostBridge::getChannelClass(0), "");
    EXPECT_EQ(CLHostBridge::getChannelClass(4), "");
}

TEST_F(HostBridgeTest, MissingMethodIsLoggedAndSkipped)
{
    host.add(kCn, "login360", "()V");
    engine::Log::startCapture();
    EXPECT_FALSE(bridge().loginMI());                   // the mi class has no methods here
    EXPECT_FALSE(bridge().openUrl("https://a.test/", 1)); // nor has cn this one
    EXPECT_FALSE(bridge().callCamera(0));               // channel 0 has no class at all
    const std::string log = engine::Log::stopCapture();
    EXPECT_NE(log.find("NO THIS METHOD " + kMi + ".loginMI()V"), std::string::npos) << log;
    EXPECT_NE(log.find("NO THIS METHOD " + kCn + ".openUrl(Ljava/lang/String;)V"), std::string::npos) << log;
    // The bridge asks hasMethod first, so a refused call never reaches the host.
    EXPECT_TRUE(host.calls.empty());

    EXPECT_TRUE(bridge().loginChannel(1));
    ASSERT_EQ(host.calls.size(), 1u);
    // Logging in through channel 1 ends in the cn class's login360, the one method added above.
    EXPECT_EQ(host.calls[0].key, kCn + ".login360()V");
}

TEST_F(HostBridgeTest, CallsCarryTheirSignaturesAndArguments)
{
    const std::string s = "Ljava/lang/String;";
    // Eight strings, matching the eight arguments of setpayinfo. A signature that differs in a
    // single type is a different key and would not be found.
    host.add(kCn, "setpayinfo", "(" + s + s + s + s + s + s + s + s + ")V");
    host.add(kMi, "buyOnline", "(" + s + s + "I)V");
    // The two buyOnline overloads go to different hosts: two strings and a number to mi, three
    // strings and a number to wdj.
    host.add("com/shelvio/wdj/Shelvio", "buyOnline", "(" + s + s + s + "I)V");
    host.add(kMi, "openUrl", "(" + s + ")V");

    EXPECT_TRUE(bridge().setpayinfo("Gold", "12", "600", "p1", "token", "o1", "u1", "https://cb.test/"));
    EXPECT_TRUE(bridge().buyOnline("o2", "key", 600));
    EXPECT_TRUE(bridge().buyOnline("o3", "p1", "Gold", 0));
    EXPECT_TRUE(bridge().openUrl("https://stamps.test/", 2));
    ASSERT_EQ(host.calls.size(), 4u);
    EXPECT_EQ(host.calls[0].args.size(), 8u);
    EXPECT_EQ(host.calls[0].args[4], HostValue::Text("token"));
    EXPECT_EQ(host.calls[1].args,
              (std::vector<HostValue>{HostValue::Text("o2"), HostValue::Text("key"), HostValue::Integer(600)}));
    // An amount of 0 is passed on as a number, not dropped.
    EXPECT_EQ(host.calls[2].args[3], HostValue::Integer(0));
    EXPECT_EQ(host.calls[3].key, kMi + ".openUrl(" + s + ")V");
}

TEST_F(HostBridgeTest, InstanceMethodGoesThroughGetInstance)
{
    const std::string s = "Ljava/lang/String;";
    // Added as an instance method, so the bridge must fetch the object through the static
    // getInstance before it can call it.
    host.add(kCn, "openWebview", "(" + s + ")V", false);
    engine::Log::startCapture();
    EXPECT_FALSE(bridge().openWebview("https://help.test/", 1)); // no getInstance yet
    EXPECT_NE(engine::Log::stopCapture().find("NO THIS METHOD"), std::string::npos);

    // The signature's return type is the class itself, so it differs from channel to channel.
    host.add(kCn, "getInstance", "()L" + kCn + ";");
    EXPECT_TRUE(bridge().openWebview("https://help.test/", 1));
    ASSERT_EQ(host.calls.size(), 2u);
    EXPECT_EQ(host.calls[0].key, kCn + ".getInstance()L" + kCn + ";");
    EXPECT_EQ(host.calls[1].key, kCn + ".openWebview(" + s + ")V instance");
    EXPECT_EQ(host.calls[1].args, std::vector<HostValue>{HostValue::Text("https://help.test/")});

    // getInstance can exist and still deliver no object; the bridge must then report failure
    // without calling openWebview.
    host.instanceExists = false;
    host.calls.clear();
    EXPECT_FALSE(bridge().openWebview("https://help.test/", 1));
    EXPECT_EQ(host.calls.size(), 1u); // only getInstance
}

TEST_F(HostBridgeTest, AnswerDuringTheCallTakesEffectBeforeItReturns)
{
    host.add(kCn, "getLoginGameInfo", "()V");
    ASSERT_TRUE(bridge().getLoginGameInfo(1));
    EXPECT_EQ(bridge().getnNetworkType(), 2);
    EXPECT_EQ(bridge().getsClientText(), "client");
    EXPECT_EQ(bridge().getsDeviceId(), "device-1");
    // The leading 1 is the channel, which comes from the cn function that answered; 2 is the
    // network type it passed.
    EXPECT_EQ(listener.events, std::vector<std::string>{"info 1 2 client device-1"});
    // The answer was handled directly and left nothing in the queue, so it cannot be delivered a
    // second time.
    EXPECT_EQ(engine::MainThreadQueue::getInstance().pending(), 0u);
}

TEST_F(HostBridgeTest, LaterCallbacksArriveOnlyWhenTheFrameLoopDrains)
{
    // No bridge call is running here, so these callbacks are queued, unlike an answer given during
    // a call.
    Java_com_shelvio_wdj_Shelvio_nativeLoginSdkSuccess("uid-9", "session-9");
    Java_com_shelvio_mi_Shelvio_nativeBuySdkSuccess("paid");
    // Of the two texts in the cn variant, only the second reaches the listener, as the status.
    Java_com_shelvio_cn_Shelvio_nativepaySdkSuccess("ignored", "done");
    EXPECT_TRUE(listener.events.empty());
    EXPECT_EQ(bridge().getsChannelUid(), "");

    engine::MainThreadQueue::getInstance().drain();
    // Events come in the order they were posted. The channel number follows from which class's
    // function was called: wdj is 3, mi is 2 and cn is 1.
    EXPECT_EQ(listener.events,
              (std::vector<std::string>{"login 3 uid-9 session-9", "pay 2 paid", "pay 1 done"}));
    EXPECT_EQ(bridge().getsChannelUid(), "uid-9");
    EXPECT_EQ(bridge().getsChannelSession(), "session-9");
    EXPECT_EQ(bridge().getnLoginSuccessCount(), 1);
}

TEST_F(HostBridgeTest, TextsAreCutTo127Bytes)
{
    const std::string longUid(300, 'u');
    // The character takes bytes 126 to 128. A cut at 127 would keep one of its three bytes, so the
    // cut moves back to 126.
    const std::string longSession = std::string(126, 's') + "\xe4\xb8\xad" + "tail"; // a 3-byte character at 126
    Java_com_shelvio_cn_Shelvio_nativeLoginSdkSuccess(longUid.c_str(), longSession.c_str());
    // A null text is accepted and stored as an empty string, as the device id shows below.
    Java_com_shelvio_cn_Shelvio_nativeGetLoginGameInfo(1, longUid.c_str(), nullptr);
    engine::MainThreadQueue::getInstance().drain();
    EXPECT_EQ(bridge().getsChannelUid(), std::string(127, 'u'));
    EXPECT_EQ(bridge().getsChannelSession(), std::string(126, 's')); // not half a character
    EXPECT_EQ(bridge().getsClientText().size(), 127u);
    EXPECT_EQ(bridge().getsDeviceId(), "");
}

TEST_F(HostBridgeTest, CutTextKeepsShortTextsWhole)
{
    struct Case {
        std::string in;
        size_t max;
        std::string out;
    };
    // The limit counts bytes, not characters, and a text of exactly that length stays whole. In
    // "a\xc3\xa9" the second character takes bytes 1 and 2, so a limit of 2 leaves only "a" while
    // 3 keeps everything. The four-byte character fits a limit of 4 and loses only the 'z' after
    // it.
    const Case cases[] = {
        {"", 127, ""},
        {"abc", 3, "abc"},
        {"abcd", 3, "abc"},
        {"a\xc3\xa9", 2, "a"},           // é would be split
        {"a\xc3\xa9", 3, "a\xc3\xa9"},
        {"\xf0\x9f\x98\x80z", 4, "\xf0\x9f\x98\x80"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CLHostBridge::cutText(c.in.c_str(), c.max), c.out) << c.in << " max " << c.max;
    EXPECT_EQ(CLHostBridge::cutText(nullptr), "");
}

TEST_F(HostBridgeTest, PictureIsKeptWholeInTheSceneManager)
{
    CLSceneManagerData* scene = CLSceneManagerData::sharedSceneManagerData();
    // The scene manager is shared by the whole process, so its picture and flag are cleared before
    // the test and again at the end.
    scene->setplatHeadPic("");
    scene->sethadCallCpp(false);
    // Far longer than 127 bytes, to show that the limit on the other texts does not apply to
    // pictures.
    const std::string picture(5000, 'A');
    Java_com_shelvio_mi_Shelvio_nativeGetPicSuccess(picture.c_str());
    // The flag is set when the queue drains, not when the host calls, so game code sees it change
    // only on the frame loop.
    EXPECT_FALSE(scene->gethadCallCpp());
    engine::MainThreadQueue::getInstance().drain();
    EXPECT_TRUE(scene->gethadCallCpp());
    EXPECT_EQ(scene->getplatHeadPic(), picture);
    scene->setplatHeadPic("");
    scene->sethadCallCpp(false);
}

TEST_F(HostBridgeTest, FailureCallbacksOnlyLog)
{
    engine::Log::startCapture();
    Java_com_shelvio_cn_Shelvio_nativeLoginSdkFail(-1);
    Java_com_shelvio_wdj_Shelvio_nativeGetLoginGameInfoFail(7);
    engine::MainThreadQueue::getInstance().drain();
    const std::string log = engine::Log::stopCapture();
    EXPECT_NE(log.find("channel login failed (-1)"), std::string::npos) << log;
    EXPECT_NE(log.find("getLoginGameInfo failed (7)"), std::string::npos) << log;
    // Failures are not passed to the listener, so code waiting for a login hears nothing through
    // it.
    EXPECT_TRUE(listener.events.empty());
    EXPECT_EQ(bridge().getnLoginSuccessCount(), 0);
}

} // namespace
