// The dispatcher fed through a real loopback connection: error codes and their tips, the one
// "SysMessage" dialog, the scene checks, one message per frame, bodies that are dropped, and the
// catalogue rows the session answers itself.
#include "SessionFixture.h"

#include "app/CLLoadingLayer.h"
#include "app/CLWaitNetLayer.h"
#include "Common/DlgLayerBtnB.h"
#include "Common/TiShiLayer.h"

using namespace protocol;
using namespace sessiontest;

namespace {

// With result 0 the same body serves as a plain success reply, which the scene and overlay tests
// use to send a message with no content.
std::string errorBody(int msgid, int result)
{
    return "{\"msgid\":" + std::to_string(msgid) + ",\"result\":" + std::to_string(result) + "}";
}

// The texts of the tips shown anywhere under the node, in tree order.
void collectTips(engine::Node* node, std::vector<std::string>& texts)
{
    // A tip is added before the search goes into its children, so the last text belongs to the
    // last tip in tree order. A tip without a label still adds an empty text, so it is not lost
    // from the list.
    for (engine::Node* child : node->getChildren()) {
        if (auto* tip = dynamic_cast<TiShiLayer*>(child))
            texts.push_back(tip->getLabel() ? tip->getLabel()->getString() : std::string());
        collectTips(child, texts);
    }
}

std::vector<std::string> tipTexts()
{
    std::vector<std::string> texts;
    collectTips(engine::Director::getInstance().getRunningScene(), texts);
    return texts;
}

bool waitShown()
{
    // The manager may have no overlay layer yet, and that counts as not shown.
    CLWaitNetLayer* wait = CLSceneManager::sharedSceneManager()->getpWaitNetLayer();
    return wait && wait->isVisible();
}

} // namespace

// Each code goes through the same steps: the overlay is raised, the error is delivered, and then
// the tip must show, the overlay must be gone, no dialog may open and the queue must be empty. All
// cases use message 106, so the tip depends on the result code alone.
TEST_F(SessionTest, ErrorCodesShowTheirTipHideTheWaitAndShowNoDialog)
{
    connect();
    const struct {
        int result;
        std::string tip;
    } cases[] = {
        {8801, "玩家金额不足"},
        {8802, "数量超过限制"},
        {8803, "没有印花"},
        {8804, CLChangeString::sharedChangeString()->GetChangeString("StampNotEnough")},
        {8887, "兑换码已经失效或已使用"},
        {8889, "手机号已被其他玩家使用"},
        {protocol::result::kShelfLocked, CLChangeString::sharedChangeString()->GetChangeString("ShelfLocked")},
        {protocol::result::kShopManagerClosed, CLChangeString::sharedChangeString()->GetChangeString("ShopManLocked")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        manager()->SetWaitNetLayer(true);
        ASSERT_TRUE(waitShown());
        deliver(errorBody(106, c.result));
        const std::vector<std::string> tips = tipTexts();
        ASSERT_FALSE(tips.empty());
        // Only the last tip is compared, because tips of earlier cases may still be in the scene.
        EXPECT_EQ(tips.back(), c.tip);
        EXPECT_FALSE(waitShown());
        EXPECT_EQ(dialogCount(), 0);
        EXPECT_EQ(queued(), 0u);
    }
    // If the text were missing from the string table, both sides of the comparison above could
    // hold the same not-found text and still match.
    EXPECT_NE(cases[3].tip, CLChangeString::kNotFound);
}

// A pending scene change closes the doors and waits for its reply. An error in that reply must
// drop the change and open the doors, while an error for some other request must leave both alone.
TEST_F(SessionTest, ARefusalEndsThePendingSceneChangeItWasForAndOpensTheDoors)
{
    connect();
    CLLoadingLayer* doors = CLLoadingLayer::create(640, 960);
    ASSERT_NE(doors, nullptr);
    game()->addChild(doors, 20);
    manager()->setpLoadingLayer(doors);
    const struct {
        const char* name;
        std::string body;
        bool ends;   // the pending change is dropped and the doors open
        bool dialog; // the re-login dialog shows
    } cases[] = {
        {"a locked shelf", errorBody(CMD_JOIN_REPLY, protocol::result::kShelfLocked), true, false},
        {"a refused hall, with the re-login dialog above open doors", errorBody(CMD_PK1_HALL_REPLY, 3), true, true},
        {"a tip for another request", errorBody(CMD_Answer_REPLY, protocol::result::kMoneyShort), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The dialog of the case before is removed, so each case counts only its own.
        game()->removeChildByTag(CLNetWorkManager::kDialogTag, true);
        int opened = 0;
        // The callback counts how often the change is carried out. It has to stay at 0 in each
        // case: a refusal drops the change without running it, and an unrelated tip leaves it
        // waiting.
        manager()->BeginNetToChangeScene(nullptr, [&opened]() { ++opened; });
        ASSERT_TRUE(doors->isVisible());
        deliver(c.body);
        // The same wait serves the case in which the doors stay shut: after 90 frames an opening
        // that had wrongly begun would be seen.
        for (int frame = 0; frame < 90; ++frame) // the doors slide open, then hide
            step();
        EXPECT_EQ(manager()->hasSceneChangeFun(), !c.ends);
        EXPECT_EQ(doors->isVisible(), !c.ends);
        EXPECT_EQ(dialogCount(), c.dialog ? 1 : 0);
        EXPECT_EQ(opened, 0);
    }
    // A reply that comes after its scene change was given up does not close the doors again.
    manager()->CancelSceneChange();
    // The last case left its change pending with the doors closed, so the cancel above has
    // something to give up, and these frames let the doors open before the late reply comes.
    for (int frame = 0; frame < 90; ++frame)
        step();
    ASSERT_FALSE(doors->isVisible());
    deliver(R"({"msgid":8,"result":0,"storeno":1,"shelfs":[]})");
    step();
    EXPECT_FALSE(doors->isVisible());
    // The manager is made to let go of the doors, which belong to this test's game layer.
    manager()->setpLoadingLayer(nullptr);
}

// Results 5 and 7 have no tip, so both take the dialog path. The second error finds a dialog under
// the same tag and adds none, but each error still writes its own log line.
TEST_F(SessionTest, TwoErrorsOutsideTheTableShowOneSysMessageDialog)
{
    connect();
    manager()->SetWaitNetLayer(true);
    engine::Log::startCapture();
    deliver(errorBody(106, 5));
    deliver(errorBody(108, 7));
    const std::string log = engine::Log::stopCapture();
    EXPECT_EQ(dialogCount(), 1);
    auto* dialog = dynamic_cast<DlgLayerBtnB*>(game()->getChildByTag(CLNetWorkManager::kDialogTag));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getLocalZOrder(), CLNetWorkManager::kDialogZOrder);
    EXPECT_EQ(dialog->pMessageLabel->getString(), CLChangeString::sharedChangeString()->GetChangeString("SysMessage"));
    EXPECT_FALSE(waitShown());
    EXPECT_NE(log.find("This is recv data is errorCode:5!!!!!!!!"), std::string::npos);
    EXPECT_NE(log.find("This is recv data is errorCode:7!!!!!!!!"), std::string::npos);
}

// The same body is sent twice and only the pair value differs, so the dialog of the second
// delivery proves that the pair value held back the first.
TEST_F(SessionTest, WithPairOneAnErrorShowsNoDialog)
{
    connect();
    manager()->setnPair(1);
    deliver(errorBody(34, 5));
    EXPECT_EQ(dialogCount(), 0);
    manager()->setnPair(0);
    deliver(errorBody(34, 5));
    EXPECT_EQ(dialogCount(), 1);
}

TEST_F(SessionTest, PairFailureIsLogged)
{
    connect();
    engine::Log::startCapture();
    // Message 46 with any result but 0 would be a failed pairing; 3 stands for such a result here.
    deliver(errorBody(46, 3));
    EXPECT_NE(engine::Log::stopCapture().find(" Pair Failed......"), std::string::npos);
}

TEST_F(SessionTest, SceneChecksLogTheMismatchAndRemoveTheMessage)
{
    connect();
    // The msgids come with both fitting and wrong kinds: 62 is logged in kind 5 but not in kind 3,
    // 51 is accepted in kind 6 as well, and 24 wants kind 5 where the city replies are refused.
    const struct {
        int msgid;
        int kind;
        const char* line; // expected log line, or null for none
    } cases[] = {
        {62, 5, "Error: The cur scene is not the main scene!!!"},
        {891, 4, "Error: The cur scene is not the main scene!!!"},
        {506, 1, "Error: The cur scene is not the main scene!!!"},
        {51, 5, "Error: The cur scene is not the main scene!!!"},
        {51, 6, nullptr},
        {62, 3, nullptr},
        {24, 3, "Error: The cur scene is not the Pve scene!!!"},
        {24, 5, nullptr},
        {93, 5, nullptr}, // the achievements reply is not one of the checked city replies
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.msgid) + " in kind " + std::to_string(c.kind));
        // The scene is put up before the capture starts, so the captured text covers the delivery
        // and not the building of the scene.
        runSceneOfKind(c.kind);
        manager()->SetWaitNetLayer(true);
        engine::Log::startCapture();
        deliver(errorBody(c.msgid, 0));
        const std::string log = engine::Log::stopCapture();
        // Rows without a line look for the common start of both errors, so neither the main scene
        // line nor the Pve line may appear.
        if (c.line)
            EXPECT_NE(log.find(c.line), std::string::npos) << log;
        else
            EXPECT_EQ(log.find("Error: The cur scene"), std::string::npos) << log;
        // A mismatch must not leave the player behind the overlay or the message at the head of
        // the queue, so both are checked in each row.
        EXPECT_FALSE(waitShown());
        EXPECT_EQ(queued(), 0u);
    }
}

// The rows pair a message with a scene kind that mostly has no use for it, so what is seen is the
// overlay rule and not the work of a screen. A reply the player waits for takes the overlay down
// even when it has no other effect; a push does not, since it may arrive while another request is
// still open.
TEST_F(SessionTest, RoutedMessagesHideTheWaitOverlayWhereTheCatalogueSaysSo)
{
    connect();
    const struct {
        std::string body;
        int kind;
        bool hides;
    } cases[] = {
        {errorBody(12, 0), 3, true},   // an answer reply while the city is shown: no effect, but the wait goes
        {errorBody(35, 0), 1, true},   // a duel question outside the duel
        {errorBody(93, 0), 5, true},   // achievements outside the city
        {errorBody(122, 0), 3, true},  // a payment order without its screen
        {errorBody(168, 0), 5, true},  // a city reply on the stage, after the scene check's log line
        {errorBody(507, 0), 3, true},  // the message box's system page without the box
        {errorBody(504, 0), 3, true},  // a new-message push without "count" counts as 507
        {"{\"msgid\":504,\"count\":2}", 3, false},
        {errorBody(4, 0), 3, false},   // pushes that only fill state leave the overlay alone
        {errorBody(46, 0), 6, false},
        {errorBody(112, 0), 6, false},
        {errorBody(501, 0), 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body + " in kind " + std::to_string(c.kind));
        runSceneOfKind(c.kind);
        manager()->SetWaitNetLayer(true);
        deliver(c.body);
        EXPECT_EQ(waitShown(), !c.hides);
        EXPECT_EQ(queued(), 0u);
    }
    // The last row leaves the overlay up, so it is taken down before the test ends.
    manager()->SetWaitNetLayer(false);
}

// A gateway body has no msgid; its address is stored and the body then goes on to the check of its
// result. A missing result and a 0 both pass, and a 5 opens the dialog although the address was
// taken. The failing row has to come last, because nothing removes its dialog between the cases.
TEST_F(SessionTest, AGatewayBodyGoesOnThroughTheErrorHandling)
{
    connect();
    runSceneOfKind(3);
    const struct {
        const char* body;
        int dialogs;
    } cases[] = {
        {"{\"url\":\"127.0.0.9\",\"port\":4321}", 0},
        {"{\"url\":\"127.0.0.9\",\"port\":4321,\"result\":0}", 0},
        {"{\"url\":\"127.0.0.9\",\"port\":4321,\"result\":5}", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        deliver(c.body);
        EXPECT_EQ(JsonDataManager::shardJDManager()->getsLoginUrl(), "127.0.0.9");
        EXPECT_EQ(dialogCount(), c.dialogs);
        EXPECT_EQ(queued(), 0u);
    }
}

TEST_F(SessionTest, TwoMessagesInOneWriteAreDispatchedInTwoSteps)
{
    connect();
    // Both frames go out in one write, so they may reach the client in one read and must still be
    // taken apart by their headers.
    ASSERT_TRUE(peer.write(testsupport::frame("{\"msgid\":501,\"news\":[{\"text\":\"a\"}]}") +
                           testsupport::frame("{\"msgid\":501,\"news\":[{\"text\":\"b\"}]}")));
    // Both messages must be in the queue before the first dispatch, or a count of 1 after it would
    // not show that only one was taken.
    ASSERT_TRUE(waitQueued(2));
    session()->RecvNetMessage();
    EXPECT_EQ(manager()->getsNormalNews(), "a");
    EXPECT_EQ(queued(), 1u);
    // The second news replaces the first, so the text is "b" and not both joined.
    session()->RecvNetMessage();
    EXPECT_EQ(manager()->getsNormalNews(), "b");
    EXPECT_EQ(queued(), 0u);
}

// RecvNetMessage is not called by hand here: the started pump has to do it from the frame step,
// and the queue shrinks 2, 1, 0.
TEST_F(SessionTest, ThePumpTakesOneMessagePerFrame)
{
    connect();
    game()->StartLoadingNetWork();
    std::string burst;
    for (int i = 0; i < 3; ++i)
        burst += testsupport::frame("{\"msgid\":30008}");
    ASSERT_TRUE(peer.write(burst));
    ASSERT_TRUE(waitQueued(3));
    for (size_t left : {2u, 1u, 0u}) {
        step();
        EXPECT_EQ(queued(), left);
    }
}

// The bodies fail in different ways: no text, broken JSON, JSON that is not an object, an unknown
// msgid, no msgid, and a known msgid with nothing else in it. Each must still leave the queue, or
// it would block the messages behind it, and none may leave a stored body for a scene to find.
TEST_F(SessionTest, EmptyMalformedAndUnknownBodiesAreDroppedWithoutEffect)
{
    connect();
    const std::string bodies[] = {"", "{nope", "[1,2]", "\"text\"", "{\"msgid\":777}", "{}", "{\"msgid\":12}"};
    for (const std::string& body : bodies) {
        SCOPED_TRACE(body);
        deliver(body);
        EXPECT_EQ(queued(), 0u);
        EXPECT_EQ(dialogCount(), 0);
        EXPECT_EQ(manager()->GetJsonDataCount(), 0u);
    }
    // A frame "0000" yields an empty command, which goes too.
    ASSERT_TRUE(peer.write("0000"));
    ASSERT_TRUE(waitQueued(1));
    session()->RecvNetMessage();
    EXPECT_EQ(queued(), 0u);
    EXPECT_EQ(dialogCount(), 0);
}

// The port is sent as text here and as a number in the other gateway test, and must be understood
// in both forms. The socket pointer is compared to show that the running connection is not
// replaced.
TEST_F(SessionTest, AGatewayBodyOutsideTheLoginSceneOnlyChangesTheAddress)
{
    connect();
    runSceneOfKind(3);
    CClientSocket* before = session()->getpClientSocket();
    deliver("{\"url\":\"127.0.0.9\",\"port\":\"4321\"}");
    EXPECT_EQ(JsonDataManager::shardJDManager()->getsLoginUrl(), "127.0.0.9");
    EXPECT_EQ(JsonDataManager::shardJDManager()->getnLoginPort(), 4321);
    EXPECT_EQ(session()->getpClientSocket(), before);
}

TEST_F(SessionTest, StoreListCountsTheLeadingUnlockedStoresAndAsksForTheCity)
{
    connect();
    int cities = 0;
    countCityBuilds(cities);
    // Counting stops at the first locked store, so "uulu" gives 2 although three are unlocked. The
    // result is never below 1: an empty list and a list that starts locked both give 1.
    const struct {
        const char* locks; // one character per store: 'u' unlocked, 'l' locked
        int shopLock;
    } cases[] = {{"", 1}, {"l", 1}, {"u", 1}, {"uu", 2}, {"uuul", 3}, {"uulu", 2}, {"uuuuuu", 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locks);
        Json::Value body(Json::objectValue);
        body["msgid"] = 6;
        body["stores"] = Json::Value(Json::arrayValue);
        for (const char* p = c.locks; *p; ++p) {
            Json::Value store(Json::objectValue);
            // The lock is sent as text, "1" or "0", and not as a number or a boolean.
            store["Locked"] = *p == 'l' ? "1" : "0";
            store["Caption"] = "store";
            store["ID"] = "S";
            store["No"] = int(p - c.locks) + 1;
            body["stores"].append(store);
        }
        // The city counter runs on through all cases, so each list is compared with the value
        // before it and must ask for exactly one build.
        const int before = cities;
        deliver(body);
        EXPECT_EQ(manager()->getnShopLock(), c.shopLock);
        // Locked stores are kept as well: "uulu" stores four entries while the shop lock is 2.
        EXPECT_EQ(manager()->GetStoreDataNum(), int(std::strlen(c.locks)));
        EXPECT_EQ(cities, before + 1);
        EXPECT_EQ(manager()->GetRunningSceneKind(), 3);
    }
}

// The two wealth names change places between the wire and the client: "jetton" 500 ends up in
// getMoneys and "moneys" 30 in getJetton. Anyone who makes the names agree on one side only would
// swap the player's two balances.
TEST_F(SessionTest, WealthCrossesTheWireNamesAndReachesTheLabels)
{
    connect();
    CLPlayerManager::shardPlayerManager()->setpUserInfo(new UserInfo());
    KindLayer* shelves = runSceneOfKind(CLScene_ShelfScene);
    deliver("{\"msgid\":119,\"jetton\":500,\"moneys\":\"30\"}");
    UserInfo* user = CLPlayerManager::shardPlayerManager()->getpUserInfo();
    EXPECT_EQ(user->getMoneys(), 500);
    EXPECT_EQ(user->getJetton(), 30);
    EXPECT_EQ(shelves->receivedIds(), std::vector<int>{CMD_WEALTH_REPLY});
    // On the stage the layer gets no message, so the forwarding depends on the kind of the running
    // scene.
    KindLayer* stage = runSceneOfKind(CLScene_PveScene);
    deliver("{\"msgid\":119,\"jetton\":1,\"moneys\":2}");
    EXPECT_TRUE(stage->received.empty());
}

// Each block delivers one kind of message and reads back the state it fills. The blocks share one
// manager, so some depend on earlier ones, as the achievement map does.
TEST_F(SessionTest, CatalogueRowsFillTheSceneManagerState)
{
    connect();
    CLPlayerManager::shardPlayerManager()->setpUserInfo(new UserInfo());
    // Numbers of 0 mean no entry: card2 is skipped and the card map keeps size 1. A number sent as
    // text, like prop1, is read too, and each map holds the number under itself.
    deliver("{\"msgid\":40,\"card1\":7,\"card2\":0,\"prop1\":\"3\",\"role\":52}");
    EXPECT_EQ(manager()->FindUcardStatusMap(7), 7);
    EXPECT_EQ(manager()->getmUcardStatusMap().size(), 1u);
    EXPECT_EQ(manager()->FindUpropStatusMap(3), 3);
    EXPECT_EQ(manager()->FindUroleStatusMap(52), 52);

    deliver("{\"msgid\":49,\"ucard\":[{\"No\":1,\"Number\":\"2\"},{\"No\":4,\"Number\":\"1\"}],\"uprop\":[{\"No\":9,"
            "\"Number\":\"5\"}],\"urole\":[]}");
    // These are the lengths of the lists and not sums of "Number": the cards have 2 and 1 of a
    // kind, yet the count is 2, not 3.
    EXPECT_EQ(manager()->GetUcardNum(), 2);
    EXPECT_EQ(manager()->GetUpropNum(), 1);
    EXPECT_EQ(manager()->GetUroleNum(), 0);

    // A room is added first, so that the 0 after message 93 shows the list was emptied.
    manager()->AddPvpRoomInfoToList(std::make_unique<PvpRoomInfo>());
    deliver("{\"msgid\":93}");
    EXPECT_EQ(manager()->GetPvpRoomNum(), 0);

    // What counts is whether "direct" is there and not its value: without it the state is 0, and
    // with "direct":0 it is 1.
    deliver("{\"msgid\":55}");
    EXPECT_EQ(manager()->getnDirect(), 0);
    deliver("{\"msgid\":55,\"direct\":0}");
    EXPECT_EQ(manager()->getnDirect(), 1);

    deliver("{\"msgid\":58,\"username\":\"bee\",\"mphone\":\"123\",\"memail\":\"a@b\"}");
    UserInfo* user = CLPlayerManager::shardPlayerManager()->getpUserInfo();
    EXPECT_EQ(user->getsUsername(), "bee");
    EXPECT_EQ(user->getsPhone(), "123");
    EXPECT_EQ(user->getsEmail(), "a@b");

    deliver("{\"msgid\":60,\"gift\":1}");
    ASSERT_NE(manager()->GetJsonDataFromMsgID(60), nullptr);
    EXPECT_EQ((*manager()->GetJsonDataFromMsgID(60))["gift"].asInt(), 1);

    // The first number of a prize row is its stamp number, so index 1 gives 7.
    deliver("{\"msgid\":82,\"openflg\":0,\"prize\":[[1,2,3,4,5,6],[7,8,9,10,11,12]]}");
    EXPECT_EQ(manager()->getnOpenflg(), 0);
    ASSERT_EQ(manager()->GetPrizeNum(), 2);
    EXPECT_EQ(manager()->GetPrizeInfoFromIndex(1)->getnStampNo(), 7);
    // A second prize message replaces the list and does not add to it, and a missing "openflg" is
    // read as 1.
    deliver("{\"msgid\":82,\"prize\":[]}");
    EXPECT_EQ(manager()->getnOpenflg(), 1);
    EXPECT_EQ(manager()->GetPrizeNum(), 0);

    // The 9 is set beforehand to show that a reply without that number leaves the old one in place
    // and changes only the flag.
    manager()->setnExcnum(9);
    deliver("{\"msgid\":84,\"excflg\":2}");
    EXPECT_EQ(manager()->getnExcnum(), 9);
    EXPECT_EQ(manager()->getnExcflg(), 2);

    // The 0 is skipped, and 5 and 6 enter the map with value 0. Message 98 then works on the same
    // map: its "nogetno" turns 6 to 1 and adds 8 with 1, while 5 keeps its 0. The order of the two
    // messages therefore matters.
    deliver("{\"msgid\":94,\"achno\":[0,5,6]}");
    EXPECT_EQ(manager()->getmAchieveMap(), (std::map<int, int>{{5, 0}, {6, 0}}));
    deliver("{\"msgid\":98,\"achno\":[4,4,7,9],\"nogetno\":[6,8]}");
    EXPECT_EQ(manager()->getvUserAchiList(), (std::vector<int>{4, 7}));
    EXPECT_EQ(manager()->getmAchieveMap(), (std::map<int, int>{{5, 0}, {6, 1}, {8, 1}}));

    deliver("{\"msgid\":104,\"newno\":33}");
    EXPECT_EQ(manager()->getnSuccCardNo(), 33);

    deliver("{\"msgid\":112,\"index\":2,\"role\":52,\"me\":1}");
    EXPECT_EQ(manager()->getnPvpRoleIndex(), 2);
    EXPECT_EQ(manager()->getnPvpRoleId(), 52);
    EXPECT_EQ(manager()->getnPvpRoleMe(), 1);

    deliver("{\"msgid\":501,\"news\":[{\"text\":\"one\"},{\"text\":\"\"},{\"text\":\"two\"}]}");
    EXPECT_EQ(manager()->getsNormalNews(), "one        two");

    deliver("{\"msgid\":502,\"frequency\":3,\"bindex\":0,\"text\":\"hello\",\"username\":\"u\"}");
    ASSERT_EQ(manager()->GetMessageNum(), 1);
    EXPECT_EQ(manager()->GetMessageInfoFromIndex(0)->getsMessageInfo(), "hello");
}

// Outside the city a push with a count above 0 only sets a flag, and the layer on screen is told
// nothing; a count of 0 or none leaves the flag alone. In the city the message goes to the layer
// itself. The flag is still set from before at that point, so the last check looks only at what
// the city received.
TEST_F(SessionTest, NewMessagePushMarksTheCityOrSetsTheFlag)
{
    connect();
    KindLayer* shelves = runSceneOfKind(CLScene_ShelfScene);
    deliver("{\"msgid\":504,\"count\":0}");
    EXPECT_FALSE(manager()->getbNewMessage());
    deliver("{\"msgid\":504}");
    EXPECT_FALSE(manager()->getbNewMessage());
    deliver("{\"msgid\":504,\"count\":2}");
    EXPECT_TRUE(manager()->getbNewMessage());
    EXPECT_TRUE(shelves->received.empty());
    KindLayer* city = runSceneOfKind(CLScene_MainScene);
    deliver("{\"msgid\":504,\"count\":1}");
    EXPECT_EQ(city->receivedIds(), std::vector<int>{CMD_NEWMESSAGE_SEND});
}

TEST_F(SessionTest, TheRoutingTableHandlesTheSessionRowsAndKnowsReply891)
{
    const std::map<int, CLNetWorkManager::Route>& routes = CLNetWorkManager::GetRoutes();
    for (int msgid : {2, 4, 6, 40, 49, 55, 58, 60, 82, 84, 94, 98, 102, 104, 112, 119, 501, 502, 504, 30008}) {
        SCOPED_TRACE(msgid);
        // The row is asserted before it is read, because at() throws on a missing key and would
        // hide which msgid is absent.
        ASSERT_EQ(routes.count(msgid), 1u);
        EXPECT_NE(routes.at(msgid).handler, nullptr);
    }
    // The reply to request 89 is 891, not 90 (90 is a request of its own).
    ASSERT_EQ(routes.count(891), 1u);
    EXPECT_STREQ(routes.at(891).name, "CMD_SENDPHONE_REPLY");
    EXPECT_STREQ(routes.at(90).name, "CMD_SENDCHECKCODE");
}
