// The login scene with a host of the test's own: the network dialog and its retry, the resource
// check, the first touch (channel login or straight to the gateway), later touches, and the
// gateway's answer leading to the game-server login.
#include "SessionFixture.h"

#include "app/CLTopLayerScene.h"
#include "Common/DlgLayerBtnA.h"
#include "game/CLGameScreens.h"
#include "net/HostPlatform.h"

using namespace sessiontest;

namespace {

// Answers the login facts with a network type the test sets, and counts channel logins; a channel
// login succeeds at once when `loginSucceeds` is set.
class FakeHost : public HostPlatform {
public:
    bool hasMethod(const HostMethod& method) const override
    {
        return method.name == "getLoginGameInfo" || method.name == "login360";
    }
    void callVoidMethod(const HostMethod& method, const std::vector<HostValue>& /*args*/) override
    {
        CLHostBridge* bridge = CLHostBridge::sharedHostBridge();
        if (method.name == "getLoginGameInfo") {
            ++infoCalls;
            bridge->deliverLoginGameInfo(1, network, "fake client", "fake-device");
        } else if (method.name == "login360") {
            ++logins;
            if (loginSucceeds)
                bridge->deliverLoginSdkSuccess(1, "uid-1", "");
        }
    }
    bool callGetInstance(const HostMethod& /*method*/) override { return true; }

    int network = 1;
    bool loginSucceeds = false;
    int infoCalls = 0;
    int logins = 0;
};

// A port on 127.0.0.1 that refuses connections (bound by the OS, then closed).
int refusingPort()
{
    LoopbackPeer closed;
    const int port = closed.port();
    closed.shutDown();
    return port;
}

class LoginSceneTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        CLGameScreens::RegisterAll();
        CLHostBridge::sharedHostBridge()->setHostPlatform(&host);
        // The resource check asks a port that refuses, so it ends at once with its retry dialog.
        CLChangeString::sharedChangeString()->SetChangeString(
            "RESOURCE_URL", "http://127.0.0.1:" + std::to_string(refusingPort()) + "/resource/version/");
    }
    void TearDown() override
    {
        // The resource check's answer (a refused connection) is let in while the game layer is
        // still there: it puts the check's retry dialog on the game layer.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!game()->getChildByTag(CLTopLayerScene::kVersionDialogTag) && std::chrono::steady_clock::now() < deadline) {
            step(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        CLHostBridge::sharedHostBridge()->setHostPlatform(nullptr);
        SessionTest::TearDown();
    }

    CLTopLayerScene* showLogin()
    {
        CLTopLayerScene* login = CLTopLayerScene::create();
        EXPECT_NE(login, nullptr);
        // No frame runs here: the resource check's answer (and its modal retry dialog) only
        // comes in with the next frame, after the test's touches.
        manager()->ChangeScene(login);
        return login;
    }
    void touch()
    {
        director().dispatchTouchBegan(1, engine::Vec2(320, 480));
        director().dispatchTouchEnded(1, engine::Vec2(320, 480));
    }
    FakeHost host;
};

} // namespace

TEST_F(LoginSceneTest, BuildsItsPicturesAndStartsTheResourceCheck)
{
    CLTopLayerScene* login = showLogin();
    EXPECT_EQ(login->getnCTIndex(), 1);
    EXPECT_EQ(host.infoCalls, 1);
    EXPECT_NE(login->getChildByTag(CLTopLayerScene::kVersionCheckTag), nullptr);
    EXPECT_EQ(login->getChildByTag(CLTopLayerScene::kNetworkDialogTag), nullptr);
    const engine::Size size = login->getContentSize();
    EXPECT_FLOAT_EQ(size.width, director().getGlobalSceneSize().width);
    EXPECT_FLOAT_EQ(size.height, director().getGlobalSceneSize().height);
}

TEST_F(LoginSceneTest, WithoutANetworkADialogAsksAgainAndTheSceneIsRebuilt)
{
    host.network = 0;
    CLTopLayerScene* login = showLogin();
    auto* dialog = dynamic_cast<DlgLayerBtnA*>(login->getChildByTag(CLTopLayerScene::kNetworkDialogTag));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getLocalZOrder(), CLTopLayerScene::kNetworkDialogZOrder);
    EXPECT_EQ(login->getChildByTag(CLTopLayerScene::kVersionCheckTag), nullptr);

    // Still no network: the dialog stays.
    dialog->pOkBtn->click(dialog->pOkBtn);
    step(0);
    EXPECT_NE(login->getChildByTag(CLTopLayerScene::kNetworkDialogTag), nullptr);

    // The network is back: the dialog goes, the scene is built again and the check starts.
    host.network = 1;
    auto* again = dynamic_cast<DlgLayerBtnA*>(login->getChildByTag(CLTopLayerScene::kNetworkDialogTag));
    ASSERT_NE(again, nullptr);
    again->pOkBtn->click(again->pOkBtn);
    step(0);
    EXPECT_EQ(login->getChildByTag(CLTopLayerScene::kNetworkDialogTag), nullptr);
    EXPECT_NE(login->getChildByTag(CLTopLayerScene::kVersionCheckTag), nullptr);
}

TEST_F(LoginSceneTest, FirstTouchStartsTheChannelLoginAndLaterTouchesNothing)
{
    showLogin();
    touch();
    touch();
    EXPECT_EQ(host.logins, 1);
    EXPECT_EQ(session()->getpClientSocket(), nullptr); // the channel has not answered
}

TEST_F(LoginSceneTest, WithoutAChannelTheTouchGoesToTheGatewayOnce)
{
    // The network facts come through channel 1's host class; the touch then finds no channel.
    showLogin();
    JsonDataManager::shardJDManager()->setnPlatformId(0);
    touch();
    ASSERT_TRUE(peer.accept());
    EXPECT_EQ(peer.read(11), "0007access\n");
    CClientSocket* gateway = session()->getpClientSocket();
    touch();
    EXPECT_EQ(session()->getpClientSocket(), gateway);
    EXPECT_EQ(host.logins, 0);
}

TEST_F(LoginSceneTest, ChannelSuccessContactsTheGatewayAndItsAnswerLogsIn)
{
    host.loginSucceeds = true;
    CLTopLayerScene* login = showLogin();
    touch();
    ASSERT_TRUE(peer.accept());
    EXPECT_EQ(peer.read(11), "0007access\n");

    // The gateway names the game server: a second peer of ours.
    LoopbackPeer gameServer;
    deliver("{\"url\":\"127.0.0.1\",\"port\":" + std::to_string(gameServer.port()) + "}");
    ASSERT_TRUE(gameServer.accept());
    Json::Value req;
    ASSERT_TRUE(parseJsonText(gameServer.readFrame(), req));
    EXPECT_EQ(req["msgid"].asInt(), 1);
    EXPECT_EQ(req["agentuid"].asString(), "uid-1");
    EXPECT_EQ(req["deviceid"].asString(), "fake-device");
    EXPECT_EQ(manager()->getpCallTarget(), login);
    EXPECT_TRUE(session()->getbGatewayAnswered());
}

TEST_F(LoginSceneTest, AGatewayThatCannotBeReachedOffersTheReconnectDialog)
{
    JsonDataManager::shardJDManager()->setnLoginPort(refusingPort());
    showLogin();
    JsonDataManager::shardJDManager()->setnPlatformId(0);
    engine::Log::startCapture();
    touch();
    EXPECT_NE(engine::Log::stopCapture().find("gateway Connect Login Server is error"), std::string::npos);
    EXPECT_EQ(dialogCount(), 1);
}

TEST_F(LoginSceneTest, AGatewayThatNeverAnswersEndsInTheReconnectDialogAndItsButtonAsksAgain)
{
    auto now = std::chrono::steady_clock::now();
    session()->getConnectionWatch().setClock([&now] { return now; });
    showLogin();
    JsonDataManager::shardJDManager()->setnPlatformId(0);
    touch();
    ASSERT_TRUE(peer.accept());
    ASSERT_EQ(peer.read(11), "0007access\n");
    for (int i = 0; i < 10; ++i)
        step();
    EXPECT_EQ(dialogCount(), 0);

    // The running pump sees the limit pass at its next frame.
    now += ConnectionWatch::kReplyTimeLimit;
    step();
    auto* dialog = dynamic_cast<DlgLayerBtnA*>(game()->getChildByTag(CLNetWorkManager::kDialogTag));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->pMessageLabel->getString(), CLChangeString::sharedChangeString()->GetChangeString("noconnectReq"));
    dialog->pOkBtn->click(dialog->pOkBtn);
    ASSERT_TRUE(peer.accept());
    EXPECT_EQ(peer.read(11), "0007access\n");
}
