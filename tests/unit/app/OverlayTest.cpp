// The four overlays: the loading doors and their running light, the wait overlay, the fade layer and
// the error panel, with the touches each lets through.
#include "AppFixture.h"

#include "app/CLFadeColorLayer.h"
#include "app/CLLoadingLayer.h"
#include "app/CLNetErrorLayer.h"
#include "app/CLWaitNetLayer.h"

#include "engine/LabelTTF.h"
#include "engine/Menu.h"

using namespace apptest;

// Tests put overlays on the stage and then ask, through one tap, whether anything beneath them
// still receives touches.
class OverlayTest : public AppTest {
protected:
    // Whether a touch in the middle of the screen reaches a handler below every overlay.
    bool touchGetsThrough()
    {
        // The probe listens at priority 1000 while the overlays use large negative numbers, and
        // lower numbers are offered a touch first. It therefore sees the tap only when no overlay
        // has claimed it.
        TouchProbe below;
        director().getTouchDispatcher().addTargetedDelegate(&below, 1000, true);
        const engine::Size win = director().getWinSize();
        tap(engine::Vec2(win.width / 2, win.height / 2), 9);
        // The probe lives on the stack, so it has to leave the dispatcher before this function
        // returns; otherwise the dispatcher would keep a dangling pointer for the next tap.
        director().getTouchDispatcher().removeDelegate(&below);
        step(0);
        return below.began == 1;
    }
};

// The exact numbers matter because they decide who gets a touch first. The error panel at
// -100000002 comes before the loading and wait overlays at -100000000, and its close menu at
// -100000005 comes before the panel itself, so the button can be pressed although the panel covers
// it. The fade layer comes after all of these.
TEST_F(OverlayTest, TouchPrioritiesOfTheOverlays)
{
    CLRealGameLayer* game = addGameLayer();
    CLLoadingLayer* loading = CLLoadingLayer::create(640, 960);
    scene()->addChild(loading, 9);
    manager()->SetWaitNetLayer(true);
    manager()->SetNetErrorLayer(true, "SysMessage");
    CLFadeColorLayer* fade = CLFadeColorLayer::create(engine::Color4B(0, 0, 0, 255), 640, 960);
    game->addChild(fade, 10);
    step(0);

    engine::TouchDispatcher& touches = director().getTouchDispatcher();
    struct Case {
        const engine::TouchDelegate* layer;
        int priority;
    };
    const Case cases[] = {
        {loading, -100000000},
        {manager()->getpWaitNetLayer(), -100000000},
        {manager()->getpNetErrorLayer(), -100000002},
        {manager()->getpNetErrorLayer()->getCloseMenu(), -100000005},
        {fade, -1000000},
    };
    // The priority is streamed into the failure message because it is the only readable hint of
    // which row failed.
    for (const Case& c : cases) {
        EXPECT_TRUE(touches.isRegistered(c.layer)) << c.priority;
        EXPECT_EQ(touches.getPriority(c.layer), c.priority);
    }
}

// The overlay is built on the first show, then only hidden and shown again. Hiding has to give
// touches back, and a repeated show must not stack a second overlay on the game layer.
TEST_F(OverlayTest, WaitOverlayIsMadeOnceAndSwallowsTouchesOnlyWhileShown)
{
    CLRealGameLayer* game = addGameLayer();
    CLAnimationManager::sharedAnimationManager()->init();
    manager()->SetWaitNetLayer(false); // nothing to hide yet
    EXPECT_EQ(manager()->getpWaitNetLayer(), nullptr);

    manager()->SetWaitNetLayer(true);
    // This pointer is kept to the end of the test: hiding must leave the object alive, and a later
    // show must return this same one.
    CLWaitNetLayer* wait = manager()->getpWaitNetLayer();
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->getParent(), game);
    EXPECT_EQ(wait->getLocalZOrder(), 10);
    ASSERT_NE(wait->getSpinner(), nullptr);
    EXPECT_EQ(wait->getSpinner()->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(wait->getLabel()->getString(), "请稍候...");
    const engine::Size win = director().getWinSize();
    // The text stands 12 reference units right of the centre and 55 below it; y grows upwards,
    // hence the subtraction.
    EXPECT_NEAR(wait->getLabel()->getPosition().x, win.width / 2 + testsupport::scaled(12), 1e-3f);
    EXPECT_NEAR(wait->getLabel()->getPosition().y, win.height / 2 - testsupport::scaled(55), 1e-3f);
    step(0);
    EXPECT_FALSE(touchGetsThrough());

    manager()->SetWaitNetLayer(false);
    EXPECT_FALSE(wait->isVisible());
    EXPECT_TRUE(touchGetsThrough());

    manager()->SetWaitNetLayer(true);
    manager()->SetWaitNetLayer(true);
    EXPECT_EQ(manager()->getpWaitNetLayer(), wait);
    int waits = 0;
    // A child of another type casts to null and adds 0, so the sum is the number of wait overlays
    // on the game layer.
    for (engine::Node* child : game->getChildren())
        waits += dynamic_cast<CLWaitNetLayer*>(child) != nullptr;
    EXPECT_EQ(waits, 1);
    EXPECT_TRUE(wait->isVisible());
}

// Follows one full cycle: hidden, doors closing, light shown, doors opening, hidden again. Each
// door movement takes about 0.3 s, so 0.31 s is enough to finish one.
TEST_F(OverlayTest, LoadingDoorsCloseThenShowTheLightAndOpenBeforeHiding)
{
    const engine::Size win = director().getWinSize();
    CLLoadingLayer* loading = CLLoadingLayer::create(win.width, win.height);
    ASSERT_NE(loading, nullptr);
    scene()->addChild(loading, 9);
    EXPECT_FALSE(loading->isVisible());
    // With anchor 1 the left door's position is its right edge, and with anchor 0 the right door's
    // position is its left edge. Both at half the width means closed; 0 and the full width mean
    // open.
    EXPECT_EQ(loading->getLeftDoor()->getAnchorPoint().x, 1);
    EXPECT_EQ(loading->getRightDoor()->getAnchorPoint().x, 0);
    EXPECT_TRUE(loading->getRightDoor()->isFlipX());
    ASSERT_EQ(loading->getIcons().size(), 7u);
    // The seven lights start at 180 and stand 40 apart, so the last is at 180 + 240 = 420
    // reference units.
    EXPECT_NEAR(loading->getIcons()[6]->getPosition().x, testsupport::scaled(180 + 6 * 40), 1e-3f);
    EXPECT_NEAR(loading->getIcons()[0]->getPosition().y, testsupport::scaled(396), 1e-3f);
    EXPECT_EQ(loading->getLabel()->getString(), "Loading. . .");
    EXPECT_EQ(loading->getLabel()->getColor(), engine::Color3B(251, 224, 133));
    step(0);
    EXPECT_TRUE(touchGetsThrough());

    // Touches are blocked from the moment the doors start to close, while the label waits until
    // they have met.
    loading->setVisible(true);
    EXPECT_TRUE(loading->isVisible());
    EXPECT_FALSE(loading->getLabel()->isVisible());
    EXPECT_FALSE(touchGetsThrough());
    advance(0.31f);
    EXPECT_NEAR(loading->getLeftDoor()->getPosition().x, win.width / 2, 1e-3f);
    EXPECT_NEAR(loading->getRightDoor()->getPosition().x, win.width / 2, 1e-3f);
    EXPECT_TRUE(loading->getLabel()->isVisible());
    EXPECT_TRUE(loading->getIcons()[3]->isVisible());

    loading->setVisible(false);
    EXPECT_TRUE(loading->isVisible()); // the doors open first
    EXPECT_FALSE(loading->getLabel()->isVisible());
    advance(0.15f);
    // Halfway through the opening the left door has covered half of its way from width / 2 to 0,
    // which is width / 4. The tolerance of 2 allows for the frame on which the time falls.
    EXPECT_NEAR(loading->getLeftDoor()->getPosition().x, win.width / 4, 2);
    advance(0.16f);
    EXPECT_FALSE(loading->isVisible());
    EXPECT_NEAR(loading->getLeftDoor()->getPosition().x, 0, 1e-3f);
    EXPECT_NEAR(loading->getRightDoor()->getPosition().x, win.width, 1e-3f);
}

// With the world page at 3, hiding skips the opening doors that the previous test waits for: the
// overlay is invisible right after the call and no door is left moving.
TEST_F(OverlayTest, HidingTheLoadingOverlayDuringTheIntroductionIsImmediate)
{
    CLLoadingLayer* loading = CLLoadingLayer::create(640, 960);
    scene()->addChild(loading, 9);
    loading->setVisible(true);
    advance(0.31f);
    manager()->setnWorldPage(3);
    loading->setVisible(false);
    EXPECT_FALSE(loading->isVisible());
    EXPECT_FALSE(loading->isDoorMoving());
}

// The overlay is not shown here, so the test also proves that the light's timer runs while the
// layer is hidden. Starting at 3, seven steps of 0.12 s go through 4, 5, 6, wrap to 0 and end at 3
// again.
TEST_F(OverlayTest, TheLoadingLightAdvancesEvery012SecondsAndWrapsAfterSeven)
{
    CLLoadingLayer* loading = CLLoadingLayer::create(640, 960);
    scene()->addChild(loading, 9);
    step(0);
    EXPECT_EQ(loading->getIconIndex(), 3);
    auto pictureOf = [&](int icon) {
        // Counting five characters from the end works because the picture number is a single
        // digit.
        const std::string& path = loading->getIcons()[static_cast<size_t>(icon)]->getTexture()->getPath();
        return path.substr(path.size() - 5, 1); // the digit before ".png"
    };
    std::vector<int> seen;
    for (int i = 0; i < 7; ++i) {
        advance(0.12f);
        seen.push_back(loading->getIconIndex());
    }
    EXPECT_EQ(seen, std::vector<int>({4, 5, 6, 0, 1, 2, 3}));
    // The head (picture 3) is at the index, trailed by 2, 1 and 0.
    advance(0.12f);
    EXPECT_EQ(loading->getIconIndex(), 4);
    EXPECT_EQ(pictureOf(4), "3");
    EXPECT_EQ(pictureOf(3), "2");
    EXPECT_EQ(pictureOf(2), "1");
    EXPECT_EQ(pictureOf(1), "0");
    EXPECT_EQ(pictureOf(0), "0");
    EXPECT_EQ(pictureOf(5), "0");
    advance(0.06f);
    EXPECT_EQ(loading->getIconIndex(), 4); // half a step later: unchanged
}

// Covers the panel's growth from 0.05 to full size, the shake after it, its replacement by a
// second message and its closing.
TEST_F(OverlayTest, ErrorPanelIsReplacedAndClosedByItsButton)
{
    CLRealGameLayer* game = addGameLayer();
    manager()->SetNetErrorLayer(true, "SysMessage");
    CLNetErrorLayer* first = manager()->getpNetErrorLayer();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getParent(), game);
    EXPECT_EQ(first->getLocalZOrder(), 10);
    EXPECT_EQ(first->getOpacity(), 100);
    EXPECT_FLOAT_EQ(first->getPanel()->getScale(), 0.05f);
    advance(0.31f);
    EXPECT_NEAR(first->getPanel()->getScale(), 1.0f, 1e-4f);
    const engine::Size win = director().getWinSize();
    const engine::Vec2 home = engine::Vec2(win.width / 2, win.height / 2);
    advance(0.5f);
    EXPECT_NEAR(first->getPanel()->getPosition().x, home.x, 1e-3f); // the shake ends where it began
    EXPECT_NEAR(first->getPanel()->getPosition().y, home.y, 1e-3f);

    // The extra reference keeps the first panel alive after it is replaced. Without it, reading
    // its parent would touch freed memory, and the new panel might reuse the same address and
    // defeat the comparison.
    engine::RefPtr<CLNetErrorLayer> kept(first);
    manager()->SetNetErrorLayer(true, "noconnectReq");
    EXPECT_NE(manager()->getpNetErrorLayer(), first);
    EXPECT_EQ(first->getParent(), nullptr);

    // Calls the button's handler directly with a null sender, so closing must not depend on which
    // item was pressed.
    manager()->getpNetErrorLayer()->closeCallback(nullptr);
    step(0);
    EXPECT_EQ(manager()->getpNetErrorLayer(), nullptr);
    EXPECT_EQ(game->getChildrenCount(), 0u);
}

TEST_F(OverlayTest, FadeLayerClaimsEveryTouch)
{
    CLFadeColorLayer* fade = CLFadeColorLayer::create(engine::Color4B(0, 0, 0, 255), 640, 960);
    scene()->addChild(fade);
    step(0);
    EXPECT_FALSE(touchGetsThrough());
    // This differs from the wait overlay, which lets touches through once hidden. A fade layer has
    // to be removed from its parent to free the screen.
    fade->setVisible(false);
    EXPECT_FALSE(touchGetsThrough()); // always, as long as it is on the stage
}
