// The shelves scene: its six shelves with their stars, the shop manager's three states and the
// opening shown once, the cool-down countdown, the guidance steps, the taps and the exit, and the
// dispatcher's rows for the shelves and join replies.
#include "../app/AppFixture.h"

#include "city/CLShelfPanel.h"
#include "city/CLShelfsSceneLayer.h"
#include "app/CLScreenRegistry.h"
#include "app/NoviceGuidelinesLayer.h"

#include "Common/CLChangeString.h"

#include "data/CLPlayerManager.h"
#include "data/JsonModeStyle.h"
#include "app/WealthBar.h"
#include "Common/Button.h"
#include "net/AnalyticsSink.h"
#include "app/CLNetWorkManager.h"
#include "net/MobClickCpp.h"
#include "pve/CLPveGuide.h"
#include "pve/CLPveSceneLayer.h"
#include "support/SessionOutbox.h"

#include "engine/LabelTTF.h"
#include "engine/MenuItemSprite.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

#include <climits>

namespace {

using apptest::AppTest;

// An analytics receiver that keeps each event as "id:label" in the order of arrival and ignores
// the other calls. A tap on shelf 102 leaves "101:S102" at the end of the list.
struct EventSink : AnalyticsSink {
    std::vector<std::string> events;
    void onStart(const std::string&, bool) override {}
    void onEvent(const std::string& id, const std::string& label) override { events.push_back(id + ":" + label); }
    void onBackground() override {}
    void onForeground() override {}
    void onEnd() override {}
};

// A shelves reply of store `store`: the shop manager (No 100) with `bufftime`, six shelves (No
// 101 ... 106) with the given stars, and `startnum`.
Json::Value shelvesReply(int store, const std::array<int, 6>& stars, int startnum, int bufftime)
{
    // The message number is the key under which the manager stores the reply, and the scene later
    // asks for number 8.
    Json::Value reply(Json::objectValue);
    reply["msgid"] = 8;
    reply["result"] = 0;
    reply["storeno"] = store;
    // startnum is the star total that opens the shop manager: with 6, the stars {3, 3, 0, 0, 0, 0}
    // are just enough and {1, 1, 0, 0, 0, 0} are not.
    reply["startnum"] = startnum;
    // A fixed value that a test can find again: after the build the manager's getiCleanNeedNum()
    // must return 7.
    reply["gifts"] = 7;
    Json::Value boss(Json::objectValue);
    boss["No"] = 100;
    boss["ID"] = "SM100";
    boss["Style"] = 1;
    boss["Stars"] = 0;
    boss["bufftime"] = bufftime;
    // The shop manager goes in first, so he is entry 0 of the list and the shelves are entries 1
    // to 6. Shelf panel k therefore belongs to entry k + 1.
    reply["shelfs"].append(boss);
    for (int k = 0; k < 6; ++k) {
        Json::Value shelf(Json::objectValue);
        shelf["No"] = 101 + k;
        shelf["ID"] = "S" + std::to_string(101 + k);
        shelf["Style"] = 0;
        shelf["Stars"] = stars[static_cast<size_t>(k)];
        reply["shelfs"].append(shelf);
    }
    return reply;
}

std::string pictureOf(engine::Node* node)
{
    // A null node, a node that is no sprite and a sprite without a texture all give an empty
    // string, so a caller may pass the result of a child lookup without checking it.
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : std::string();
}

bool endsWith(const std::string& text, const std::string& tail)
{
    // The length is compared first because the sizes are unsigned: with a text shorter than the
    // tail the subtraction would wrap round to a huge position and compare() would throw.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Fixture of the scene tests. It provides user data, an analytics sink and a clean star record,
// and takes them away again afterwards, because the managers and the record are shared by all
// tests in the process.
class ShelvesSceneTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        addGameLayer();
        // The stars of the last visit are kept outside the scene object. Left over from another
        // test, they would change whether the opening plays.
        CLShelfsSceneLayer::clearShelfStarsForTests();
        CLPlayerManager::shardPlayerManager()->setpUserInfo(new UserInfo());
        // No guidance is due at step 5, so no layer takes the taps. The guidance test sets steps 1
        // and 2 itself before it builds.
        manager()->setisRookiePlayer(5);
        manager()->setnShopLock(1);
        // The sink is in place before the session starts, so it is there for the first event.
        MobClickCpp::setSink(&sink);
        MobClickCpp::start("0123456789abcdef01234567", "360");
    }
    void TearDown() override
    {
        MobClickCpp::end();
        // The sink is a member of this fixture, so the analytics must drop its pointer before the
        // fixture is destroyed.
        MobClickCpp::setSink(nullptr);
        // The scene builders registered by the tests capture local variables by reference, so none
        // may stay registered after its test.
        CLScreenRegistry::sharedScreenRegistry()->clear();
        CLShelfsSceneLayer::clearShelfStarsForTests();
        CLPlayerManager::shardPlayerManager()->setpUserInfo(nullptr);
        AppTest::TearDown();
    }

    // Stores the reply and builds the scene as the city does, as the running scene.
    CLShelfsSceneLayer* build(const Json::Value& reply)
    {
        // The reply must be stored before create(), which reads it from the manager and removes
        // it. Every build therefore needs a reply of its own.
        manager()->AddJsonDataToList(reply);
        CLShelfsSceneLayer* shelves = CLShelfsSceneLayer::create();
        if (shelves)
            manager()->ChangeScene(shelves);
        // The frame stepped here lets the scene change take effect, so positions and taps work in
        // the test. When create() refuses the reply no change is made and null is returned for the
        // caller to assert on.
        step();
        return shelves;
    }
    std::string statusIcon(CLShelfsSceneLayer* shelves)
    {
        // The icon is found on the shop manager's panel by its tag. Without an icon there the
        // result is an empty string, which the countdown test relies on.
        return pictureOf(shelves->getShopManPanel()->getChildByTag(CLShelfsSceneLayer::kStatusIconTag));
    }
    void tapNode(engine::Node* node)
    {
        // The tap goes through the real touch path at the node's middle, so a layer lying over the
        // node can stop it.
        tap(node->convertToWorldSpace(CLSceneManager::GetProportionPon2(node->getContentSize(), 50, 50)));
    }

    // Holds the events of one test only, since each test gets a new fixture object.
    EventSink sink;
};

TEST_F(ShelvesSceneTest, CoolDownTextIsHoursMinutesAndSeconds)
{
    // 3661 is one hour, one minute and one second. The hours neither wrap at a day nor stop at two
    // digits (360000 / 3600 = 100), and a negative time shows as zero.
    const std::pair<int, const char*> cases[] = {
        {0, "00:00:00"}, {1, "00:00:01"}, {59, "00:00:59"}, {60, "00:01:00"},
        {3599, "00:59:59"}, {3661, "01:01:01"}, {86399, "23:59:59"}, {360000, "100:00:00"}, {-5, "00:00:00"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(CLShelfsSceneLayer::formatCoolTime(seconds), text) << seconds;
}

TEST_F(ShelvesSceneTest, SixShelvesStandInTheirPlacesWithTheirStars)
{
    // The stars add up to 3 + 2 + 1 = 6, below the 9 asked for, so the shop manager stays locked
    // and no opening is in play here.
    CLShelfsSceneLayer* shelves = build(shelvesReply(1, {3, 2, 1, 0, 0, 0}, 9, 0));
    ASSERT_NE(shelves, nullptr);
    EXPECT_EQ(shelves->getnCTIndex(), 4);
    EXPECT_EQ(shelves->getnAllStars(), 6);
    EXPECT_EQ(manager()->GetJsonDataFromMsgID(8), nullptr) << "the reply is read once and removed";
    EXPECT_EQ(manager()->getiCleanNeedNum(), 7);
    EXPECT_EQ(manager()->getnCheckShopNo(), 1);
    // Until a shelf is tapped the checked shelf is the shop manager's own number, 100.
    EXPECT_EQ(manager()->getnCheckShelf(), 100);
    EXPECT_EQ(CLPlayerManager::shardPlayerManager()->getpUserInfo()->getnStoreNo(), 1);
    ASSERT_NE(shelves->getChildByTag(CLShelfsSceneLayer::kBackgroundTag), nullptr);
    EXPECT_TRUE(endsWith(pictureOf(shelves->getChildByTag(CLShelfsSceneLayer::kBackgroundTag)), "StoreBG3.png"));

    const std::vector<CLShelfPanel*>& panels = shelves->getShelfPanels();
    ASSERT_EQ(panels.size(), 6u);
    // Positions are percentages of the window, two shelves to a row from the bottom up. The lower
    // rows have the higher z order, so a shelf in front is drawn over the one behind it.
    const float at[6][2] = {{6.5625f, 11.6f}, {66.25f, 11.6f}, {0, 30.875f},
                            {71.09f, 30.8f},  {6.5625f, 49.64f}, {66.25f, 49.6f}};
    const int z[6] = {3, 3, 2, 2, 1, 1};
    const int stars[6] = {3, 2, 1, 0, 0, 0};
    for (size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(panels[k]->getTag(), 101 + static_cast<int>(k));
        EXPECT_EQ(panels[k]->getPosition(), CLSceneManager::GetProportionPon2(director().getWinSize(), at[k][0], at[k][1]));
        EXPECT_EQ(panels[k]->getLocalZOrder(), z[k]);
        EXPECT_EQ(panels[k]->shownStars(), stars[k]) << "shelf " << k;
        // The menu's tag is the shelf's number less 10000, for example 101 - 10000 = -9899, which
        // keeps it apart from the panel's own tag 101.
        EXPECT_NE(panels[k]->getChildByTag(101 + static_cast<int>(k) - 10000), nullptr) << "menu tag No - 10000";
    }
    // The shop manager (style 1) shows no stars.
    EXPECT_EQ(shelves->getShopManPanel()->shownStars(), -1);
}

TEST_F(ShelvesSceneTest, ShopManagerStatusFollowsStarsCoolDownAndThePreviousVisit)
{
    struct Case {
        const char* name;
        // 0 would be a real record of a visit without stars, so the lack of a visit needs a value
        // of its own.
        int recordedBefore; // -1: no earlier visit
        std::array<int, 6> stars;
        int bufftime;
        const char* icon;
        bool enabled;
        bool opening;
    };
    // All rows need 6 stars. The opening plays only when an earlier total below 6 is on record and
    // the new one reaches it: 5 then 6 plays, 6 then 6 does not, and neither does a first visit.
    // The resting manager stays enabled, since a press on him asks for the cool-down offer.
    const Case cases[] = {
        {"too few stars", -1, {1, 1, 0, 0, 0, 0}, 0, "SL_SmLockIcon.png", false, false},
        {"first visit with enough", -1, {3, 3, 0, 0, 0, 0}, 0, "SL_SmYihuoIcon.png", true, false},
        {"threshold just reached", 5, {3, 3, 0, 0, 0, 0}, 0, "SL_SmYihuoIcon.png", true, true},
        {"reached on an earlier visit", 6, {3, 3, 0, 0, 0, 0}, 0, "SL_SmYihuoIcon.png", true, false},
        {"resting", 6, {3, 3, 0, 0, 0, 0}, 100, "SL_SmUnlockIcon.png", true, false},
    };
    for (const Case& c : cases) {
        // Each build records its own total, so without this the previous row's visit would count
        // as the earlier visit of the next one.
        CLShelfsSceneLayer::clearShelfStarsForTests();
        if (c.recordedBefore >= 0)
            CLShelfsSceneLayer::recordShelfStar(100, c.recordedBefore);
        CLShelfsSceneLayer* shelves = build(shelvesReply(2, c.stars, 6, c.bufftime));
        ASSERT_NE(shelves, nullptr) << c.name;
        EXPECT_TRUE(endsWith(statusIcon(shelves), c.icon)) << c.name << ": " << statusIcon(shelves);
        EXPECT_EQ(shelves->getShopManPanel()->getpItem()->isEnabled(), c.enabled) << c.name;
        EXPECT_EQ(shelves->getbOpeningPlayed(), c.opening) << c.name;
        // The build has replaced the earlier record by the new total, for example 5 by 6, and the
        // next visit is compared with that.
        EXPECT_EQ(CLShelfsSceneLayer::getShelfStar(100), shelves->getnAllStars()) << c.name;
    }
}

TEST_F(ShelvesSceneTest, OpeningPlaysOnceWhenTheThresholdIsFirstReached)
{
    CLShelfsSceneLayer::recordShelfStar(100, 4); // the last visit had 4 of the 6 needed
    CLShelfsSceneLayer* first = build(shelvesReply(1, {3, 3, 0, 0, 0, 0}, 6, 0));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->getbOpeningPlayed());
    engine::Node* background = first->getChildByTag(CLShelfsSceneLayer::kBackgroundTag);
    ASSERT_NE(background->getChildByTag(CLShelfsSceneLayer::kOpeningLockTag), nullptr);
    engine::Node* icon = first->getShopManPanel()->getChildByTag(CLShelfsSceneLayer::kStatusIconTag);
    // The icon starts at a tenth of its size and grows during the opening. This is read right
    // after the build's single frame, before the growth begins.
    EXPECT_FLOAT_EQ(icon->getScale(), 0.1f);
    // 1.6 seconds cover the whole opening: the icon is at full size and fully opaque, and the lock
    // has left the background.
    advance(1.6f);
    EXPECT_FLOAT_EQ(icon->getScale(), 1.0f);
    EXPECT_EQ(icon->getOpacity(), 255);
    EXPECT_EQ(background->getChildByTag(CLShelfsSceneLayer::kOpeningLockTag), nullptr) << "the lock faded out";

    // The first build recorded 6 stars, so the same reply no longer crosses the threshold and the
    // opening stays away.
    CLShelfsSceneLayer* second = build(shelvesReply(1, {3, 3, 0, 0, 0, 0}, 6, 0));
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->getbOpeningPlayed());
}

TEST_F(ShelvesSceneTest, StarTotalOfAnyServerNumbersIsSummedWideAndClamped)
{
    struct Case {
        const char* name;
        std::array<int, 6> stars;
        int total;
        const char* icon;
    };
    // The sum must be made in a type wider than int, as INT_MAX + 1 would overflow. Out-of-range
    // totals stop at the nearest int, while INT_MAX + INT_MIN + 3 is in range and must come out as
    // exactly 2, which is too few for the 6 needed.
    const Case cases[] = {
        {"six of the largest int", {INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX}, INT_MAX, "SL_SmYihuoIcon.png"},
        {"one past the largest", {INT_MAX, 1, 0, 0, 0, 0}, INT_MAX, "SL_SmYihuoIcon.png"},
        {"six of the smallest int", {INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN}, INT_MIN, "SL_SmLockIcon.png"},
        {"extremes that cancel", {INT_MAX, INT_MIN, 3, 0, 0, 0}, 2, "SL_SmLockIcon.png"},
    };
    for (const Case& c : cases) {
        CLShelfsSceneLayer::clearShelfStarsForTests();
        CLShelfsSceneLayer* shelves = build(shelvesReply(1, c.stars, 6, 0));
        ASSERT_NE(shelves, nullptr) << c.name;
        EXPECT_EQ(shelves->getnAllStars(), c.total) << c.name;
        // The record of the visit holds the clamped total too, so the next visit compares against
        // the same number that the scene shows.
        EXPECT_EQ(CLShelfsSceneLayer::getShelfStar(100), c.total) << c.name;
        EXPECT_TRUE(endsWith(statusIcon(shelves), c.icon)) << c.name << ": " << statusIcon(shelves);
    }
}

TEST_F(ShelvesSceneTest, ShelfNumbersAtTheEndsOfTheIntRangeStillGetTheirMenu)
{
    Json::Value reply = shelvesReply(1, {0, 0, 0, 0, 0, 0}, 6, 0);
    // Entry 0 is the shop manager, so entries 1 and 2 are the shelves that become panels 0 and 1.
    reply["shelfs"][1]["No"] = INT_MIN;
    reply["shelfs"][2]["No"] = INT_MAX;
    CLShelfsSceneLayer* shelves = build(reply);
    ASSERT_NE(shelves, nullptr);
    const std::vector<CLShelfPanel*>& panels = shelves->getShelfPanels();
    ASSERT_EQ(panels.size(), 6u);
    // INT_MIN - 10000 does not fit in an int, so the tag is held at INT_MIN. At the other end the
    // subtraction fits and gives 2147473647.
    EXPECT_NE(panels[0]->getChildByTag(INT_MIN), nullptr) << "the menu's tag stops at the smallest int";
    EXPECT_NE(panels[1]->getChildByTag(INT_MAX - 10000), nullptr);
}

TEST_F(ShelvesSceneTest, CoolDownCountsDownAndOpensTheShopManager)
{
    // Without a cool-down the countdown label is hidden and the shop manager is active from the
    // start. The two scenes after this one begin in the opposite state.
    CLShelfsSceneLayer* idle = build(shelvesReply(1, {3, 3, 0, 0, 0, 0}, 6, 0));
    ASSERT_NE(idle, nullptr);
    EXPECT_FALSE(idle->getpShopManSchTTF()->isVisible());
    EXPECT_TRUE(idle->getbJihuo());

    CLShelfsSceneLayer* resting = build(shelvesReply(1, {3, 3, 0, 0, 0, 0}, 6, 3661));
    ASSERT_NE(resting, nullptr);
    EXPECT_TRUE(resting->getpShopManSchTTF()->isVisible());
    EXPECT_FALSE(resting->getbJihuo());
    EXPECT_EQ(resting->getpShopManSchTTF()->getString(), "01:01:01");
    // One second takes 3661 to 3660, which is shown as one hour and one minute with no seconds
    // left.
    advance(1.0f);
    EXPECT_EQ(resting->getpShopManSchTTF()->getString(), "01:01:00");

    CLShelfsSceneLayer* ending = build(shelvesReply(1, {3, 3, 0, 0, 0, 0}, 6, 2));
    ASSERT_NE(ending, nullptr);
    EXPECT_TRUE(endsWith(statusIcon(ending), "SL_SmUnlockIcon.png"));
    // Slightly more than 2 seconds, so that the second tick has surely run and has brought the
    // counter from 2 to 0.
    advance(2.05f);
    EXPECT_EQ(ending->getnCoolTime(), 0);
    EXPECT_FALSE(ending->getpShopManSchTTF()->isVisible());
    EXPECT_TRUE(ending->getbJihuo());
    // At the end of the countdown the icon leaves the shop manager's panel and the open icon
    // appears on the background. It is searched for there by picture, among all the children.
    EXPECT_EQ(statusIcon(ending), "");
    engine::Node* background = ending->getChildByTag(CLShelfsSceneLayer::kBackgroundTag);
    bool openIcon = false;
    for (engine::Node* child : background->getChildren())
        openIcon = openIcon || endsWith(pictureOf(child), "SL_SmYihuoIcon.png");
    EXPECT_TRUE(openIcon);
    // The countdown stopped.
    advance(3.0f);
    // The counter must stay at 0. A tick that was still scheduled could take it below zero.
    EXPECT_EQ(ending->getnCoolTime(), 0);
}

TEST_F(ShelvesSceneTest, TappingAShelfJoinsItsStageAndOpensItWhenThePicturesAreIn)
{
    // It starts as true, so the false expected at the end proves that the builder ran and was told
    // that a plain shelf was tapped.
    bool stageForShopManager = true;
    int stages = 0;
    CLScreenRegistry::sharedScreenRegistry()->registerScene(CLScene_PveScene, [&](int shopManager) -> CLSceneLayer* {
        ++stages;
        stageForShopManager = shopManager != 0;
        CLSceneLayer* stage = CLSceneLayer::create();
        stage->setnCTIndex(CLScene_PveScene);
        return stage;
    });
    // Set to 1 beforehand so that the reset to 0 by the tap can be seen.
    manager()->setnBuildPveAtOnce(1);
    CLShelfsSceneLayer* shelves = build(shelvesReply(1, {1, 0, 0, 0, 0, 0}, 6, 0));
    ASSERT_NE(shelves, nullptr);

    // Panel 1 is shelf 102, which then appears both as the checked shelf and in the analytics
    // label S102.
    tapNode(shelves->getShelfPanels()[1]->getpItem());
    // The scene index moves from 4, the shelves, to 5, the stage, at the tap itself, although the
    // stage has not been built yet.
    EXPECT_EQ(shelves->getnGSceneIndex(), 5);
    EXPECT_FALSE(shelves->getbClickSM());
    EXPECT_EQ(manager()->getnCheckShelf(), 102);
    EXPECT_EQ(manager()->getnBuildPveAtOnce(), 0);
    ASSERT_FALSE(sink.events.empty());
    EXPECT_EQ(sink.events.back(), "101:S102");
    EXPECT_TRUE(manager()->hasSceneChangeFun());
    EXPECT_EQ(stages, 0) << "the stage waits for its pictures";

    // The test runs the waiting scene change itself, which is what happens once the pictures are
    // loaded. Only now is the stage built and made the running scene.
    manager()->CallSceneChangeFun();
    step();
    EXPECT_EQ(stages, 1);
    EXPECT_FALSE(stageForShopManager);
    EXPECT_EQ(manager()->GetRunningSceneKind(), 5);
}

TEST_F(ShelvesSceneTest, AnAvailableShopManagerJoinsAsTheBossAndAClearedCoolDownToo)
{
    CLShelfsSceneLayer* shelves = build(shelvesReply(1, {3, 3, 0, 0, 0, 0}, 6, 0));
    ASSERT_NE(shelves, nullptr);
    // The handler is called directly, without a tap. With 6 of 6 stars and no cool-down it goes
    // straight on to the join, marked as a shop manager's.
    shelves->onShopManagerPress(shelves->getShopManPanel()->getpItem());
    EXPECT_TRUE(shelves->getbClickSM());
    EXPECT_EQ(shelves->getnGSceneIndex(), 5);

    CLShelfsSceneLayer* resting = build(shelvesReply(1, {3, 3, 0, 0, 0, 0}, 6, 600));
    ASSERT_NE(resting, nullptr);
    resting->onShopManagerPress(resting->getShopManPanel()->getpItem());
    EXPECT_EQ(resting->getnGSceneIndex(), 4) << "resting: the cool-down offer is asked for instead";
    EXPECT_EQ(manager()->getiShopManNo(), 100);
    // Clearing the cool-down does two things at once: it hides the countdown and joins as the shop
    // manager, with no second press needed.
    resting->_CanceSmCool();
    EXPECT_FALSE(resting->getpShopManSchTTF()->isVisible());
    EXPECT_TRUE(resting->getbClickSM());
    EXPECT_EQ(resting->getnGSceneIndex(), 5);
}

TEST_F(ShelvesSceneTest, ARefusedJoinLeavesTheShelvesUsable)
{
    CLShelfsSceneLayer* shelves = build(shelvesReply(1, {0, 0, 0, 0, 0, 0}, 6, 0));
    ASSERT_NE(shelves, nullptr);
    // Panel 2 is shelf 103. No reply follows, so the scene is still there with its join under way
    // when the next shelf is tapped.
    tapNode(shelves->getShelfPanels()[2]->getpItem());
    EXPECT_EQ(manager()->getnCheckShelf(), 103);
    // The server refuses (an error result, shown centrally); the scene stays and takes the next tap.
    tapNode(shelves->getShelfPanels()[0]->getpItem());
    // The checked shelf follows the latest tap, from 103 to 101, so an unanswered join does not
    // block the other shelves.
    EXPECT_EQ(manager()->getnCheckShelf(), 101);
    EXPECT_EQ(shelves->getnGSceneIndex(), 5);
}

TEST_F(ShelvesSceneTest, ExitReturnsToTheCity)
{
    int cities = 0;
    // The exit asks the registry for the main scene. The builder here returns an empty scene of
    // that kind and counts how often it is called.
    CLScreenRegistry::sharedScreenRegistry()->registerScene(CLScene_MainScene, [&](int) -> CLSceneLayer* {
        ++cities;
        CLSceneLayer* city = CLSceneLayer::create();
        city->setnCTIndex(CLScene_MainScene);
        return city;
    });
    CLShelfsSceneLayer* shelves = build(shelvesReply(1, {0, 0, 0, 0, 0, 0}, 6, 0));
    ASSERT_NE(shelves, nullptr);
    engine::Node* exit = shelves->getpExitItem();
    ASSERT_NE(exit, nullptr);
    // The exit is centred across the scene, and its lower edge is 10 reference units above the
    // bottom. Half its own height is added because its position is that of its middle.
    EXPECT_EQ(exit->getPosition(), engine::Vec2(shelves->getContentSize().width / 2,
                                                exit->getContentSize().height / 2 + testsupport::scaled(10)));
    tapNode(exit);
    step();
    EXPECT_EQ(cities, 1);
    EXPECT_EQ(manager()->GetRunningSceneKind(), 3);
}

TEST_F(ShelvesSceneTest, GuidanceSitsOnTheFirstShelfAtStepOneAndOnTheExitAtStepTwo)
{
    // Returns the guidance layer attached directly to the node, or null when there is none.
    const auto guidanceOn = [](engine::Node* node) {
        for (engine::Node* child : node->getChildren()) {
            if (auto* guide = dynamic_cast<NoviceGuidelinesLayer*>(child))
                return guide;
        }
        // The cast is needed because both return statements of the lambda must have the same type,
        // and a bare nullptr has a type of its own.
        return static_cast<NoviceGuidelinesLayer*>(nullptr);
    };
    manager()->setisRookiePlayer(1);
    CLShelfsSceneLayer* first = build(shelvesReply(1, {0, 0, 0, 0, 0, 0}, 6, 0));
    ASSERT_NE(first, nullptr);
    NoviceGuidelinesLayer* onShelf = guidanceOn(first->getShelfPanels()[0]->getpItem());
    ASSERT_NE(onShelf, nullptr);
    EXPECT_EQ(onShelf->getTextKey(), "Rookie002");
    EXPECT_FLOAT_EQ(onShelf->getHandScale(), 1.5f);
    EXPECT_EQ(guidanceOn(first->getpExitItem()), nullptr);
    EXPECT_FALSE(CLPlayerManager::shardPlayerManager()->getpUserInfo()->getbNewPlayer());

    // While it shows, the exit does nothing; the shelf's tap gets through.
    tapNode(first->getpExitItem());
    // The guidance swallows taps outside its target, so the scene index is still 4. The tap on the
    // guided shelf then takes it to 5.
    EXPECT_EQ(first->getnGSceneIndex(), 4);
    tapNode(first->getShelfPanels()[0]->getpItem());
    EXPECT_EQ(first->getnGSceneIndex(), 5);

    // The guidance is chosen while the scene is built, so the step has to change before the second
    // build. The hand then sits on the exit and no longer on the shelf.
    manager()->setisRookiePlayer(2);
    CLShelfsSceneLayer* second = build(shelvesReply(1, {3, 0, 0, 0, 0, 0}, 6, 0));
    ASSERT_NE(second, nullptr);
    NoviceGuidelinesLayer* onExit = guidanceOn(second->getpExitItem());
    ASSERT_NE(onExit, nullptr);
    EXPECT_EQ(onExit->getTextKey(), "Rookie005");
    EXPECT_EQ(guidanceOn(second->getShelfPanels()[0]->getpItem()), nullptr);
}

TEST_F(ShelvesSceneTest, BalancesShowAndFollowTheWealthPush)
{
    UserInfo* user = CLPlayerManager::shardPlayerManager()->getpUserInfo();
    // The two balances differ, here and in the push below, so labels that were swapped would be
    // noticed.
    user->setMoneys(120);
    user->setJetton(7);
    CLShelfsSceneLayer* shelves = build(shelvesReply(1, {0, 0, 0, 0, 0, 0}, 6, 0));
    ASSERT_NE(shelves, nullptr);
    EXPECT_EQ(shelves->getpMoneyFont()->getString(), "120");
    EXPECT_EQ(shelves->getpCardFont()->getString(), "7");
    // The wire's "jetton" is the money.
    CLNetWorkManager::shardNetWorkManager()->DispatchBody(R"({"msgid":119,"result":0,"jetton":300,"moneys":9})");
    EXPECT_EQ(shelves->getpMoneyFont()->getString(), "300");
    EXPECT_EQ(shelves->getpCardFont()->getString(), "9");
    CLNetWorkManager::shardNetWorkManager()->resetForTests();
}

TEST_F(ShelvesSceneTest, EitherBalanceBarsAddButtonOpensTheShop)
{
    // The requests stay on a connection of the test's own, to be read back.
    testsupport::SessionOutbox sent;
    sent.open();
    // Both bars go through the same steps. The loop runs over pointers to the two getters, so each
    // round can fetch its label from the scene it has just built.
    for (engine::LabelBMFont* (CLShelfsSceneLayer::*font)() const :
         {&CLShelfsSceneLayer::getpMoneyFont, &CLShelfsSceneLayer::getpCardFont}) {
        // Reset for each round, so that the 2 expected below comes from this round's tap and not
        // from the one before.
        manager()->setnSelectShop(0);
        manager()->SetWaitNetLayer(false); // the first shop request showed it
        CLShelfsSceneLayer* shelves = build(shelvesReply(1, {0, 0, 0, 0, 0, 0}, 6, 0));
        ASSERT_NE(shelves, nullptr);
        step(1.0f); // the opening
        // The label's parent is the bar itself, and the bar in turn gives access to its add
        // button.
        auto* bar = dynamic_cast<WealthBar*>((shelves->*font)()->getParent());
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(bar->getpAddBtn(), nullptr);
        tapNode(bar->getpAddBtn()->getBaseSprite());
        step();
        EXPECT_EQ(manager()->getnSelectShop(), 2) << (font == &CLShelfsSceneLayer::getpMoneyFont ? "money" : "cards");
    }
    // One shop request, message 105, for each of the two bars. A tap that sent none or sent it
    // twice would change the count.
    EXPECT_EQ(sent.of(105).size(), 2u);
    CLNetWorkManager::shardNetWorkManager()->resetForTests();
}

TEST_F(ShelvesSceneTest, BadRepliesBuildNoScene)
{
    EXPECT_EQ(CLShelfsSceneLayer::create(), nullptr) << "no stored reply";
    Json::Value shortList = shelvesReply(1, {0, 0, 0, 0, 0, 0}, 6, 0);
    // Four entries are the shop manager and three shelves, too few for the seven that the scene
    // needs.
    shortList["shelfs"].resize(4);
    manager()->AddJsonDataToList(shortList);
    EXPECT_EQ(CLShelfsSceneLayer::create(), nullptr);
    // A refused reply is removed as well, so it cannot be picked up by the next attempt to build
    // the scene.
    EXPECT_EQ(manager()->GetJsonDataFromMsgID(8), nullptr);
    Json::Value noList = shelvesReply(1, {0, 0, 0, 0, 0, 0}, 6, 0);
    // The list is a string here, not an array, and must be refused without being read as one.
    noList["shelfs"] = "seven";
    manager()->AddJsonDataToList(noList);
    EXPECT_EQ(CLShelfsSceneLayer::create(), nullptr);
}

TEST_F(ShelvesSceneTest, DispatcherStoresTheShelvesAndJoinReplies)
{
    CLNetWorkManager* session = CLNetWorkManager::shardNetWorkManager();
    int calls = 0;
    // Stores the callback that a reply runs once its pictures are loaded. The counter shows which
    // of the replies below take this way.
    manager()->BeginNetToChangeScene(nullptr, [&]() { ++calls; });
    session->DispatchBody(R"({"msgid":8,"result":0,"storeno":1,"shelfs":[]})");
    ASSERT_NE(manager()->GetJsonDataFromMsgID(8), nullptr);
    EXPECT_EQ(calls, 1) << "nothing to preload: the scene change runs at once";

    // With the flag at 0 a join reply uses the stored callback, just as the shelves reply did, so
    // the count goes from 1 to 2.
    manager()->setnBuildPveAtOnce(0);
    session->DispatchBody(R"({"msgid":10,"result":0,"shelfno":104})");
    ASSERT_NE(manager()->GetJsonDataFromMsgID(10), nullptr);
    EXPECT_EQ(asIntModestyle(manager()->getvLastJoinData()["shelfno"]), 104);
    EXPECT_EQ(calls, 2);

    // A repeat from inside a stage builds the new stage at once.
    CLScreenRegistry::sharedScreenRegistry()->registerScene(CLScene_PveScene, [](int) -> CLSceneLayer* {
        CLSceneLayer* stage = CLSceneLayer::create();
        stage->setnCTIndex(CLScene_PveScene);
        return stage;
    });
    // With the flag at 1 the join reply builds the stage through the registry and leaves the
    // callback alone: the count stays at 2 while the running scene becomes the stage.
    manager()->setnBuildPveAtOnce(1);
    session->DispatchBody(R"({"msgid":10,"result":0,"shelfno":105})");
    step();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(manager()->GetRunningSceneKind(), 5);
    // The last join data follows each join reply on either way, here from shelf 104 to 105.
    EXPECT_EQ(asIntModestyle(manager()->getvLastJoinData()["shelfno"]), 105);
    session->resetForTests();
}

TEST_F(ShelvesSceneTest, TheClearedCoolDownOpensTheShopManagerAndTheStagesGuidanceShowsHere)
{
    CLShelfsSceneLayer* resting = build(shelvesReply(1, {3, 3, 0, 0, 0, 0}, 6, 600));
    ASSERT_NE(resting, nullptr);
    // Message 22 reports that the cool-down is cleared. Its dispatch must reach the running
    // shelves scene and have the same effect as calling _CanceSmCool directly: countdown hidden,
    // then the join as the shop manager.
    CLNetWorkManager::shardNetWorkManager()->DispatchBody(R"({"msgid":22,"result":0})");
    EXPECT_FALSE(resting->getpShopManSchTTF()->isVisible());
    EXPECT_TRUE(resting->getbClickSM());
    EXPECT_EQ(resting->getnGSceneIndex(), 5);

    // The stage's guidance calls reach the guidance layer.
    engine::Node* target = engine::Node::create();
    target->setContentSize(engine::Size(40, 40));
    resting->addChild(target, 50);
    // Show and Remove are a pair working on the same node: the first adds one guidance layer to
    // it, the second takes that layer off again.
    CLPveGuide::Show(target, 1.0f, "Rookie004");
    ASSERT_EQ(target->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<NoviceGuidelinesLayer*>(target->getChildren().front()), nullptr);
    CLPveGuide::Remove(target);
    EXPECT_EQ(target->getChildrenCount(), 0u);
    CLNetWorkManager::shardNetWorkManager()->resetForTests();
}

} // namespace

namespace {

int timesPlayed(const std::vector<std::string>& played, const std::string& sound)
{
    int n = 0;
    // Counts over the whole list of sounds played so far, so a caller interested in one stretch of
    // time subtracts the count taken at its start.
    for (const std::string& path : played)
        n += endsWith(path, sound) ? 1 : 0;
    return n;
}

// The shop manager squashes after 5 s and then speaks, only in the newest store; the bubble goes
// at the next 2 s clean-up.
TEST_F(ShelvesSceneTest, TheShopManagerOfTheNewestStoreSpeaksAfterHisSquash)
{
    // He speaks when the store number is at least the shop lock: 2 and 3 against a lock of 2 do, 1
    // does not.
    const struct {
        const char* name;
        int store, shopLock;
        bool speaks;
    } cases[] = {
        {"the newest store", 2, 2, true},
        {"beyond the newest", 3, 2, true},
        {"an older store", 1, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the build, so the new scene has this row's lock from its start.
        manager()->setnShopLock(c.shopLock);
        CLShelfsSceneLayer* shelves = build(shelvesReply(c.store, {0, 0, 0, 0, 0, 0}, 9, 0));
        ASSERT_NE(shelves, nullptr);
        // Taken for every row, because sounds of earlier rows may still be in the list and would
        // otherwise be counted again.
        const int before = timesPlayed(audio().playedEffects(), CLShelfsSceneLayer::kComeFightSound);
        // The squash begins at 5 s and is still running at 5.3 s, so there must be no text yet. At
        // 5.5 s it has ended.
        advance(5.3f);
        EXPECT_EQ(shelves->getpShopManStrTTF(), nullptr) << "not before the squash has ended";
        advance(0.2f); // 5.5 s
        EXPECT_EQ(timesPlayed(audio().playedEffects(), CLShelfsSceneLayer::kComeFightSound) - before,
                  c.speaks ? 1 : 0);
        engine::LabelTTF* talk = shelves->getpShopManStrTTF();
        EXPECT_EQ(talk != nullptr, c.speaks);
        if (talk) {
            EXPECT_EQ(talk->getString(), CLChangeString::sharedChangeString()->GetChangeString("ShopManTalk"));
            EXPECT_EQ(talk->getColor(), engine::Color3B(255, 0, 0));
            engine::Node* bubble = shelves->getChildByTag(CLShelfsSceneLayer::kBubbleTag);
            ASSERT_NE(bubble, nullptr);
            EXPECT_EQ(bubble->getContentSize(), engine::Size(testsupport::scaled(200), testsupport::scaled(70)));
            EXPECT_EQ(bubble->getPosition(),
                      CLSceneManager::GetProportionPon2(shelves->getContentSize(), 31.25f, 80.2f));
        }
        // The clean-up runs every 2 s, at 2, 4 and 6 s, so the bubble that came up after 5.3 s
        // lasts less than a second.
        advance(0.6f); // 6.1 s: the clean-up at 6 s took it away
        EXPECT_EQ(shelves->getpShopManStrTTF(), nullptr);
        EXPECT_EQ(shelves->getChildByTag(CLShelfsSceneLayer::kBubbleTag), nullptr);
    }
}

// 5 s after the scene is built the first shelf hops up 30 and down again in 0.2 s; 3 s later the
// next one does, and so on around the six.
TEST_F(ShelvesSceneTest, ShelvesJumpOneAfterAnotherEveryThreeSeconds)
{
    CLShelfsSceneLayer* shelves = build(shelvesReply(1, {0, 0, 0, 0, 0, 0}, 9, 0));
    ASSERT_NE(shelves, nullptr);
    const std::vector<CLShelfPanel*>& panels = shelves->getShelfPanels();
    ASSERT_EQ(panels.size(), 6u);
    // The resting heights are noted before anything moves, so that lifted() gives the height of
    // the hop alone, whatever row the shelf stands in.
    std::vector<float> rest;
    for (CLShelfPanel* panel : panels)
        rest.push_back(panel->getPositionY());
    auto lifted = [&](size_t k) { return panels[k]->getPositionY() - rest[k]; };

    advance(4.9f);
    for (size_t k = 0; k < panels.size(); ++k)
        EXPECT_FLOAT_EQ(lifted(k), 0) << "shelf " << k << " before the first jump";
    advance(0.2f); // 5.1 s: shelf 0 near the top of its hop
    // At 5.1 s half of the 0.2 s hop is over and the shelf is near its full 30. The lower limit of
    // 15 leaves room for the length of a frame.
    EXPECT_GT(lifted(0), 15);
    EXPECT_FLOAT_EQ(lifted(1), 0);
    advance(0.2f); // 5.3 s: back down
    // The way up and down is added in small steps, so the shelf may miss its resting height by a
    // rounding error. That is why a tolerance is allowed here.
    EXPECT_NEAR(lifted(0), 0, 1e-3);
    advance(3.0f); // 8.3 s: shelf 1 is in the air
    // The 3 s pause starts when a hop has ended, so shelf 1 leaves the ground at 5 + 0.2 + 3 = 8.2
    // s and is in the air at 8.3 s.
    EXPECT_GT(lifted(1), 0);
    EXPECT_NEAR(lifted(0), 0, 1e-3);
    // After all six, the first again.
    advance(5 * 3.2f);
    EXPECT_GT(lifted(0), 0);
}

} // namespace
