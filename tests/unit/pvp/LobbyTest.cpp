// The PvP lobby: the hall buttons and their hall numbers, closed halls, a hall's rooms sliding in
// and out, joining a room, the function and "+" buttons, and the way in from the city and back.
#include "PvpFixture.h"

#include "app/UserInfoSprite.h"

using namespace pvptest;

namespace {

// The hall buttons as the lobby must lay them out: place (percent of the screen), tag, z, touch
// priority and the hall number the button asks for.
struct ExpectedHall {
    float x;
    float y;
    int tag;
    int z;
    int priority;
    int hallNo;
};
// The row index is the button index, and tags run from 100 in the same order, but hall numbers do
// not: button 1 asks for hall 3 and button 2 for hall 2. The fifth button, in the middle, has its
// own z and priority.
constexpr ExpectedHall kHalls[] = {
    {25.312f, 69.894f, 100, 2, -10000, 1},
    {74.562f, 69.894f, 101, 2, -10000, 3},
    {27.343f, 37.524f, 102, 2, -10000, 2},
    {72.968f, 37.524f, 103, 2, -10000, 4},
    {49.687f, 54.709f, 104, 1, -9999, 5},
};

// These tests run once for each frame that frames() gives, so places are written in percent and
// turned into points for the current screen.
class LobbyScreen : public PvpScreenTest {};

TEST_P(LobbyScreen, HallButtonsStandAtTheirPlacesAndAskForTheirHalls)
{
    ASSERT_NE(enterLobby(), nullptr);
    CLPvpReady* ready = lobby();
    ASSERT_NE(ready, nullptr);
    for (int i = 0; i < 5; ++i) {
        const ExpectedHall& h = kHalls[i];
        SCOPED_TRACE("hall button " + std::to_string(i));
        Button* button = ready->getHallButton(i);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getTag(), h.tag);
        EXPECT_EQ(button->getLocalZOrder(), h.z);
        EXPECT_EQ(button->nPriority, h.priority);
        EXPECT_EQ(ready->getChildByTag(h.tag), button);
        const engine::Vec2 at = percent(h.x, h.y);
        EXPECT_NEAR(button->getPositionX(), at.x, 0.01f);
        EXPECT_NEAR(button->getPositionY(), at.y, 0.01f);
        EXPECT_FALSE(ready->isHallClosed(i));

        // Emptying the record before each tap makes the count of request 31 belong to this button
        // alone.
        sent.clear();
        tapButton(button);
        const std::vector<Json::Value> asked = sentOf(31);
        ASSERT_EQ(asked.size(), 1u);
        // The hall number must come from the table and not from the index; for i = 1 the request
        // carries 3.
        EXPECT_EQ(asked[0]["no"].asInt(), h.hallNo);
        EXPECT_TRUE(waitShown());
        answered();
    }
}

TEST_P(LobbyScreen, FunctionButtonsAndBalancesStandWhereTheScreenSays)
{
    ASSERT_NE(enterLobby(), nullptr);
    CLPvpReady* ready = lobby();
    const struct {
        int tag;
        float x;
        float y;
    } buttons[] = {{10, 11.718f, 8.02f}, {11, 27.656f, 8.02f}, {12, 43.593f, 7.916f}, {13, 81.718f, 7.968f}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.tag);
        // Function buttons are looked up by tag, unlike hall buttons, which go by index from 0.
        Button* button = ready->getFunctionButton(b.tag);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->nPriority, -10000);
        EXPECT_NEAR(button->getPositionX(), percent(b.x, b.y).x, 0.01f);
        EXPECT_NEAR(button->getPositionY(), percent(b.x, b.y).y, 0.01f);
    }
    ASSERT_NE(ready->getpMoneyFont(), nullptr);
    ASSERT_NE(ready->getpCardFont(), nullptr);
    // On the user object the money label follows getMoneys() and the card label getJetton(), which
    // is the other way round from the key names in the message below.
    EXPECT_EQ(ready->getpMoneyFont()->getString(), std::to_string(user()->getMoneys()));
    EXPECT_EQ(ready->getpCardFont()->getString(), std::to_string(user()->getJetton()));
    // A money push shows at once ("jetton" is the money, "moneys" the cards).
    Json::Value wealth(Json::objectValue);
    wealth["msgid"] = 119;
    wealth["result"] = 0;
    wealth["jetton"] = 777;
    wealth["moneys"] = 12;
    deliver(wealth);
    EXPECT_EQ(ready->getpMoneyFont()->getString(), "777");
    EXPECT_EQ(ready->getpCardFont()->getString(), "12");
}

TEST_P(LobbyScreen, AHallsRoomsSlideInAndTheBackButtonTakesThemAway)
{
    ASSERT_NE(enterLobby(), nullptr);
    CLPvpReady* ready = lobby();
    const float width = director().getWinSize().width;
    // This is a reply for hall 3 with rooms 31 and 32. Its goods are checked as the front of the
    // manager's list, with 0 in the place after the last one.
    deliver(rooms(3, 31, 32));
    ASSERT_TRUE(ready->hasRoomButtons());
    EXPECT_EQ(manager()->getnGoodsList()[0], 3);
    EXPECT_EQ(manager()->getnGoodsList()[1], 4);
    EXPECT_EQ(manager()->getnGoodsList()[2], 0);
    // The rooms slide in over time, so the places below are right only once the slide has run its
    // course.
    advance(0.35f);
    const struct {
        float x;
        float y;
    } roomAt[] = {{31.953f, 60.05f}, {68.04f, 38.489f}};
    for (int k = 0; k < 2; ++k) {
        Button* room = ready->getRoomButton(k);
        ASSERT_NE(room, nullptr);
        EXPECT_NEAR(room->getPositionX(), percent(roomAt[k].x, roomAt[k].y).x, 0.01f);
        EXPECT_NEAR(room->getPositionY(), percent(roomAt[k].x, roomAt[k].y).y, 0.01f);
        EXPECT_EQ(ready->getRoomNo(k), 31 + k);
    }
    ASSERT_NE(ready->getBackButton(), nullptr);
    EXPECT_EQ(ready->getBackButton()->getTag(), 321);
    EXPECT_NEAR(ready->getBackButton()->getPositionX(), percent(14, 80).x, 0.01f);
    // The halls and the function buttons are one screen width to the left.
    EXPECT_NEAR(ready->getHallButton(0)->getPositionX(), percent(kHalls[0].x, 0).x - width, 0.01f);
    EXPECT_NEAR(ready->getFunctionButton(13)->getPositionX(), percent(81.718f, 0).x - width, 0.01f);

    tapButton(ready->getBackButton());
    // The back button is gone as soon as it is pressed, but the rooms are checked only after the
    // slide out has had its time. The halls and function buttons must then be back at the x they
    // started from.
    EXPECT_EQ(ready->getBackButton(), nullptr);
    advance(0.35f);
    EXPECT_FALSE(ready->hasRoomButtons());
    EXPECT_NEAR(ready->getHallButton(0)->getPositionX(), percent(kHalls[0].x, 0).x, 0.01f);
    EXPECT_NEAR(ready->getFunctionButton(13)->getPositionX(), percent(81.718f, 0).x, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Frames, LobbyScreen, ::testing::ValuesIn(frames()), frameName);

// The tests on this fixture are about behaviour and not layout, so they run once and not for every
// frame.
class Lobby : public PvpTest {};

TEST_F(Lobby, ClosedHallsAreGreySilentAndOnlyShowATip)
{
    // A hall is closed when its num is 0 or less, or when the list ends before it. The first list
    // closes buttons 1 and 2; the second has two entries, so buttons 2, 3 and 4 are closed.
    const struct {
        const char* name;
        Json::Value halls;
    } cases[] = {
        {"num 0 and -1", hallList({3, 0, -1, 2, 1})},
        {"a short list", hallList({3, 1})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(enterLobby(c.halls), nullptr);
        CLPvpReady* ready = lobby();
        const Json::Value& halls = c.halls["halls"];
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            // The list is read by button index, not by the hall number the button asks for: entry
            // 1 governs button 1, although that button requests hall 3.
            const bool closed = i >= static_cast<int>(halls.size()) || halls[i]["num"].asInt() <= 0;
            Button* button = ready->getHallButton(i);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(ready->isHallClosed(i), closed);
            EXPECT_EQ(button->getIsCanTouch(), !closed);
            // Comparing the result with closed tests both directions: closed buttons must be grey,
            // and open ones must not be.
            EXPECT_EQ(button->getBaseSprite()->getColor() == engine::Color3B(100, 100, 100), closed);
            sent.clear();
            // Tips pile up over the loop, so a closed hall is checked by one more tip than before
            // its own tap.
            const size_t tipsBefore = tips().size();
            tapButton(button);
            EXPECT_EQ(sentOf(31).size(), closed ? 0u : 1u);
            const std::vector<std::string> shown = tips();
            if (closed) {
                ASSERT_EQ(shown.size(), tipsBefore + 1);
                EXPECT_EQ(shown.back(), "今天的货没了哦,再等下次吧~~");
            }
            answered();
        }
    }
}

TEST_F(Lobby, WhileRoomsShowHallAndFunctionButtonsDoNothingAndAnotherRoomsReplyChangesNothing)
{
    ASSERT_NE(enterLobby(), nullptr);
    CLPvpReady* ready = lobby();
    deliver(rooms(1, 11, 12));
    advance(0.35f);
    Button* firstRoom = ready->getRoomButton(0);
    sent.clear();
    // Pressed where they now are, off the screen to the left: ignored.
    ready->menuCallBackButton(ready->getHallButton(2));
    ready->menuCallBackButton(ready->getFunctionButton(11));
    ready->menuCallBackButton(ready->getFunctionButton(12));
    EXPECT_TRUE(sent.empty());
    // Function button 12 opens a panel as the centre node when the halls are showing, so an empty
    // centre node shows that its press was dropped too.
    EXPECT_EQ(ready->getpCenterNode(), nullptr);

    Json::Value other = rooms(4, 41, 42);
    other["gdsno"] = Json::Value(Json::arrayValue);
    // Goods 1 to 70 are ten more than the list takes. The first 60 are kept in order, so place 0
    // holds 1 and place 59 holds 60.
    for (int g = 1; g <= 70; ++g)
        other["gdsno"].append(g);
    deliver(other);
    // The same pointer as before means that hall 1's buttons were neither rebuilt nor replaced by
    // hall 4's.
    EXPECT_EQ(ready->getRoomButton(0), firstRoom);
    EXPECT_EQ(ready->getRoomNo(0), 11);
    // The goods list is replaced all the same, and holds no more than 60.
    EXPECT_EQ(manager()->getnGoodsList()[0], 1);
    EXPECT_EQ(manager()->getnGoodsList()[59], 60);
}

TEST_F(Lobby, ARoomsReplyForAnUnknownHallOpensNothing)
{
    ASSERT_NE(enterLobby(), nullptr);
    // The capture has to start before the delivery, because the line naming the unknown hall is
    // logged while the reply is handled.
    engine::Log::startCapture();
    deliver(rooms(9));
    const std::string log = engine::Log::stopCapture();
    EXPECT_FALSE(lobby()->hasRoomButtons());
    EXPECT_EQ(lobby()->getBackButton(), nullptr);
    EXPECT_NE(log.find("hall 9"), std::string::npos);
}

TEST_F(Lobby, PressingARoomJoinsItAndTheWaitingLayerIsMadeOnce)
{
    ASSERT_NE(enterLobby(), nullptr);
    CLPvpReady* ready = lobby();
    deliver(rooms(2, 21, 22));
    advance(0.35f);
    sent.clear();
    // Button 1 stands for room 22, the second number in the reply. The request and nChooseRoomNo
    // carry the room number, while nRoomIndex keeps the button's index, 1.
    tapButton(ready->getRoomButton(1));
    CLPvpWaitRivalLayer* waiting = ready->getpWaitingLayer();
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(ready->getChildByTag(3004), waiting);
    EXPECT_EQ(waiting->getLocalZOrder(), 10);
    // Twice in a row (the waiting layer now takes every touch, so by hand): two requests, one layer.
    ready->menuCallBackButton(ready->getRoomButton(1));
    EXPECT_EQ(ready->getpWaitingLayer(), waiting);
    const std::vector<Json::Value> joins = sentOf(33);
    ASSERT_EQ(joins.size(), 2u);
    EXPECT_EQ(joins[0]["rno"].asInt(), 22);
    EXPECT_EQ(manager()->getnChooseRoomNo(), 22);
    EXPECT_EQ(ready->getnRoomIndex(), 1);
    EXPECT_TRUE(waitShown());
}

TEST_F(Lobby, FunctionButtonsDoWhatTheirTagsSay)
{
    ASSERT_NE(enterLobby(), nullptr);
    CLPvpReady* ready = lobby();
    sent.clear();

    tapButton(ready->getFunctionButton(10));
    ASSERT_FALSE(tips().empty());
    EXPECT_EQ(tips().back(), "团战暂未开放，敬请期待！");
    // The team fight button answers with a tip only, and no request may leave.
    EXPECT_TRUE(sent.empty());

    tapButton(ready->getFunctionButton(11));
    EXPECT_EQ(sentOf(50).size(), 1u);
    EXPECT_TRUE(waitShown());
    answered();

    // This button both sends request 48 and puts up the panel, without waiting for a reply. The
    // panel is a child of the lobby under tag 15 and is also held as the centre node, with
    // bIsOpenPvpSetting set.
    tapButton(ready->getFunctionButton(12));
    answered();
    EXPECT_EQ(sentOf(48).size(), 1u);
    auto* panel = dynamic_cast<FightBackPackLayer*>(ready->getChildByTag(15));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(ready->getpCenterNode(), panel);
    EXPECT_TRUE(ready->getbIsOpenPvpSetting());
    EXPECT_EQ(panel->getLocalZOrder(), 10);
    EXPECT_EQ(panel->getPosition(), percent(50, 50));

    // Any press closes the panel first: the exit closes it (the loadout goes) and leaves.
    sent.clear();
    tapButton(ready->getFunctionButton(13));
    EXPECT_EQ(ready->getChildByTag(15), nullptr);
    // Request 39 goes out because closing the panel sends the loadout; the exit's own work is the
    // stored scene change checked next.
    EXPECT_EQ(sentOf(39).size(), 1u);
    EXPECT_TRUE(manager()->hasSceneChangeFun());
}

TEST_F(Lobby, ThePlusButtonsAskForTheShopsCurrencyPageUnlessTheShopIsOpen)
{
    ASSERT_NE(enterLobby(), nullptr);
    CLPvpReady* ready = lobby();
    std::vector<Button*> pluses;
    // The plus buttons sit two levels down, inside the bars under child 1000, with tag 0 or 1. A
    // bar without such a child gives null and is passed over, and the count below guards against
    // finding too few or too many.
    for (engine::Node* bar : ready->getChildByTag(1000)->getChildren())
        for (int tag : {0, 1})
            if (auto* plus = bar->getChildByTag<Button>(tag))
                pluses.push_back(plus);
    ASSERT_EQ(pluses.size(), 2u);
    for (Button* plus : pluses) {
        sent.clear();
        // Resetting the page to 0 before each tap proves that this very press set it to 2.
        manager()->setnSelectShop(0);
        EXPECT_EQ(plus->nPriority, -10000);
        tapButton(plus);
        EXPECT_EQ(sentOf(105).size(), 1u);
        EXPECT_EQ(manager()->getnSelectShop(), 2);
        answered();
    }
    // An empty node under tag 1002 in the running scene is enough to count as an open shop, so the
    // button must go by the tag and not by the node's type.
    manager()->getpRunningScene()->addChild(engine::Node::create(), 10, 1002);
    sent.clear();
    tapButton(pluses[0]);
    EXPECT_TRUE(sentOf(105).empty());
}

TEST_F(Lobby, BuildingTheLobbyAnnouncesItAndAsksForTheItemsAMomentLater)
{
    // The scene is built by hand so that the test controls the clock: step(0) brings the lobby up
    // with no time passed, when 47 has been sent but 101 has not. Request 101 follows within the
    // next 0.25 seconds.
    manager()->ChangeScene(CLPvpSceneLayer::create());
    step(0);
    ASSERT_NE(lobby(), nullptr);
    EXPECT_TRUE(waitShown());
    EXPECT_EQ(sentOf(47).size(), 1u);
    EXPECT_EQ(sentOf(47)[0].size(), 1u); // {"msgid": 47} and nothing else
    EXPECT_TRUE(sentOf(101).empty());
    advance(0.25f);
    EXPECT_EQ(sentOf(101).size(), 1u);
    // The head button does nothing outside the city.
    UserInfoSprite* panel = nullptr;
    // The panel is found by its type among the children of node 1000. Its handler is then called
    // directly, and no personal info node may appear in the running scene.
    for (engine::Node* child : lobby()->getChildByTag(1000)->getChildren())
        if (auto* p = dynamic_cast<UserInfoSprite*>(child))
            panel = p;
    ASSERT_NE(panel, nullptr);
    panel->onHeadBtnPress(nullptr);
    EXPECT_EQ(manager()->getpRunningScene()->getChildByTag(UserInfoSprite::kPersonalInfoTag), nullptr);
}

// ---------------------------------------------------------------- the way in

TEST_F(Lobby, TheHallListOpensTheSceneOnceThePicturesAreLoaded)
{
    // The city is running and asked for the hall list, to build the PvP scene when the pictures are in.
    ASSERT_TRUE(manager()->ChangeToNewScene(CLScene_MainScene));
    step(0);
    // The function given here is only stored. It runs when the scene change is carried out, after
    // the hall list has arrived and the pictures are loaded.
    manager()->BeginNetToChangeScene(engine::Node::create(),
                                     [] { CLSceneManager::sharedSceneManager()->ChangeToNewScene(CLScene_PvpScene); });
    deliver(hallList({2, 0, 2, 2, 2}));
    // The pictures are loading; meanwhile the list waits in the reply store and the city stays.
    CLLoadImageManager* pictures = CLLoadImageManager::shardLIManager();
    EXPECT_TRUE(pictures->isLoading());
    // The loader is marked with 302, the number under which the hall list waits in the reply
    // store. The next test sets this mark itself to stand for pictures already loaded.
    EXPECT_EQ(pictures->getnCurNetMsgId(), 302);
    EXPECT_NE(manager()->GetJsonDataFromMsgID(302), nullptr);
    EXPECT_EQ(manager()->GetRunningSceneKind(), CLScene_MainScene);
    // Loaded: the new lobby takes the kept list.
    manager()->CallSceneChangeFun();
    ASSERT_NE(lobby(), nullptr);
    EXPECT_EQ(manager()->GetJsonDataFromMsgID(302), nullptr);
    EXPECT_TRUE(lobby()->isHallClosed(1));
    EXPECT_FALSE(lobby()->isHallClosed(0));

    // A second hall list only renews the halls: no preload, no new scene.
    CLPvpSceneLayer* scene = pvpScene();
    Button* first = lobby()->getHallButton(0);
    // This list reverses the first one for two halls: button 0 closes and button 1 opens. Scene
    // and button are compared by pointer to show that the lobby was updated in place.
    deliver(hallList({0, 2, 2, 2, 2}));
    step();
    EXPECT_EQ(pvpScene(), scene);
    EXPECT_EQ(lobby()->getHallButton(0), first);
    EXPECT_TRUE(lobby()->isHallClosed(0));
    EXPECT_FALSE(lobby()->isHallClosed(1));
}

TEST_F(Lobby, WithThePicturesThereTheHallListOpensTheSceneAtOnce)
{
    ASSERT_TRUE(manager()->ChangeToNewScene(CLScene_MainScene));
    step(0);
    CLLoadImageManager::shardLIManager()->setnCurNetMsgId(302);
    manager()->BeginNetToChangeScene(engine::Node::create(),
                                     [] { CLSceneManager::sharedSceneManager()->ChangeToNewScene(CLScene_PvpScene); });
    // With the mark already at 302 the delivery itself opens the lobby, so there is no
    // CallSceneChangeFun() here. The last num is 0, which closes button 4.
    deliver(hallList({2, 2, 2, 2, 0}));
    ASSERT_NE(lobby(), nullptr);
    EXPECT_TRUE(lobby()->isHallClosed(4));
    EXPECT_EQ(manager()->GetJsonDataFromMsgID(302), nullptr);
}

TEST_F(Lobby, TheCitysSkyBuildingAsksForTheHallListAndTheExitLeadsBack)
{
    manager()->setnewbie(1); // no gift bag over the city
    ASSERT_TRUE(manager()->ChangeToNewScene(CLScene_MainScene));
    step(0);
    answered();
    engine::Node* sky = manager()->getpRunningScene()->getChildByTag(4519);
    ASSERT_NE(sky, nullptr);
    sent.clear();
    // The building is a plain node in the city scene, so it is tapped at its world position. The
    // tap sends request 301 and stores the scene change for when the list comes.
    tap(worldOf(sky));
    ASSERT_EQ(sentOf(301).size(), 1u);
    EXPECT_TRUE(manager()->hasSceneChangeFun());
    deliver(hallList());
    manager()->CallSceneChangeFun(); // the pictures are in
    ASSERT_NE(lobby(), nullptr);
    EXPECT_NE(lobby()->getHallButton(4), nullptr);
    // This lets the lobby's delayed request for the items go out, so that it is answered before
    // the exit is pressed.
    advance(0.25f);
    answered();

    // The exit preloads the city's pictures, then the city comes back.
    tapButton(lobby()->getFunctionButton(13));
    EXPECT_EQ(CLLoadImageManager::shardLIManager()->getnCurNetMsgId(), 2);
    // The exit only starts the preload, marked 2 for the city, and the PvP scene keeps running.
    // The change happens when the stored function is called and a step has passed.
    EXPECT_EQ(manager()->GetRunningSceneKind(), CLScene_PvpScene);
    manager()->CallSceneChangeFun();
    step();
    EXPECT_EQ(manager()->GetRunningSceneKind(), CLScene_MainScene);
}

} // namespace
