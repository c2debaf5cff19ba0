/*
 * Checks how the director turns a frame size and a design size into scales, a viewport and visible
 * bounds, and how its frame loop treats time, drawing and reset. Both fixture names stand for the
 * shared one, so a test starts on a reset director whose empty scene is already running. Geometry
 * tests set the frame size, then the design size with its policy, and read the results back. Loop
 * tests hang a timer on a node in the scene, drive frames with step or advance, and compare ticks
 * with frame counts.
 */
#include "EngineFixture.h"

#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Scheduler.h"
#include "engine/TouchDispatcher.h"
#include "null/NullRenderer.h"

namespace engine::test {
namespace {

using DirectorGeometry = EngineTest;

TEST_F(DirectorGeometry, ResolutionPolicies)
{
    struct Case {
        const char* name;
        ResolutionPolicy policy;
        Size frame;
        Size win;          // design size in use
        float scaleX, scaleY;
        Rect viewport;
        Size visible;
        Vec2 visibleOrigin;
    };
    // With a 1080x1920 frame and a 640x960 design the axis ratios are 1080 / 640 = 1.6875 and 1920
    // / 960 = 2. NoBorder takes the larger: 640 * 2 = 1280 is 200 pixels too wide, so the viewport
    // starts at -100 and 50 units are hidden on each side. ShowAll takes the smaller: 960 * 1.6875
    // = 1620 leaves 300 pixels, a bar of 150 at each end. FixedWidth needs 1920 / 1.6875 = 1137.8
    // units, rounded up to 1138; that is 0.375 pixels too tall, hence -0.1875.
    const Case cases[] = {
        {"exact fit stretches", ResolutionPolicy::ExactFit, {1280, 1600}, {640, 960}, 2, 1600.0f / 960,
         {0, 0, 1280, 1600}, {640, 960}, {0, 0}},
        {"no border covers and cuts the sides", ResolutionPolicy::NoBorder, {1080, 1920}, {640, 960}, 2, 2,
         {-100, 0, 1280, 1920}, {540, 960}, {50, 0}},
        {"show all fits with bars", ResolutionPolicy::ShowAll, {1080, 1920}, {640, 960}, 1.6875f, 1.6875f,
         {0, 150, 1080, 1620}, {640, 960}, {0, 0}},
        {"fixed height widens or narrows", ResolutionPolicy::FixedHeight, {1080, 1920}, {540, 960}, 2, 2,
         {0, 0, 1080, 1920}, {540, 960}, {0, 0}},
        {"fixed width", ResolutionPolicy::FixedWidth, {1080, 1920}, {640, 1138}, 1.6875f, 1.6875f,
         {0, -0.1875f, 1080, 1920.375f}, {640, 1138}, {0, 0}},
        {"the start-up's own: design = frame, no border", ResolutionPolicy::NoBorder, {720, 1280}, {720, 1280}, 1, 1,
         {0, 0, 720, 1280}, {720, 1280}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        director().setFrameSize(c.frame);
        // A policy may change the design size, so win is the expected result and not the input:
        // FixedHeight starts from 640 here and ends at 1080 / 2 = 540. Only the last row, where
        // win equals the frame under NoBorder, passes the frame itself.
        const Size design = c.policy == ResolutionPolicy::NoBorder && c.win == c.frame ? c.frame : Size(640, 960);
        director().setDesignResolutionSize(design.width, design.height, c.policy);
        EXPECT_EQ(director().getWinSize(), c.win);
        EXPECT_NEAR(director().getScaleX(), c.scaleX, 1e-4);
        EXPECT_NEAR(director().getScaleY(), c.scaleY, 1e-4);
        const Rect vp = director().getViewportRect();
        EXPECT_NEAR(vp.origin.x, c.viewport.origin.x, 1e-2);
        EXPECT_NEAR(vp.origin.y, c.viewport.origin.y, 1e-2);
        EXPECT_NEAR(vp.size.width, c.viewport.size.width, 1e-2);
        EXPECT_NEAR(vp.size.height, c.viewport.size.height, 1e-2);
        EXPECT_NEAR(director().getVisibleSize().width, c.visible.width, 1e-2);
        EXPECT_NEAR(director().getVisibleSize().height, c.visible.height, 1e-2);
        EXPECT_TRUE(near(director().getVisibleOrigin(), c.visibleOrigin, 1e-2f));
    }
}

TEST_F(DirectorGeometry, FramePixelsBecomeDesignUnitsWithYUp)
{
    director().setFrameSize(Size(1080, 1920));
    director().setDesignResolutionSize(640, 960, ResolutionPolicy::NoBorder);
    // The top-left pixel is the top of the visible band, 50 units in from the cut-off side.
    EXPECT_TRUE(near(director().convertFramePointToDesign(Vec2(0, 0)), Vec2(50, 960)));
    // The last pixel gives x = 1080 / 2 + 50 = 590, and y is flipped, so frame row 1920 becomes 0.
    EXPECT_TRUE(near(director().convertFramePointToDesign(Vec2(1080, 1920)), Vec2(590, 0)));
}

TEST_F(DirectorGeometry, ScaleFactorAndSceneSizeAreStored)
{
    director().setContentScaleFactor(1.5f);
    EXPECT_EQ(director().getContentScaleFactor(), 1.5f);
    Log::setStderrEnabled(false);
    director().setContentScaleFactor(0); // refused
    director().setDesignResolutionSize(0, 100, ResolutionPolicy::ShowAll); // refused
    Log::setStderrEnabled(true);
    EXPECT_EQ(director().getContentScaleFactor(), 1.5f);
    director().setGlobalSceneSize(Size(720, 1280));
    EXPECT_EQ(director().getGlobalSceneSize(), Size(720, 1280));
    // This is 640x960 times the factor 1.5, so it also shows that the refused zero width left the
    // design size alone.
    EXPECT_EQ(director().getWinSizeInPixels(), Size(960, 1440));
}

using DirectorLoop = EngineTest;

TEST_F(DirectorLoop, AdvanceStepsExactlyAndCountsFrames)
{
    const unsigned long long before = director().getTotalFrames();
    float total = 0;
    Node* clock = Node::create();
    scene()->addChild(clock);
    // An interval of 0 fires on every frame, so total adds up the dt of each step.
    clock->schedule([&](float dt) { total += dt; }, "sum", 0);
    EXPECT_EQ(director().advance(0.3f, 0.1f), 3u);
    EXPECT_NEAR(total, 0.3f, 1e-6);
    EXPECT_EQ(director().advance(0.25f, 0.1f), 3u); // 0.1 + 0.1 + 0.05
    // The delta is that of the last, shortened step, not the 0.25 asked for.
    EXPECT_NEAR(director().getDeltaTime(), 0.05f, 1e-6);
    EXPECT_NEAR(total, 0.55f, 1e-5);
    EXPECT_EQ(director().getTotalFrames(), before + 6);
}

TEST_F(DirectorLoop, PauseStopsTimeButNotTheFrame)
{
    int ticks = 0;
    int queued = 0;
    Node* clock = Node::create();
    scene()->addChild(clock);
    clock->schedule([&](float) { ++ticks; }, "tick", 0);
    director().pause();
    // Posted after the pause, so it can only run in the frame below, in which the timer must stay
    // silent.
    MainThreadQueue::getInstance().post([&] { ++queued; });
    step(0.1f);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(queued, 1); // queued work still runs
    director().resume();
    step(0.1f);
    EXPECT_EQ(ticks, 1);

    // Unlike pause(), this stops the whole frame: even the frame count stands still until
    // startAnimation().
    director().stopAnimation();
    const unsigned long long frames = director().getTotalFrames();
    step(0.1f);
    EXPECT_EQ(director().getTotalFrames(), frames);
    EXPECT_EQ(ticks, 1);
    director().startAnimation();
    step(0.1f);
    EXPECT_EQ(ticks, 2);
}

TEST_F(DirectorLoop, WithDrawingOffFramesRunButNothingIsDrawn)
{
    auto* renderer = dynamic_cast<NullRenderer*>(&director().getRenderer());
    ASSERT_NE(renderer, nullptr);
    int ticks = 0;
    Node* clock = Node::create();
    scene()->addChild(clock);
    clock->schedule([&](float) { ++ticks; }, "tick", 0);
    // SetUp has already run a frame, so both counts are compared with a starting value and not
    // with zero.
    const size_t drawn = renderer->getTotals().frames;
    const unsigned long long before = director().getTotalFrames();
    director().setDrawing(false);
    step(0.1f);
    step(0.1f);
    EXPECT_EQ(renderer->getTotals().frames, drawn);
    EXPECT_EQ(ticks, 2); // timers and actions go on
    EXPECT_EQ(director().getTotalFrames(), before + 2);
    director().setDrawing(true);
    step(0.1f);
    EXPECT_EQ(renderer->getTotals().frames, drawn + 1);
    // Drawing is left off on purpose, so that reset() has something to switch back on.
    director().setDrawing(false);
    director().reset();
    EXPECT_TRUE(director().isDrawing());
}

TEST_F(DirectorLoop, ResetCancelsTouchesStillDownAndSwitchesInputBackOn)
{
    struct Finger : TouchDelegate {
        int cancelled = 0;
        bool onTouchBegan(Touch* /*touch*/) override { return true; }
        void onTouchCancelled(Touch* /*touch*/) override { ++cancelled; }
    } finger;
    TouchDispatcher& touches = director().getTouchDispatcher();
    touches.addTargetedDelegate(&finger, 0, true);
    touches.touchBegan(1, Vec2(5, 5));
    // The finger was claimed by onTouchBegan returning true and is still down. With dispatching
    // off, reset() must deliver the cancel all the same and then restore the switch.
    touches.setDispatchEvents(false);

    director().reset();
    EXPECT_EQ(finger.cancelled, 1);
    EXPECT_EQ(touches.getActiveTouchCount(), 0u);
    EXPECT_TRUE(touches.isDispatchEvents());
    // The delegate lives on the stack and TearDown resets the director after it is gone, so the
    // dispatcher must not keep its pointer.
    EXPECT_FALSE(touches.isRegistered(&finger));
}

} // namespace
} // namespace engine::test
