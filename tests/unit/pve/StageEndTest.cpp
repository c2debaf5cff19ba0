// The stage end: pass and fail by the count of right answers, the pass screen's stars, cards,
// stamp and buttons, the fail screen, give-up, and the shop manager's offers and results.
#include "PveFixture.h"

#include "pve/CLPveGiveupLayer.h"
#include "pve/CLPveResultLayer.h"
#include "pve/CLPveSMangerLayer.h"

#include "app/NoviceGuidelinesLayer.h"
#include "Common/Button.h"
#include "Common/TiShiLayer.h"
#include "data/CLStoreData.h"

#include "engine/Armature.h"
#include "engine/LabelTTF.h"

#include <climits>

using namespace pvetest;

namespace {

// A widget of the pass screen's layout by name; null on any other screen.
engine::ui::Widget* widget(engine::Node* screen, const std::string& name)
{
    // The pass screen is a UILayer, so the cast also tells it from the fail screen: a null screen
    // or one of another kind gives null instead of a crash.
    auto* layer = dynamic_cast<engine::ui::UILayer*>(screen);
    return layer ? layer->getWidgetByName(name) : nullptr;
}

std::string labelOn(engine::Node* node, const std::string& name)
{
    auto* label = dynamic_cast<engine::LabelTTF*>(node ? node->getChildByName(name) : nullptr);
    return label ? label->getString() : std::string("<none>");
}

// Counts the node itself and everything below it. Tests compare the count before and after a step,
// so tips left by earlier cases do no harm.
int countTips(engine::Node* node)
{
    int n = dynamic_cast<TiShiLayer*>(node) ? 1 : 0;
    for (engine::Node* child : node->getChildren())
        n += countTips(child);
    return n;
}

} // namespace

class StageEndTest : public PveTest {
protected:
    // Plays a normal stage up to question 10 and then ends it with the given push. The outbox is
    // emptied just before the end, so tests can count the requests that the result screen itself
    // sends.
    CLPveSceneLayer* endedStage(const Json::Value& push, int shelfNo = 1)
    {
        CLPveSceneLayer* stage = makeStage(shelfNo);
        advance(3.7f);
        stage->UpdateTopicLayer(question(10));
        sent.clear();
        // The push goes straight to the stage and not through the dispatcher, which would also
        // hide the waiting layer. Tests that tap the screen have to hide it themselves.
        stage->ShowPveResultLayer(push);
        step(0);
        return stage;
    }
    // The names cross over here: "jetton" is the new total that getMoneys returns, and
    // "jetton_add" is only the gain shown on the pass screen.
    static Json::Value roundEnd(int rights)
    {
        Json::Value push;
        push["msgid"] = 20;
        push["rights"] = rights;
        push["stars"] = 2;
        push["jetton_add"] = 35;
        push["jetton"] = 777;
        return push;
    }
};

TEST_F(StageEndTest, SixRightPassesFiveFails)
{
    struct Case {
        int rights;
        bool pass;
    };
    // 6 and 5 stand on either side of the limit, 10 and 0 at the ends of the range.
    for (const Case c : {Case{6, true}, Case{5, false}, Case{10, true}, Case{0, false}}) {
        CLPveSceneLayer* stage = endedStage(roundEnd(c.rights));
        engine::Node* screen = stage->getResultLayer();
        ASSERT_NE(screen, nullptr) << c.rights;
        // Each screen is known by something the other lacks: the plate ImageView_25 on a pass, the
        // child with tag 2000 on a fail.
        EXPECT_EQ(widget(screen, "ImageView_25") != nullptr, c.pass) << c.rights;
        EXPECT_EQ(screen->getChildByTag(2000) != nullptr, !c.pass) << c.rights;
        EXPECT_EQ(stage->getpTopicLayer(), nullptr);
        EXPECT_FALSE(stage->getpPorpMenu()->isVisible());
        EXPECT_FALSE(stage->getpGiveUpMenu()->isVisible());
        // The new total is taken over whether the stage was passed or not.
        EXPECT_EQ(user()->getMoneys(), 777);
    }
}

TEST_F(StageEndTest, PassScreenShowsRightsMoneyAndStars)
{
    CLPveSceneLayer* stage = endedStage(roundEnd(8));
    engine::Node* screen = stage->getResultLayer();
    engine::Node* plate = widget(screen, "ImageView_25");
    ASSERT_NE(plate, nullptr);
    // Both labels are a fixed text followed by a number: the right answers from "rights" and the
    // gain from "jetton_add".
    EXPECT_EQ(labelOn(plate, "rightsLabel"), "正确答题数:8");
    EXPECT_EQ(labelOn(plate, "moneyLabel"), "获得钞票:35");
    struct Case {
        int stars;
        std::vector<std::string> shown;
    };
    // The layout has separate star widgets for one, two and three stars, and the count picks the
    // set: star1 alone, star3 with star4, or star0 to star2.
    EXPECT_EQ(CLPveSceneLayer::StarWidgetNames(1), (std::vector<std::string>{"star1"}));
    EXPECT_EQ(CLPveSceneLayer::StarWidgetNames(3), (std::vector<std::string>{"star0", "star1", "star2"}));
    for (const char* name : {"star0", "star1", "star2", "star3", "star4"}) {
        // roundEnd gives 2 stars, so exactly star3 and star4 must be visible and the sets for one
        // and three hidden.
        const bool shown = std::string(name) == "star3" || std::string(name) == "star4";
        ASSERT_NE(widget(screen, name), nullptr) << name;
        EXPECT_EQ(widget(screen, name)->isVisible(), shown) << name;
    }
}

// Equal cards share one widget with a count. 5, 5, 7 are two different cards, so the pair card2_0
// and card2_1 is used, with x2 and x1.
TEST_F(StageEndTest, CardsFiveFiveSevenShowTwoWidgets)
{
    Json::Value push = roundEnd(7);
    for (int no : {5, 5, 7})
        push["cards"].append(no);
    CLPveSceneLayer* stage = endedStage(push);
    engine::Node* screen = stage->getResultLayer();
    engine::Node* first = widget(screen, "card2_0");
    engine::Node* second = widget(screen, "card2_1");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(labelOn(first, "countLabel"), "x2");
    EXPECT_EQ(labelOn(second, "countLabel"), "x1");
    // The widgets for the other numbers of cards must be hidden, or they would show through beside
    // the pair.
    for (const char* unused : {"card3_0", "card3_1", "card3_2"})
        EXPECT_FALSE(widget(screen, unused)->isVisible()) << unused;

    // The map is ordered by card number, and that order decides which widget a card gets, whatever
    // the order in the push.
    const std::map<int, int> counts = CLPveSceneLayer::CountCards(push["cards"]);
    EXPECT_EQ(counts, (std::map<int, int>{{5, 2}, {7, 1}}));
    // A single card uses card3_1 alone, one of the three widgets that also serve three cards.
    EXPECT_EQ(CLPveSceneLayer::CardWidgetNames(1), std::vector<std::string>{"card3_1"});
    EXPECT_EQ(CLPveSceneLayer::CardStarPercents(4), (std::vector<float>{23.5f, 45.5f, 66.5f, 88.5f}));
    EXPECT_TRUE(CLPveSceneLayer::CardStarPercents(0).empty());
}

// 9, 5, 7, 6, 5 count up to 5 twice and 6, 7 and 9 once each. The screen has room for three, so 9,
// the highest number, is left out although it came first.
TEST_F(StageEndTest, FourDistinctCardsShowTheFirstThree)
{
    Json::Value push = roundEnd(9);
    for (int no : {9, 5, 7, 6, 5})
        push["cards"].append(no);
    CLPveSceneLayer* stage = endedStage(push);
    engine::Node* screen = stage->getResultLayer();
    const char* shown[] = {"card3_0", "card3_1", "card3_2"};
    const char* counts[] = {"x2", "x1", "x1"}; // cards 5, 6 and 7 by item number
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(widget(screen, shown[i]), nullptr);
        EXPECT_TRUE(widget(screen, shown[i])->isVisible()) << shown[i];
        EXPECT_EQ(labelOn(widget(screen, shown[i]), "countLabel"), counts[i]) << shown[i];
    }
    for (const char* unused : {"card2_0", "card2_1"})
        EXPECT_FALSE(widget(screen, unused)->isVisible()) << unused;
}

// A reply may lack the new total. The player's old one must then stay as it is, neither set to
// zero nor raised by the gain.
TEST_F(StageEndTest, ResultsWithoutTheNewTotalsKeepTheOldOnes)
{
    struct Case {
        bool withTotal;
        int moneys; // expected afterwards
    };
    for (const Case c : {Case{true, 777}, Case{false, 500}}) {
        // A new player for each case, since the case before has changed the total.
        makePlayer(50);
        Json::Value push = roundEnd(8);
        if (!c.withTotal)
            push.removeMember("jetton");
        endedStage(push);
        EXPECT_EQ(user()->getMoneys(), c.moneys) << c.withTotal;
    }
    // The shop manager's gift has the same rule for the card currency, which comes as "moneys" and
    // is read back with getJetton.
    for (const Case c : {Case{true, 7}, Case{false, 50}}) {
        makePlayer(50);
        CLPveSceneLayer* boss = makeStage(6, true);
        Json::Value reply;
        reply["msgid"] = 28;
        if (c.withTotal)
            reply["moneys"] = 7;
        boss->_GiftBossResultLayer(reply);
        EXPECT_EQ(user()->getJetton(), c.moneys) << c.withTotal;
    }
}

// A store has six shelves, so 6 and 12 are last ones and 7 leads to 8. INT_MAX leaves a remainder
// of 1 when divided by 6, so its button is on, but adding 1 would overflow.
TEST_F(StageEndTest, NextIsOffOnTheLastShelfOfAStore)
{
    struct Case {
        int shelfNo;
        bool off;
        int next; // the shelf the join asks for
    };
    // A shelf number at the top of the int range asks for itself again rather than overflowing.
    for (const Case c : {Case{6, true, 0}, Case{12, true, 0}, Case{7, false, 8}, Case{INT_MAX, false, INT_MAX}}) {
        CLPveSceneLayer* stage = endedStage(roundEnd(9), c.shelfNo);
        engine::Node* screen = stage->getResultLayer();
        engine::Node* next = screen->getChildByTag(1003) ? screen->getChildByTag(1003) : nullptr;
        // The name of the widget depends on the case: "ddd" is the button that is off and "Next"
        // the one that works.
        if (!next)
            next = widget(screen, c.off ? "ddd" : "Next");
        ASSERT_NE(next, nullptr) << c.shelfNo;
        EXPECT_EQ(next->getName(), c.off ? "ddd" : "Next");
        // The callback is called directly, so the button that is off must also be refused in the
        // handler, not only by its look.
        stage->WinUiCallBack(next);
        const auto joins = sentOf(9);
        if (c.off) {
            EXPECT_TRUE(joins.empty()) << c.shelfNo;
            continue;
        }
        ASSERT_EQ(joins.size(), 1u);
        EXPECT_EQ(joins[0]["shelfNo"].asInt(), c.next);
        // The store number is the player's own, set to 1 by the fixture. It is not worked out from
        // the shelf.
        EXPECT_EQ(joins[0]["storeNo"].asInt(), 1);
        EXPECT_EQ(joins[0]["mode"].asInt(), 1);
        // This mark in the manager is set along with the join request.
        EXPECT_EQ(manager()->getnBuildPveAtOnce(), 1);
    }
}

// Reset stays in the same stage object and drops the result screen, while return only sends a
// request and leaves a scene change waiting in the manager.
TEST_F(StageEndTest, ResetPlaysTheShelfAgainAndReturnAsksForTheShelves)
{
    CLPveSceneLayer* stage = endedStage(roundEnd(9));
    engine::Node* screen = stage->getResultLayer();
    stage->WinUiCallBack(widget(screen, "reset"));
    step(0);
    EXPECT_EQ(stage->getResultLayer(), nullptr);
    EXPECT_TRUE(stage->getpPorpMenu()->isVisible());
    ASSERT_EQ(sentOf(11).size(), 1u);
    // Asking for the shelf again must not carry a "submit" member.
    EXPECT_FALSE(sentOf(11)[0].isMember("submit"));

    CLPveSceneLayer* other = endedStage(roundEnd(9));
    other->WinUiCallBack(widget(other->getResultLayer(), "return"));
    ASSERT_EQ(sentOf(7).size(), 1u);
    EXPECT_TRUE(manager()->hasSceneChangeFun());
}

// Sends real touches through the dispatcher, where the tests above call the handler directly. This
// also covers the touch priority and the widgets' positions.
TEST_F(StageEndTest, PassScreenWidgetsTakeTaps)
{
    struct Case {
        const char* button;
        int shelfNo;
        int request; // 0: nothing is sent
    };
    const Case cases[] = {{"return", 1, 7}, {"reset", 1, 11}, {"Next", 1, 9}, {"ddd", 6, 0}};
    for (const Case& c : cases) {
        CLPveSceneLayer* stage = endedStage(roundEnd(8), c.shelfNo);
        auto* screen = dynamic_cast<engine::ui::UILayer*>(stage->getResultLayer());
        ASSERT_NE(screen, nullptr) << c.button;
        EXPECT_EQ(screen->getTouchPriority(), CLPveSceneLayer::kResultTouchPriority);
        engine::ui::Widget* button = widget(screen, c.button);
        ASSERT_NE(button, nullptr) << c.button;
        // Sending the tap with the waiting layer still up would not test the button as a player
        // meets it.
        manager()->SetWaitNetLayer(false); // the dispatcher hid it with the stage end
        step();
        tapNode(button);
        if (c.request == 0) {
            EXPECT_TRUE(sent.empty()) << c.button;
            // A tap on the button that is off sends nothing and leaves the stage on its shelf.
            EXPECT_EQ(stage->getnShelfNo(), c.shelfNo);
        } else {
            ASSERT_EQ(sent.size(), 1u) << c.button;
            EXPECT_EQ(sent[0].msgid, c.request) << c.button;
        }
    }
}

TEST_F(StageEndTest, FailScreenPlaysTheLostArmatureAtTheCentre)
{
    CLPveSceneLayer* stage = endedStage(roundEnd(2));
    engine::Node* screen = stage->getResultLayer();
    ASSERT_NE(screen, nullptr);
    // Armature files are read in the background, so the test waits for them and runs one more
    // frame before it looks for the armature.
    engine::ArmatureDataManager::getInstance().waitForLoads();
    step();
    auto* armature = dynamic_cast<engine::Armature*>(screen->getChildByTag(CLPveSceneLayer::kLostArmatureTag));
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->getLocalZOrder(), 2);
    EXPECT_FLOAT_EQ(armature->getPosition().x, director().getWinSize().width / 2);
    EXPECT_FLOAT_EQ(armature->getPosition().y, director().getWinSize().height / 2);
    EXPECT_TRUE(armature->getAnimation()->isPlaying());

    // A screen gone before its file is in gets no armature, and nothing breaks.
    CLPveSceneLayer* other = endedStage(roundEnd(1));
    // Holds the fail screen after its removal from the stage, so that its children can still be
    // looked at.
    engine::RefPtr<engine::Node> gone(other->getResultLayer());
    // The removal has to come before the wait, since the case in question is a file that arrives
    // when its screen has left the stage.
    other->removeChildByTag(CLPveSceneLayer::kResultTag, true);
    engine::ArmatureDataManager::getInstance().waitForLoads();
    step();
    EXPECT_EQ(gone->getChildByTag(CLPveSceneLayer::kLostArmatureTag), nullptr);
}

// The stage end can arrive while the player is still being asked about giving up. The question
// must go, or it would lie over the result screen.
TEST_F(StageEndTest, StageEndClosesAnOpenGiveUpQuestion)
{
    CLPveSceneLayer* stage = makeStage(1);
    advance(3.7f);
    stage->UpdateTopicLayer(question(10));
    stage->onGiveupMenuPress(nullptr);
    step(0);
    stage->ShowPveResultLayer(roundEnd(9));
    step(0);
    for (engine::Node* child : stage->getChildren())
        EXPECT_EQ(dynamic_cast<CLPveGiveupLayer*>(child), nullptr);
    ASSERT_NE(widget(stage->getResultLayer(), "return"), nullptr);
}

// With a stamp number in "gdsno" the view button is hidden, and the stage keeps the number so that
// examineStamp can ask for that stamp.
TEST_F(StageEndTest, WonStampReplacesTheViewButtonAndAsksForItsInfo)
{
    Json::Value push = roundEnd(9);
    push["gdsno"] = 1;
    CLPveSceneLayer* stage = endedStage(push);
    EXPECT_FALSE(widget(stage->getResultLayer(), "viewItem_but")->isVisible());
    EXPECT_EQ(stage->getnWonStamp(), 1);
    stage->examineStamp(nullptr);
    ASSERT_EQ(sentOf(87).size(), 1u);
    EXPECT_EQ(sentOf(87)[0]["No"].asInt(), 1);
}

TEST_F(StageEndTest, RookieFirstStageMovesToStepTwoAndPointsAtReturn)
{
    // The step is set before the stage is made, so that the whole stage runs as a rookie's first
    // one.
    manager()->setisRookiePlayer(1);
    CLPveSceneLayer* stage = endedStage(roundEnd(10));
    EXPECT_EQ(manager()->getisRookiePlayer(), 2);
    ASSERT_FALSE(guides().empty());
    // The list follows the order of the tree, so its last entry is the guidance found last.
    EXPECT_EQ(guides().back().first, widget(stage->getResultLayer(), "return"));
}

// The guidance hangs on the return button as its child. While it is there, taps elsewhere are
// swallowed; a tap on the button gets through and also removes the guidance.
TEST_F(StageEndTest, RookieGuidanceOnReturnLetsOnlyThatButtonThrough)
{
    manager()->setisRookiePlayer(1);
    CLPveSceneLayer* stage = endedStage(roundEnd(10));
    // The waiting layer is hidden and the pending armatures are finished first, so that only the
    // guidance can hold back the taps below.
    manager()->SetWaitNetLayer(false);
    engine::ArmatureDataManager::getInstance().waitForLoads();
    step();
    engine::ui::Widget* back = widget(stage->getResultLayer(), "return");
    ASSERT_NE(back, nullptr);
    NoviceGuidelinesLayer* guide = nullptr;
    for (engine::Node* child : back->getChildren())
        if (auto* g = dynamic_cast<NoviceGuidelinesLayer*>(child))
            guide = g;
    ASSERT_NE(guide, nullptr);

    // The reset button would send request 11 if the tap reached it, so an empty outbox proves that
    // the tap was stopped.
    tapNode(widget(stage->getResultLayer(), "reset")); // elsewhere: swallowed
    EXPECT_TRUE(sent.empty());
    tapNode(back);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].msgid, 7);
    step();
    for (engine::Node* child : back->getChildren())
        EXPECT_EQ(dynamic_cast<NoviceGuidelinesLayer*>(child), nullptr);
}

TEST_F(StageEndTest, FailScreenButtons)
{
    CLPveSceneLayer* stage = endedStage(roundEnd(3));
    engine::Node* screen = stage->getResultLayer();
    stage->LostUiCallBack(screen->getChildByTag(2000));
    EXPECT_EQ(sentOf(7).size(), 1u);
    // The shop button is not a direct child of the screen but sits one level deeper, so each child
    // is asked for tag 2001.
    engine::Node* shop = nullptr;
    for (engine::Node* child : screen->getChildren())
        if (child->getChildByTag(2001))
            shop = child->getChildByTag(2001);
    ASSERT_NE(shop, nullptr);
    stage->LostUiCallBack(shop);
    EXPECT_EQ(sentOf(105).size(), 1u);
    // The shop page to open is kept in the manager, apart from the request.
    EXPECT_EQ(manager()->getnSelectShop(), 4);
}

TEST_F(StageEndTest, GiveUpGoesOnOrLeaves)
{
    CLPveSceneLayer* stage = makeStage(1);
    advance(3.7f);
    stage->UpdateTopicLayer(question(1));
    stage->onGiveupMenuPress(nullptr);
    step(0);
    CLPveGiveupLayer* layer = nullptr;
    for (engine::Node* child : stage->getChildren())
        if (auto* g = dynamic_cast<CLPveGiveupLayer*>(child))
            layer = g;
    ASSERT_NE(layer, nullptr);
    advance(1.0f);
    // The question has 10 seconds and one has passed, so 9 are left: an open give-up question does
    // not stop the clock.
    EXPECT_EQ(stage->getnSchTime(), 9); // the timer keeps running
    // Button 0 goes on with the stage, so no request for the shelves may be sent.
    layer->onGiveupMenuPress(layer->getButton(0));
    step(0);
    EXPECT_TRUE(sentOf(7).empty());

    stage->onGiveupMenuPress(nullptr);
    step(0);
    // The second press opens a new give-up question, so the layer has to be looked up again.
    for (engine::Node* child : stage->getChildren())
        if (auto* g = dynamic_cast<CLPveGiveupLayer*>(child))
            layer = g;
    // The count is taken before leaving, so the check below sees only what the abandoned stage
    // might add.
    const size_t answersBefore = sentOf(11).size();
    layer->onGiveupMenuPress(layer->getButton(1));
    EXPECT_EQ(sentOf(7).size(), 1u);
    // Waiting for the shelves, the abandoned stage sends no time-out and takes no late question.
    advance(12.0f);
    EXPECT_EQ(sentOf(11).size(), answersBefore);
    EXPECT_FALSE(stage->isTicking());
    // A question that was already on its way must not start the clock again.
    stage->UpdateTopicLayer(question(2));
    EXPECT_FALSE(stage->isTicking());
}

// 9 and 10 cards stand on either side of the limit. The status picks the request, 27 for status 2
// and 21 for status 3, and the limit is the same for both.
TEST_F(StageEndTest, OfferNeedsTenCards)
{
    struct Case {
        int jetton;
        int status;
        int request; // 0: none, a tip instead
    };
    const Case cases[] = {{9, 2, 0}, {10, 2, 27}, {9, 3, 0}, {40, 3, 21}};
    for (const Case& c : cases) {
        sent.clear();
        // The argument is the card currency that the limit is tested against; the money stays at
        // 500 in each case.
        makePlayer(c.jetton);
        manager()->setiCleanNeedNum(12);
        CLPveSMangerLayer* offer = CLPveSMangerLayer::create(18, c.status);
        ASSERT_NE(offer, nullptr);
        m_scene->addChild(offer, 3);
        EXPECT_NE(offer->getpText()->getString().find("12"), std::string::npos) << offer->getpText()->getString();
        // Tips appear in the game layer and not on the offer, so they are counted there.
        const int tipsBefore = countTips(m_game);
        offer->onOKMenuPress(nullptr);
        step(0);
        if (c.request == 0) {
            EXPECT_TRUE(sent.empty()) << c.jetton;
            EXPECT_EQ(countTips(m_game), tipsBefore + 1);
            EXPECT_NE(offer->getParent(), nullptr); // the offer stays
        } else {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].msgid, c.request);
            // The shelf number in the request is the one handed to create.
            EXPECT_EQ(sent[0].body["shelfno"].asInt(), 18);
        }
    }
}

// A shop-manager stage is decided by one question: "rights" 1 means beaten and 0 not beaten,
// unlike the limit of six on a normal stage.
TEST_F(StageEndTest, ShopManagerBeatenWithNewlevelTwoAndNotBeaten)
{
    for (int i = 0; i < 4; ++i) {
        Json::Value store;
        // Only the first record starts unlocked, so the store found open below must have been
        // opened by the stage end.
        store["Locked"] = i == 0 ? 0 : 1;
        auto record = std::make_unique<CLStoreData>();
        record->initWithJson(store);
        manager()->AddStoreDataToList(std::move(record));
    }
    CLPveSceneLayer* stage = makeStage(6, true);
    // Starts the stage directly instead of letting time run as the normal stages do.
    stage->BeginToPve();
    stage->UpdateTopicLayer(question(1));
    Json::Value push;
    push["rights"] = 1;
    push["newlevel"] = 2;
    stage->ShowPveResultLayer(push);
    // "newlevel" 2 opens that store alone; the one after it stays locked.
    EXPECT_FALSE(manager()->GetStoreDataFromList(2)->getbLocked());
    EXPECT_TRUE(manager()->GetStoreDataFromList(3)->getbLocked());
    CLPveResultLayer* result = nullptr;
    for (engine::Node* child : stage->getChildren())
        if (auto* r = dynamic_cast<CLPveResultLayer*>(child))
            result = r;
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->getbWin());

    CLPveSceneLayer* again = makeStage(6, true);
    again->BeginToPve();
    again->UpdateTopicLayer(question(1));
    // The same push is used again with only the count changed, so "newlevel" is still in it and
    // the result depends on "rights" alone.
    push["rights"] = 0;
    again->ShowPveResultLayer(push);
    for (engine::Node* child : again->getChildren())
        if (auto* r = dynamic_cast<CLPveResultLayer*>(child))
            result = r;
    EXPECT_FALSE(result->getbWin());
    sent.clear();
    // Going on after a defeat sends request 29 for the same shelf, and the manager keeps that
    // shelf number as well.
    result->continueCallBack(nullptr);
    ASSERT_EQ(sentOf(29).size(), 1u);
    EXPECT_EQ(sentOf(29)[0]["shelfno"].asInt(), 6);
    EXPECT_EQ(manager()->getiShopManNo(), 6);
}
