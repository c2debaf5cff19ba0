// The session over a real loopback connection: the gateway request, the login request and its
// identity fields, the login reply with the account file, the keep-alive and the reconnect dialog.
#include "SessionFixture.h"

#include "Common/DlgLayerBtnA.h"

using namespace sessiontest;

namespace {

// A text that does not parse fails the test without stopping it and is shown in the message; the
// caller still gets a value back, so its own checks go on to run.
Json::Value parse(const std::string& text)
{
    Json::Value value;
    EXPECT_TRUE(parseJsonText(text, value)) << text;
    return value;
}

// Delivers the facts the login request is built from: network 3, client "desktop" and the device
// id. The channel's SDK login is delivered only when uid or channelSession has text, so a call
// with just a device id leaves the host without a channel login.
void giveHostFacts(const char* deviceId, const char* uid = "", const char* channelSession = "")
{
    CLHostBridge* host = CLHostBridge::sharedHostBridge();
    host->deliverLoginGameInfo(1, 3, "desktop", deviceId);
    if (*uid || *channelSession)
        host->deliverLoginSdkSuccess(1, uid, channelSession);
    // Whatever the host calls have queued for the main thread runs here, before the caller builds
    // a request from it.
    engine::MainThreadQueue::getInstance().drain();
}

} // namespace

TEST_F(SessionTest, GatewayRequestIsTheBareAccessLine)
{
    connect();
    session()->SendGatWayMessage();
    // The length counts the line feed: "access" is six bytes, the feed makes seven, and with the
    // four digits the peer reads 11.
    EXPECT_EQ(peer.read(11), "0007access\n");
}

TEST_F(SessionTest, KeepAliveSendsTwoBracesWithoutALineFeed)
{
    connect();
    session()->JumpSendMessage();
    // The length of 2 is what rules out a line feed: a body of "{}" and a feed would be announced
    // as 0003.
    EXPECT_EQ(peer.read(6), "0002{}");
}

TEST_F(SessionTest, SendNetMessageOverwritesMsgidAndSendsTheWireForm)
{
    connect();
    Json::Value body(Json::objectValue);
    body["msgid"] = 999;
    body["b"] = 1;
    body["a"] = "x";
    EXPECT_TRUE(session()->SendNetMessage(7, body));
    // The members come out sorted by name, a before b, although b was set first; 7 has taken the
    // place of 999, and the body ends in a line feed.
    EXPECT_EQ(peer.readFrame(), "{\"a\":\"x\",\"b\":1,\"msgid\":7}\n");
}

TEST_F(SessionTest, SendingWithoutAConnectionIsRefused)
{
    Json::Value body(Json::objectValue);
    EXPECT_FALSE(session()->SendNetMessage(7, body));
    EXPECT_TRUE(session()->IsDisconnecting());
}

TEST_F(SessionTest, LoginRequestCarriesTheIdentity)
{
    // A guest account in the account file.
    ASSERT_TRUE(JsonDataManager::shardJDManager()->WriteAccountRecord("u-1", "secret-1"));
    // The channel session decides the kind of login, not the uid, which is "uid-9" in each row.
    // The first two rows share platform 1: without a session the request has no agentclass and
    // takes the stored account, while with "sess" it names the channel and leaves userid and
    // password empty.
    const struct {
        const char* name;
        const char* deviceId;
        const char* channelSession;
        int platform;
        const char* agentclass; // null: the member is absent
        const char* userid;
        const char* password;
    } cases[] = {
        {"guest with account", "dev-1", "", 1, nullptr, "u-1", "secret-1"},
        {"channel 360", "dev-1", "sess", 1, "360", "", ""},
        {"channel MIUI", "dev-1", "sess", 2, "MIUI", "", ""},
        {"channel WDJ", "dev-1", "sess", 3, "WDJ", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CLHostBridge::sharedHostBridge()->reset();
        JsonDataManager::shardJDManager()->setnPlatformId(c.platform);
        giveHostFacts(c.deviceId, "uid-9", c.channelSession);
        const Json::Value req = session()->BuildLogonReq();
        EXPECT_EQ(req["deviceid"].asString(), c.deviceId);
        EXPECT_EQ(req["os"].asString(), "Android");
        EXPECT_EQ(req["network"].asInt(), 3);
        EXPECT_EQ(req["client"].asString(), "desktop");
        EXPECT_EQ(req["agentuid"].asString(), "uid-9");
        EXPECT_EQ(req["agentsession"].asString(), c.channelSession);
        // Membership is checked by itself because reading an absent member as text also gives "",
        // which would hide the difference between absent and empty.
        EXPECT_EQ(req.isMember("agentclass"), c.agentclass != nullptr);
        if (c.agentclass) {
            EXPECT_EQ(req["agentclass"].asString(), c.agentclass);
        }
        EXPECT_EQ(req["userid"].asString(), c.userid);
        EXPECT_EQ(req["password"].asString(), c.password);
    }
}

TEST_F(SessionTest, LoginRequestWithoutDeviceIdOrAccountUsesTheTimeAndEmptyTexts)
{
    // With no uid and no session the SDK login is not delivered, so the agentuid expected below
    // can come only from the value stored in the data manager.
    giveHostFacts("");
    JsonDataManager::shardJDManager()->setsQihuAgentUId("q-7");
    // Taken before the request is built, so the time used as device id can be equal or later but
    // not earlier.
    const long long before = std::stoll(CLNetWorkManager::getCurrentTime());
    const Json::Value req = session()->BuildLogonReq();
    const std::string deviceId = req["deviceid"].asString();
    // Stops the test here when the id is empty, since std::stoll throws on a text without digits.
    ASSERT_FALSE(deviceId.empty());
    EXPECT_EQ(deviceId.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_GE(std::stoll(deviceId), before);
    // A count of seconds, about ten digits long, or a value cut to 32 bits, at most 4294967295,
    // would stay below this bound.
    EXPECT_GT(std::stoll(deviceId), 1600000000000LL); // milliseconds, in 64 bits
    EXPECT_EQ(req["agentuid"].asString(), "q-7");
    EXPECT_EQ(req["userid"].asString(), "");
    EXPECT_EQ(req["password"].asString(), "");
}

TEST_F(SessionTest, LoginRequestIsSentAndLoggedWithoutThePasswordOrTheChannelSession)
{
    ASSERT_TRUE(JsonDataManager::shardJDManager()->WriteAccountRecord("u-1", "pw-never-logged"));
    giveHostFacts("dev-1");
    connect();
    // Capturing starts after connect(), so the text holds what was logged from the login request
    // on.
    engine::Log::startCapture();
    session()->LogonReq();
    std::string log = engine::Log::stopCapture();
    Json::Value sent = parse(peer.readFrame());
    EXPECT_EQ(sent["msgid"].asInt(), 1);
    EXPECT_EQ(sent["password"].asString(), "pw-never-logged");
    // Shows that the request was logged at all; without this, an empty log would pass the search
    // for the password.
    EXPECT_NE(log.find("login request"), std::string::npos);
    EXPECT_EQ(log.find("pw-never-logged"), std::string::npos) << log;

    // A channel login carries the channel's session token instead; it goes out, never to the log.
    giveHostFacts("dev-1", "uid-9", "session-token-never-logged");
    engine::Log::startCapture();
    session()->LogonReq();
    log = engine::Log::stopCapture();
    sent = parse(peer.readFrame());
    EXPECT_EQ(sent["agentsession"].asString(), "session-token-never-logged");
    EXPECT_NE(log.find("login request"), std::string::npos);
    EXPECT_EQ(log.find("session-token-never-logged"), std::string::npos) << log;
}

TEST_F(SessionTest, DispatchedBodiesAreLoggedWithoutAnySecretAtAnyDepth)
{
    connect();
    engine::Log::startCapture();
    // The secrets sit at three depths: directly in the body, in the object "inner", and in an
    // object inside that object's list. "kept" is an ordinary member that must survive, which
    // proves that the body was logged.
    deliver(R"({"msgid":152,"result":0,"verifycode":"code-1","inner":{"password":"pw-2","list":[{"mcode":"c-3"}]},)"
            R"("access_token":"t-4","agentsession":"s-5","pwd":"p-6","kept":"visible"})");
    const std::string log = engine::Log::stopCapture();
    EXPECT_NE(log.find("visible"), std::string::npos) << log;
    for (const char* secret : {"code-1", "pw-2", "c-3", "t-4", "s-5", "p-6"})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in " << log;
}

TEST_F(SessionTest, LoginReplyFillsTheProfileAndKeepsACompleteAccount)
{
    const struct {
        const char* name;
        const char* extra; // members added to the reply
        bool written;
    } cases[] = {
        {"both", ",\"userid\":\"g-5\",\"password\":\"pw-5\"", true},
        {"no password", ",\"userid\":\"g-5\"", false},
        {"no userid", ",\"password\":\"pw-5\"", false},
        {"empty password", ",\"userid\":\"g-5\",\"password\":\"\"", false},
        {"neither", "", false},
    };
    connect();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An account already on file is left alone by a login reply, so the one written by the
        // first row would make the later rows read an account they did not write.
        std::filesystem::remove(JsonDataManager::localStatePath(JsonDataManager::kAccountFile));
        engine::Log::startCapture();
        deliver(std::string("{\"msgid\":2,\"result\":0,\"jetton\":500,\"moneys\":30,\"agentuid\":\"a-1\"") + c.extra + "}");
        const std::string log = engine::Log::stopCapture();
        UserInfo* user = CLPlayerManager::shardPlayerManager()->getpUserInfo();
        ASSERT_NE(user, nullptr);
        // The two amounts cross over: the reply's jetton of 500 is read back through getMoneys,
        // and its moneys of 30 through getJetton.
        EXPECT_EQ(user->getMoneys(), 500);
        EXPECT_EQ(user->getJetton(), 30);
        EXPECT_EQ(JsonDataManager::shardJDManager()->getsQihuAgentUId(), "a-1");
        std::string userid, password;
        EXPECT_EQ(JsonDataManager::shardJDManager()->ReadAccountRecord(userid, password), c.written);
        if (c.written) {
            EXPECT_EQ(userid, "g-5");
            EXPECT_EQ(password, "pw-5");
        }
        EXPECT_EQ(log.find("pw-5"), std::string::npos) << log;
        EXPECT_FALSE(session()->getbFirstLogin());
    }
}

TEST_F(SessionTest, LoginReplyLeavesAnExistingAccountAlone)
{
    ASSERT_TRUE(JsonDataManager::shardJDManager()->WriteAccountRecord("old", "old-pw"));
    connect();
    deliver("{\"msgid\":2,\"userid\":\"new\",\"password\":\"new-pw\"}");
    std::string userid, password;
    ASSERT_TRUE(JsonDataManager::shardJDManager()->ReadAccountRecord(userid, password));
    EXPECT_EQ(userid, "old");
}

TEST_F(SessionTest, KeepAliveFindsTheLossAndOffersTheReconnectDialogOnce)
{
    connect();
    game()->StartJumpNetWork();
    peer.closeClient();
    // The receive thread sees the close; the next keep-alive tick offers the dialog.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The close is noticed on another thread at no fixed moment, so the test polls every 5 ms and
    // gives up after five seconds instead of hanging.
    while (!session()->IsDisconnecting() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(session()->IsDisconnecting());
    director().advance(20.5f);
    EXPECT_EQ(dialogCount(), 1);
    // Dialogs share this tag, so the cast is what tells the reconnect dialog from another kind of
    // node.
    auto* dialog = dynamic_cast<DlgLayerBtnA*>(game()->getChildByTag(CLNetWorkManager::kDialogTag));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->pMessageLabel->getString(), CLChangeString::sharedChangeString()->GetChangeString("noconnectReq"));
    // Still gone at the next ticks: no second dialog.
    session()->ReConnectNoti();
    director().advance(41.0f);
    EXPECT_EQ(dialogCount(), 1);
}

TEST_F(SessionTest, LossSeenWhileTheSysMessageDialogIsUpKeepsLooking)
{
    connect();
    // This message puts up a dialog under the same tag the reconnect dialog uses, so the place is
    // taken before the connection is lost.
    deliver("{\"msgid\":106,\"result\":5}");
    ASSERT_EQ(dialogCount(), 1);
    game()->StartJumpNetWork();
    peer.closeClient();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!session()->IsDisconnecting() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    director().advance(20.5f);
    // The count stays at one: the loss neither stacks a second dialog on the server's message nor
    // ends the looking, as the next advance shows.
    EXPECT_EQ(dialogCount(), 1);
    // The player cancels the server's message; the next look offers the reconnect dialog.
    game()->removeChildByTag(CLNetWorkManager::kDialogTag, true);
    director().advance(20.5f);
    ASSERT_EQ(dialogCount(), 1);
    EXPECT_NE(dynamic_cast<DlgLayerBtnA*>(game()->getChildByTag(CLNetWorkManager::kDialogTag)), nullptr);
}

TEST_F(SessionTest, ReconnectWhileTheServerIsDownShowsTheDialogAgain)
{
    connect();
    // With the gateway marked as answered, a reconnect goes straight to the login; left unset, it
    // would ask the gateway again.
    session()->setbGatewayAnswered(true);
    // Closes the listening socket as well, so the new attempt is refused, whereas closeClient()
    // would leave the port open for a reconnect.
    peer.shutDown();
    session()->ReConnectNoti();
    ASSERT_EQ(dialogCount(), 1);
    session()->reconnectOk(nullptr);
    // A successful reconnect leaves no dialog, so one dialog here means that the failed attempt
    // offered it again.
    EXPECT_EQ(dialogCount(), 1);
    EXPECT_FALSE(session()->getbReconnect());
}

TEST_F(SessionTest, ReconnectLogsInAgainAndRebuildsTheCity)
{
    connect();
    session()->setbGatewayAnswered(true);
    int cities = 0;
    countCityBuilds(cities);
    peer.closeClient();
    session()->ReConnectNoti();
    session()->reconnectOk(nullptr);
    ASSERT_TRUE(peer.accept());
    EXPECT_EQ(dialogCount(), 0);
    EXPECT_TRUE(session()->getbReconnect());
    const Json::Value login = parse(peer.readFrame());
    EXPECT_EQ(login["msgid"].asInt(), 1);
    // The reply needs no more than its msgid: because the reconnect flag is set, its arrival
    // rebuilds the city, once.
    deliver("{\"msgid\":2}");
    EXPECT_EQ(cities, 1);
    EXPECT_EQ(manager()->GetRunningSceneKind(), 3);
}

TEST_F(SessionTest, ReconnectBeforeTheGatewayAnsweredAsksTheGatewayAgain)
{
    // There is no connect() and no gateway answer before this, so the reconnect starts from
    // nothing and must send the access line, not a login; the reconnect flag therefore stays
    // false.
    session()->ReConnectNoti();
    ASSERT_EQ(dialogCount(), 1);
    session()->reconnectOk(nullptr);
    ASSERT_TRUE(peer.accept());
    EXPECT_EQ(peer.read(11), "0007access\n");
    EXPECT_FALSE(session()->getbReconnect());
}

TEST_F(SessionTest, ReplacingTheConnectionClosesTheOldOne)
{
    connect();
    // The reference keeps the old connection alive after the session lets go of it, so it can
    // still be asked for its state. It also keeps its address from being reused, which makes the
    // pointer comparison at the end meaningful.
    engine::RefPtr<CClientSocket> old = session()->getpClientSocket();
    // The peer is still listening, and the system completes a loopback connection from the listen
    // queue, so no accept() is needed.
    ASSERT_TRUE(session()->Connect("127.0.0.1", peer.port()));
    EXPECT_TRUE(old->IsDisconnecting());
    EXPECT_NE(session()->getpClientSocket(), old.get());
}
