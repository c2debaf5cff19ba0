// The novice guidance: the hand on its target, taps inside and outside the target, the hostess,
// the step table and the saved step changes.
#include "../app/AppFixture.h"

#include "city/NoviceGuide.h"

#include "Common/Button.h"
#include "data/JsonDataManager.h"
#include "data/JsonModeStyle.h"

#include <chrono>
#include <thread>

#include "engine/Armature.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Menu.h"
#include "engine/MenuItemSprite.h"

namespace {

using apptest::AppTest;

// Fixture of the guidance tests. Each test starts at rookie step 1, the step at which the first
// shelf's guidance is due, and a test that needs another step sets it itself.
class NoviceGuideTest : public AppTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, so the step set on the next line is the one the test body
        // sees.
        AppTest::SetUp();
        manager()->setisRookiePlayer(1);
    }

    // A menu item 200 x 100 (scale 0.5 of a 400 x 200 picture area) with its lower-left corner at
    // (100, 300), the way the shelves place their shelves. Counts its presses.
    engine::MenuItemSprite* addShelfLikeItem()
    {
        engine::Sprite* normal = engine::Sprite::create("Image/ShelfLayer/GoodsShelf1.png");
        engine::Sprite* selected = engine::Sprite::create("Image/ShelfLayer/GoodsShelf1.png");
        EXPECT_NE(normal, nullptr);
        auto* item = engine::MenuItemSprite::create(normal, selected, nullptr,
                                                    [this](engine::Ref*) { ++presses; });
        // With its anchor at its lower-left corner the item starts at the menu's own origin, so
        // moving the menu to (100, 300) puts that corner there.
        item->setAnchorPoint(engine::Vec2(0, 0));
        item->setScale(0.5f);
        engine::Menu* menu = engine::Menu::createWithItem(item);
        menu->setPosition(engine::Vec2(100, 300));
        scene()->addChild(menu, 1);
        return item;
    }
    engine::Vec2 centreOf(engine::Node* node)
    {
        // The middle is taken in the node's own unscaled units and then converted, so the node's
        // scale and its parents' positions are counted in. For the shelf-like item that is (100 +
        // 100, 300 + 50) = (200, 350).
        return node->convertToWorldSpace(CLSceneManager::GetProportionPon2(node->getContentSize(), 50, 50));
    }
    // Frames until the hand's file has come in from the background reader (bounded).
    engine::Armature* waitForHand(NoviceGuidelinesLayer* guide)
    {
        // The file is read on another thread, so frames alone are not enough: the 1 ms sleep gives
        // that thread real time. After 2000 frames the wait ends with null, which the callers
        // assert on, so a hand that never comes fails the test instead of hanging it.
        for (int frame = 0; frame < 2000; ++frame) {
            step();
            if (auto* hand = guide->getChildByTag<engine::Armature>(NoviceGuidelinesLayer::kHandTag))
                return hand;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return nullptr;
    }
    int hostessCount()
    {
        // The hostess is a direct child of the scene and not of the guidance layer, so she is
        // counted here by her tag. A count, unlike a lookup, also shows a second hostess left
        // behind.
        int n = 0;
        for (engine::Node* child : scene()->getChildren())
            n += child->getTag() == NoviceGuidelinesLayer::kHostessTag ? 1 : 0;
        return n;
    }

    // Presses of the shelf-like item, raised by its callback. It stays 0 as long as the guidance
    // keeps the taps from the item.
    int presses = 0;
};

TEST_F(NoviceGuideTest, TapsOutsideTheTargetDoNothingAndTheFirstTapInsideReachesIt)
{
    engine::MenuItemSprite* item = addShelfLikeItem();
    // The fixture's step 1 makes this point due. At any other step show() returns null and
    // attaches nothing.
    NoviceGuidelinesLayer* guide = NoviceGuide::show(GuidePoint::ShelvesFirstShelf, item);
    ASSERT_NE(guide, nullptr);
    engine::Armature* hand = waitForHand(guide);
    ASSERT_NE(hand, nullptr);
    EXPECT_FLOAT_EQ(hand->getScale(), 1.5f);
    EXPECT_TRUE(hand->getAnimation()->isPlaying());

    const engine::Vec2 centre = centreOf(item);
    // The content size ignores the item's scale, so it is halved here. For the 400 x 200 picture
    // it gives 200 x 100, and the points below become (98, 350), (302, 350), (200, 298) and (200,
    // 402), each 2 beyond an edge.
    const engine::Size shown(item->getContentSize().width * 0.5f, item->getContentSize().height * 0.5f);
    // Just outside each edge of the item as it is shown (half its picture size), and far away.
    const engine::Vec2 outside[] = {
        {centre.x - shown.width / 2 - 2, centre.y}, {centre.x + shown.width / 2 + 2, centre.y},
        {centre.x, centre.y - shown.height / 2 - 2}, {centre.x, centre.y + shown.height / 2 + 2},
        {5, 5},
    };
    // An outside tap must neither press the item nor use up the guidance, so after each one the
    // layer is still on the item and not done.
    for (const engine::Vec2& at : outside) {
        tap(at);
        step();
        EXPECT_EQ(presses, 0) << "tap at " << at.x << "," << at.y;
        EXPECT_EQ(guide->getParent(), item);
        EXPECT_FALSE(guide->isDone());
    }

    // Near a corner, inside.
    tap(engine::Vec2(centre.x + shown.width / 2 - 2, centre.y - shown.height / 2 + 2));
    step();
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(hostessCount(), 0);
    // The layer is looked for by type among the item's children and the guide pointer is not used
    // again, because the layer may already be destroyed once it has been removed.
    for (engine::Node* child : item->getChildren())
        EXPECT_EQ(dynamic_cast<NoviceGuidelinesLayer*>(child), nullptr);

    // The guidance is gone: the next tap is the item's own.
    tap(centre);
    EXPECT_EQ(presses, 2);
}

TEST_F(NoviceGuideTest, OnAButtonTheGuidanceSitsOnTheButtonsOriginAndTheTapClicksIt)
{
    // The button's handler is an object with a member function, not a lambda, so the count lives
    // in this small struct. It must outlive the button's last tap.
    struct Clicks {
        int n = 0;
        void onClick(engine::Node*) { ++n; }
    } clicks;
    Button* button = Button::createBtn("Image/ShelfLayer/SL_ExitIcon_N.png");
    ASSERT_NE(button, nullptr);
    button->setClickHandler(&clicks, &Clicks::onClick);
    button->setPosition(engine::Vec2(320, 100));
    scene()->addChild(button, 1);
    step();

    NoviceGuidelinesLayer* guide = NoviceGuidelinesLayer::SetNoviceGuidelines(button, 1.5f, "Rookie005");
    ASSERT_NE(guide, nullptr);
    // A button's local origin is its middle, so the layer sits at (0, 0) and its touch zone starts
    // at minus half the size. On a plain node the layer sits at half the content size instead, for
    // example (60, 30) on a 120 x 60 widget.
    EXPECT_EQ(guide->getPosition(), engine::Vec2(0, 0));
    const engine::Size size = button->getContentSize();
    EXPECT_EQ(guide->getTouchZone().origin, engine::Vec2(-size.width / 2, -size.height / 2));
    step();

    // This point is 3 beyond the right edge at the button's own height, so only the horizontal
    // limit of the zone can refuse it.
    tap(engine::Vec2(320 + size.width / 2 + 3, 100));
    EXPECT_EQ(clicks.n, 0);
    tap(engine::Vec2(320, 100));
    EXPECT_EQ(clicks.n, 1);
    // This is read before another frame is stepped. After a frame the layer may be gone from its
    // target, as the first test shows for the item.
    EXPECT_TRUE(guide->isDone());
}

TEST_F(NoviceGuideTest, HostessFollowsTheTextKeyAndASecondGuidanceReplacesHer)
{
    // The two targets stand at x = 40 and x = 500, on either side of the middle, because the
    // hostess takes the corner away from the target.
    engine::Node* left = engine::Node::create();
    left->setContentSize(engine::Size(80, 80));
    left->setPosition(engine::Vec2(40, 400));
    engine::Node* right = engine::Node::create();
    right->setContentSize(engine::Size(80, 80));
    right->setPosition(engine::Vec2(500, 400));
    scene()->addChild(left, 1);
    scene()->addChild(right, 1);

    ASSERT_NE(waitForHand(NoviceGuidelinesLayer::SetNoviceGuidelines(left, 1, "Rookie001")), nullptr);
    ASSERT_EQ(hostessCount(), 1);
    auto* hostess = scene()->getChildByTag<engine::Sprite>(NoviceGuidelinesLayer::kHostessTag);
    ASSERT_NE(hostess, nullptr);
    // Target on the left half: she stands at the lower-right corner, not flipped.
    EXPECT_FALSE(hostess->isFlipX());
    EXPECT_EQ(hostess->getPosition(), engine::Vec2(director().getWinSize().width, 0));

    ASSERT_NE(waitForHand(NoviceGuidelinesLayer::SetNoviceGuidelines(right, 1, "Rookie002")), nullptr);
    ASSERT_EQ(hostessCount(), 1);
    // She is looked up again because the second guidance replaced the first hostess, and the old
    // pointer must not be used any more.
    hostess = scene()->getChildByTag<engine::Sprite>(NoviceGuidelinesLayer::kHostessTag);
    EXPECT_TRUE(hostess->isFlipX());
    EXPECT_EQ(hostess->getPosition(), engine::Vec2(0, 0));

    // Without text only the hand shows, and the earlier hostess goes.
    engine::Node* third = engine::Node::create();
    third->setContentSize(engine::Size(50, 50));
    scene()->addChild(third, 1);
    // The empty key is what leaves the hostess out. The hand still has to come, so the wait also
    // proves that the guidance itself was built.
    EXPECT_NE(waitForHand(NoviceGuidelinesLayer::SetNoviceGuidelines(third, 1, "")), nullptr);
    EXPECT_EQ(hostessCount(), 0);
}

TEST_F(NoviceGuideTest, HandScaleOfAHundredPointsAtTheRememberedWidget)
{
    engine::Node* widget = engine::Node::create();
    widget->setContentSize(engine::Size(120, 60));
    scene()->addChild(widget, 1);
    NoviceGuidelinesLayer::setGuideWidget(widget);
    EXPECT_EQ(manager()->getpGuideWidget(), widget); // the scene manager remembers it
    // Two special arguments are tested together: a null target means the remembered widget, and a
    // scale of 100 stands for a hand of scale 1.
    NoviceGuidelinesLayer* guide = NoviceGuidelinesLayer::SetNoviceGuidelines(nullptr, 100, "");
    // The remembered widget is cleared before the first assertion, so a failure that leaves the
    // test early cannot hand a stale pointer to a later test.
    NoviceGuidelinesLayer::setGuideWidget(nullptr);
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->getParent(), widget);
    EXPECT_EQ(guide->getPosition(), engine::Vec2(60, 30));
    EXPECT_FLOAT_EQ(guide->getHandScale(), 1);
    EXPECT_EQ(guide->getTouchZone().size, engine::Size(120, 60));
}

TEST_F(NoviceGuideTest, EachGuidedControlIsDueAtItsStepOnly)
{
    struct Case {
        GuidePoint point;
        int dueAt;
        const char* key;
    };
    // Each row holds a control, the one step it is due at and its text key. The pass screen's
    // return has an empty key, which means a hand without the hostess.
    const Case cases[] = {
        {GuidePoint::CityStoreSlot0, 1, "Rookie001"},      {GuidePoint::ShelvesFirstShelf, 1, "Rookie002"},
        {GuidePoint::QuestionRightAnswer, 1, "Rookie003"}, {GuidePoint::StageFallingStamp, 1, "Rookie004"},
        {GuidePoint::CitySkyBuilding, 2, "Rookie005"},     {GuidePoint::ShelvesExit, 2, "Rookie005"},
        {GuidePoint::PassScreenReturn, 2, ""},             {GuidePoint::CityAwardButton, 3, "Rookie011"},
        {GuidePoint::CityMainButton, 4, "Rookie007"},      {GuidePoint::CityBackpackButton, 4, "Rookie007"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NoviceGuide::rowOf(c.point).step, c.dueAt) << c.key;
        EXPECT_STREQ(NoviceGuide::rowOf(c.point).textKey, c.key);
        // Each control is tried at all five steps, so being due too early or too late fails as
        // well. No row is due at step 5, which is why it is used below as the step without
        // guidance.
        for (int stepNo = 1; stepNo <= 5; ++stepNo) {
            manager()->setisRookiePlayer(stepNo);
            EXPECT_EQ(NoviceGuide::isDue(c.point), stepNo == c.dueAt) << c.key << " at step " << stepNo;
        }
    }
    // Not due: nothing is attached.
    manager()->setisRookiePlayer(5);
    engine::Node* target = engine::Node::create();
    scene()->addChild(target, 1);
    EXPECT_EQ(NoviceGuide::show(GuidePoint::ShelvesFirstShelf, target), nullptr);
    EXPECT_TRUE(target->getChildren().empty());
}

TEST_F(NoviceGuideTest, StepChangesAreSavedToTheRookieFile)
{
    // Reads the step from the file itself, not from the manager. A result of -1 means that the
    // file is missing or cannot be parsed, so it also shows that nothing has been written yet.
    const auto savedLevel = [this]() {
        const std::optional<std::string> text =
            engine::FileUtils::readFile(writable.path() + JsonDataManager::kRookieFile);
        Json::Value root;
        if (!text || !parseJsonText(*text, root))
            return -1;
        return asIntModestyle(memberOf(root, "rookieLevel"));
    };
    EXPECT_FALSE(NoviceGuide::advanceFrom(2, 3)); // step is 1: nothing moves, nothing is written
    EXPECT_EQ(savedLevel(), -1);
    // advanceFrom moves only when the current step equals its first argument: from 1 the pair (1,
    // 2) is taken, while (2, 3) above was refused. advanceTo below names no starting step.
    EXPECT_TRUE(NoviceGuide::advanceFrom(1, 2));
    EXPECT_EQ(manager()->getisRookiePlayer(), 2);
    EXPECT_EQ(savedLevel(), 2);
    NoviceGuide::advanceTo(3);
    EXPECT_EQ(savedLevel(), 3);
    // A fresh read of the file gives the same step back.
    manager()->setisRookiePlayer(0);
    JsonDataManager::shardJDManager()->initIfRookiePlayer();
    EXPECT_EQ(manager()->getisRookiePlayer(), 3);
}

TEST_F(NoviceGuideTest, TheHostessAloneSwallowsTheFirstTapAndCloses)
{
    apptest::TouchProbe probe;
    // The probe stands for whatever lies under the hostess. It counts the touches that reach it,
    // so a count of 0 means that her layer swallowed the tap.
    director().getTouchDispatcher().addTargetedDelegate(&probe, 0, true);
    GirlGuidelinesLayer* girl = NoviceGuide::showGirl("Rookie008");
    ASSERT_NE(girl, nullptr);
    step();
    EXPECT_NE(girl->getChildByTag(GirlGuidelinesLayer::kHostessTag), nullptr);
    tap(engine::Vec2(600, 900));
    step();
    EXPECT_EQ(probe.began, 0);
    // After the step the layer has removed itself and the scene is empty, so the same tap repeated
    // below now reaches the probe.
    EXPECT_EQ(scene()->getChildren().size(), 0u);
    tap(engine::Vec2(600, 900));
    EXPECT_EQ(probe.began, 1);
    // The probe is a local variable, so the dispatcher must let go of it before the test returns
    // and it is destroyed.
    director().getTouchDispatcher().removeDelegate(&probe);
}

} // namespace

namespace {

// The scene manager's guidance calls, used by every screen.
TEST_F(NoviceGuideTest, TheSceneManagerShowsTheGuidanceLayers)
{
    engine::MenuItemSprite* item = addShelfLikeItem();
    // The manager's call is given the scale and the key directly, not a guide point. The cast
    // checks that what comes back is the guidance layer itself.
    auto* guide = dynamic_cast<NoviceGuidelinesLayer*>(manager()->SetNoviceGuidelines(item, 1.5f, "Rookie002"));
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->getParent(), item);
    EXPECT_EQ(guide->getLocalZOrder(), NoviceGuidelinesLayer::kZOrder);
    EXPECT_FLOAT_EQ(guide->getHandScale(), 1.5f);
    EXPECT_EQ(guide->getTextKey(), "Rookie002");
    auto* girl = dynamic_cast<GirlGuidelinesLayer*>(manager()->SetJustGuideGirl("Rookie008"));
    ASSERT_NE(girl, nullptr);
    // The hostess on her own goes on the manager's parent node when there is one and otherwise on
    // the running scene, so the expected parent is chosen by the same rule.
    EXPECT_EQ(girl->getParent(), manager()->getpParentNode() ? manager()->getpParentNode()
                                                             : director().getRunningScene());
}

} // namespace
