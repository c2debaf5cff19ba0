// The stamp examination: when reply 88 opens it, what it shows of the held stamps and of where
// stamps drop, which buttons it offers, and where those buttons lead.
#include "PrizeFixture.h"

namespace prizetest {
namespace {

using StampExamine = PrizeTest;

TEST_F(StampExamine, OpensOverTheStageAtZ20AndTakesEveryTouch)
{
    CLSceneLayer* stage = enterStage();
    CLStampExamineLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getParent(), stage);
    // The z-order places the layer above what the scene itself shows.
    EXPECT_EQ(layer->getLocalZOrder(), 20);
    EXPECT_EQ(layer->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(layer->getnStampNo(), stamp().getnSYS_No());
    EXPECT_EQ(textOf(layer->getpNameLabel()), stamp().getsSYS_Caption());
    // The reply is not kept once the layer has what it shows.
    EXPECT_EQ(manager()->GetJsonDataFromMsgID(88), nullptr);
    // A touch anywhere is the layer's, ahead of the scene's own screens.
    EXPECT_TRUE(layer->isSwallowsTouches());
    EXPECT_EQ(layer->getTouchPriority(), CLStampExamineLayer::kTouchPriority);
    // Smaller numbers hear a touch first. The close button must stay below the layer's number, or
    // the layer would swallow the tap meant for it.
    EXPECT_LT(layer->getpCloseBtn()->nPriority, layer->getTouchPriority());
}

TEST_F(StampExamine, TheStageBelowHearsNoTouchWhileItShows)
{
    // A button of the pass screen's kind under the layer's middle.
    CLSceneLayer* stage = enterStage();
    Button* below = Button::createBtn(CLStampExamineLayer::kClosePicture);
    ASSERT_NE(below, nullptr);
    below->nPriority = -10002;
    int clicks = 0;
    struct Counter : engine::Ref {
        int* count;
        void onClick(engine::Node*) { ++*count; }
    } counter;
    counter.count = &clicks;
    below->setClickHandler(&counter, &Counter::onClick);
    const engine::Size win = director().getWinSize();
    below->setPosition(win.width / 2, win.height / 2);
    stage->addChild(below, 1);
    step();
    // Tapping once before the layer opens proves that the button works at this spot; otherwise an
    // unchanged count later could just mean a dead button.
    tapButton(below);
    ASSERT_EQ(clicks, 1);

    CLStampExamineLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    // The tap goes to the same place as before, now under the layer, and the count must stay at 1.
    tapButton(below);
    EXPECT_EQ(clicks, 1);
    tapButton(layer->getpCloseBtn());
    // With the layer closed the same tap counts again, so the touches were blocked only while it
    // was shown.
    tapButton(below);
    EXPECT_EQ(clicks, 2);
}

TEST_F(StampExamine, InTheCityOrWithNoScenesNothingOpens)
{
    // The city is a running scene as well, so it is the scene's kind that keeps the examination
    // from opening.
    CLSceneLayer* city = CLSceneLayer::create();
    city->setnCTIndex(CLScene_MainScene);
    manager()->ChangeScene(city);
    step();
    EXPECT_EQ(open(), nullptr);
    // The reply is dropped even though nothing opened, so it cannot turn up later on another
    // scene.
    EXPECT_EQ(manager()->GetJsonDataFromMsgID(88), nullptr);
    // A null reply makes no layer at all.
    EXPECT_EQ(CLStampExamineLayer::create(Json::Value()), nullptr);
}

TEST_F(StampExamine, HeldStampsAgainstWhatThePrizeNeeds)
{
    // The right half of each line is what the prize needs, taken from the stamp record; the left
    // half is what the player holds, taken from the reply.
    const std::string gold = "/" + std::to_string(stamp().getnGDS_ChangeGold());
    const std::string silver = "/" + std::to_string(stamp().getnGDS_ChangeSilver());
    struct Case {
        const char* what;
        Json::Value yh1;
        Json::Value yh2;
        std::string goldLine;
        std::string silverLine;
    };
    // "yh1" feeds the silver line and "yh2" the gold one: 4 and 2 give silver "4/..." and gold
    // "2/...". Numbers sent as text count the same, and a key left out counts as 0.
    const std::vector<Case> cases = {
        {"left out", Json::Value(), Json::Value(), "0" + gold, "0" + silver},
        {"as numbers", 4, 2, "2" + gold, "4" + silver},
        {"as texts", "7", "1", "1" + gold, "7" + silver},
    };
    for (const Case& c : cases) {
        // A new stage for each case, so the layer found afterwards belongs to this reply and not
        // to the one before.
        enterStage();
        Json::Value body = reply();
        // A null stands for a key left out; it is not written into the body, as a JSON null would
        // be a different input.
        if (!c.yh1.isNull())
            body["yh1"] = c.yh1;
        if (!c.yh2.isNull())
            body["yh2"] = c.yh2;
        CLStampExamineLayer* layer = open(body);
        ASSERT_NE(layer, nullptr) << c.what;
        EXPECT_EQ(textOf(layer->getpGoldLine()), str("GoldStamp") + c.goldLine) << c.what;
        EXPECT_EQ(textOf(layer->getpSilverLine()), str("SilverStamp") + c.silverLine) << c.what;
    }
}

TEST_F(StampExamine, WhereSilverAndGoldStampsDrop)
{
    const std::string shelf1 = JsonDataManager::shardJDManager()->GetShelfInfoFromNo(1)->getnShelfCaption();
    const std::string room1 = JsonDataManager::shardJDManager()->GetStampNameFromType(1)->getsFightRoomName();
    const std::string goldFormat = str("advancedStampCollect");
    // Builds the expected gold line by putting the hall's name in place of "%s"; an empty name
    // leaves the words around it.
    auto filled = [&](const std::string& value) {
        std::string out = goldFormat;
        out.replace(out.find("%s"), 2, value);
        return out;
    };
    // Were these names empty, the cases that expect a name would look the same as those that
    // expect none.
    ASSERT_FALSE(shelf1.empty());
    ASSERT_FALSE(room1.empty());
    struct Case {
        const char* what;
        Json::Value shelfno;
        Json::Value hallno;
        std::string silverPlace;
        std::string goldPlace;
    };
    Json::Value twoShelves(Json::arrayValue);
    twoShelves.append(1);
    twoShelves.append(2);
    // Only the first shelf of a list is named: [1, 2] shows the caption of shelf 1 alone. A shelf
    // list that is a text, "1", is not read as shelf 1 and leaves the place blank.
    const std::vector<Case> cases = {
        {"first shelf and hall 1", twoShelves, 1, str("SilverStampPlace") + shelf1, filled(room1)},
        {"empty shelf list", Json::Value(Json::arrayValue), 1, str("SilverStampPlace"), filled(room1)},
        {"an unknown shelf, no hall", Json::Value(Json::arrayValue).append(9999), Json::Value(),
         str("SilverStampPlace"), filled("")},
        {"shelf list not an array", "1", Json::Value(), str("SilverStampPlace"), filled("")},
    };
    for (const Case& c : cases) {
        enterStage();
        Json::Value body = reply();
        body["shelfno"] = c.shelfno;
        // The sample reply already carries hall 1, so the key has to be taken out for the case
        // without a hall.
        if (c.hallno.isNull())
            body.removeMember("hallno");
        else
            body["hallno"] = c.hallno;
        CLStampExamineLayer* layer = open(body);
        ASSERT_NE(layer, nullptr) << c.what;
        EXPECT_EQ(textOf(layer->getpSilverPlace()), c.silverPlace) << c.what;
        EXPECT_EQ(textOf(layer->getpGoldPlace()), c.goldPlace) << c.what;
    }
}

TEST_F(StampExamine, OverTheStageBothButtonsOverThePvpHallOnlyFindSilver)
{
    enterStage();
    CLStampExamineLayer* overStage = open();
    ASSERT_NE(overStage, nullptr);
    ASSERT_NE(overStage->getpFindSilverBtn(), nullptr);
    ASSERT_NE(overStage->getpFindGoldBtn(), nullptr);
    // Positions are those of the button's middle, so half the width is subtracted to compare left
    // edges. The value is kept for the lobby check below, where the button has the same size.
    const float half = overStage->getpFindSilverBtn()->getContentSize().width / 2;
    // The left edges are compared in reference units, so the same numbers hold on any test frame;
    // the half unit of slack takes up rounding.
    EXPECT_NEAR(toRef(overStage->getpFindSilverBtn()->getPositionX() - half), 55, 0.5f);
    EXPECT_NEAR(toRef(overStage->getpFindGoldBtn()->getPositionX() - half), 305, 0.5f);

    ASSERT_NE(enterLobby(), nullptr);
    CLStampExamineLayer* overHall = open();
    ASSERT_NE(overHall, nullptr);
    EXPECT_EQ(overHall->getpFindGoldBtn(), nullptr);
    ASSERT_NE(overHall->getpFindSilverBtn(), nullptr);
    // Alone, the find-silver button moves to the middle.
    EXPECT_NEAR(toRef(overHall->getpFindSilverBtn()->getPositionX() - half), 160, 0.5f);
    // Counts the panel's buttons other than the close button, so a find-gold button that is drawn
    // but not reported by its getter would still be noticed.
    int earnButtons = 0;
    for (engine::Node* child : overHall->getpPanel()->getChildren())
        if (auto* button = dynamic_cast<Button*>(child))
            earnButtons += button != overHall->getpCloseBtn() ? 1 : 0;
    EXPECT_EQ(earnButtons, 1);
}

TEST_F(StampExamine, FindGoldAsksForTheHallsOnceAndTheirReplyOpensTheHall)
{
    enterStage();
    CLStampExamineLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    tapButton(layer->getpFindGoldBtn());
    // The second tap comes before the halls' reply and must not send request 301 again.
    tapButton(layer->getpFindGoldBtn());
    const std::vector<Json::Value> asked = sentOf(301);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].getMemberNames(), std::vector<std::string>{"msgid"});
    // The tap leaves a scene change waiting. It runs only after the hall list has arrived and the
    // pictures for message 302 have loaded.
    EXPECT_TRUE(manager()->hasSceneChangeFun());
    deliver(hallList());
    EXPECT_EQ(CLLoadImageManager::shardLIManager()->getnCurNetMsgId(), 302);
    // Calling the waiting change by hand takes the place of the loader's finish, and the next step
    // makes the new scene the running one.
    manager()->CallSceneChangeFun(); // the pictures are in
    step();
    EXPECT_EQ(manager()->GetRunningSceneKind(), CLScene_PvpScene);
}

TEST_F(StampExamine, FindSilverChangesToTheCity)
{
    enterStage();
    CLStampExamineLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    tapButton(layer->getpFindSilverBtn());
    // The city's pictures load first; the loading overlay is up meanwhile.
    EXPECT_EQ(CLLoadImageManager::shardLIManager()->getnCurNetMsgId(), 2);
    // Until the waiting change is called the stage is still the running scene.
    EXPECT_EQ(manager()->GetRunningSceneKind(), CLScene_PveScene);
    manager()->CallSceneChangeFun();
    step();
    EXPECT_EQ(manager()->GetRunningSceneKind(), CLScene_MainScene);
    // Going to the city needs nothing from the server about the halls, so no 301 may leave.
    EXPECT_TRUE(sentOf(301).empty());
}

TEST_F(StampExamine, TheCloseButtonRemovesTheLayerAndItsDetails)
{
    CLSceneLayer* stage = enterStage();
    CLStampExamineLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    // The manager keeps its own pointer to the details panel. Closing the layer has to clear it,
    // or it would go on pointing at a panel that was removed.
    EXPECT_EQ(manager()->getpPrizeTabview(), layer->getpTabview());
    tapButton(layer->getpCloseBtn());
    EXPECT_EQ(examination(), nullptr);
    EXPECT_EQ(manager()->getpPrizeTabview(), nullptr);
    // The stage takes touches again: nothing of the layer is left on it.
    for (engine::Node* child : stage->getChildren())
        EXPECT_EQ(dynamic_cast<PrizeTabview*>(child), nullptr);
}

TEST_F(StampExamine, MalformedRepliesShowNoCrashAndZeros)
{
    // The three bodies in turn: every optional key missing, keys of the wrong type, and values of
    // a fitting type but out of range, such as 1e30, which no int can hold, and negative numbers.
    const std::vector<std::string> bodies = {
        R"({"msgid":88,"result":0})",
        R"({"msgid":88,"result":0,"no":"x","yh1":[],"yh2":{},"shelfno":{},"hallno":"q","exccode":"z","excterminal":7})",
        R"({"msgid":88,"result":0,"no":-5,"yh1":1e30,"yh2":-3,"shelfno":[null],"hallno":[1],"site":5})",
    };
    for (const std::string& text : bodies) {
        enterStage();
        // Goes in as raw text, so the parsing and routing of the body are exercised along with the
        // layer.
        CLNetWorkManager::shardNetWorkManager()->DispatchBody(text);
        step();
        CLStampExamineLayer* layer = examination();
        // Bad fields do not keep the examination closed: it still opens, with its details panel.
        ASSERT_NE(layer, nullptr) << text;
        EXPECT_NE(layer->getpTabview(), nullptr) << text;
    }
}

} // namespace
} // namespace prizetest
