// Launch, logo and boot: the content scale factor, the logo's exact timing, and what the boot makes.
#include "AppFixture.h"

#include "app/CLLoadingLayer.h"
#include "app/HelloWorld.h"
#include "app/LogoLayer.h"
#include "Common/DlgLayerBtnB.h"
#include "data/JsonDataManager.h"
#include "net/MobClickCpp.h"

#include "engine/Armature.h"
#include "engine/NotificationCenter.h"

#include <chrono>
#include <thread>

using namespace apptest;

namespace {

// Follows the way from launch to the running game: the launch picks the content scale and runs the
// logo, the logo gives way to the boot layer, and the boot adds the game layer, the loading
// overlay and the login scene. Each test enters at the stage it needs, and the first checks the
// scale rule alone. The director's clock is moved by hand, so the timing can be checked closely;
// only the egg armature, read on a real thread, needs real waiting. Tests that start the analytics
// kit must see it ended themselves, because the fixture's reset does not do it.
struct ScaleCase {
    float width;
    float height;
    float factor;
};

// Gives null for a missing scene as well as for one without a boot layer, so a test can also use
// it to show that the logo has not given way yet.
HelloWorld* bootLayerOf(engine::Scene* scene)
{
    if (!scene)
        return nullptr;
    for (engine::Node* child : scene->getChildren())
        if (auto* boot = dynamic_cast<HelloWorld*>(child))
            return boot;
    return nullptr;
}

} // namespace

TEST(ContentScaleFactor, FitsTheReferenceWidthOnTallScreensAndTheHeightOnShortOnes)
{
    // The ratio is height over width: from 1.5 up the factor is 640 / width, below it 960 /
    // height. Both rules give 0.64 for 1000 x 1500, so the factor does not jump at the border;
    // 1000 x 1490 gives 0.6443, far enough from 0.64 for the tolerance to tell the rules apart.
    const ScaleCase cases[] = {
        {720, 1280, 640.0f / 720},  // 0.889, ratio 1.78: width rule
        {768, 1024, 0.9375f},        // ratio 1.333: height rule, 960 / 1024
        {640, 960, 1.0f},            // exactly 1.5: width rule
        {1000, 1500, 0.64f},         // exactly 1.5: width rule
        {1000, 1490, 960.0f / 1490}, // 1.49: height rule
        {1080, 1920, 640.0f / 1080},
    };
    for (const ScaleCase& c : cases) {
        const float factor = AppDelegate::ContentScaleFactorFor(engine::Size(c.width, c.height));
        EXPECT_NEAR(factor, c.factor, 1e-4f) << c.width << " x " << c.height;
    }
    EXPECT_NEAR(AppDelegate::ContentScaleFactorFor(engine::Size(720, 1280)), 0.889f, 5e-4f);
}

class LaunchTest : public AppTest {};

TEST_F(LaunchTest, LaunchSizesTheScreenAndRunsTheLogo)
{
    // The fixture already runs a scene, so the director is reset to let the launch start from
    // nothing. The frame size follows the reset and precedes the launch, which works out its scale
    // from it.
    director().reset();
    director().setFrameSize(engine::Size(720, 1280));
    // Capture must be on before the launch, because the messages checked below are written during
    // it.
    engine::Log::startCapture();
    AppDelegate app;
    app.setPlatformId(1);
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    step(0);
    const std::string log = engine::Log::stopCapture();

    EXPECT_NEAR(manager()->getdAspectRatio(), 1280.0 / 720.0, 1e-9);
    EXPECT_NEAR(director().getContentScaleFactor(), 0.8889f, 1e-4f);
    // The scene size and the design width stay those of the frame; the fit to the reference width
    // of 640 lies in the content scale factor alone.
    EXPECT_EQ(director().getGlobalSceneSize().width, 720);
    EXPECT_EQ(director().getGlobalSceneSize().height, 1280);
    EXPECT_EQ(director().getDesignResolutionSize().width, 720);
    EXPECT_EQ(director().getResolutionPolicy(), engine::ResolutionPolicy::NoBorder);
    EXPECT_EQ(manager()->getnWorldPage(), -1);
    EXPECT_EQ(JsonDataManager::shardJDManager()->getnPlatformId(), 1);
    EXPECT_NE(log.find("游戏启动"), std::string::npos);
    EXPECT_NE(log.find("原始尺寸: 720 x 1280"), std::string::npos);
    // 640 / 720 is 0.8889, logged with three decimals.
    EXPECT_NE(log.find("资源缩放: 0.889"), std::string::npos);
    EXPECT_NE(log.find("本设备能显示最大的图片尺寸是:" + std::to_string(director().getRenderer().getMaxTextureSize())),
              std::string::npos);
    ASSERT_NE(director().getRunningScene(), nullptr);
    ASSERT_EQ(director().getRunningScene()->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<LogoLayer*>(director().getRunningScene()->getChildren()[0]), nullptr);
    MobClickCpp::end();
}

TEST_F(LaunchTest, TheFirstSurfaceLaunchesAndALaterOneOnlyTellsTheGame)
{
    director().reset();
    int told = 0;
    // The observer writes to a local variable, so it has to be removed before this test returns.
    engine::NotificationCenter::getInstance().addObserver(this, [&told](engine::Ref*) { ++told; },
                                                          AppDelegate::kComeToForeground);
    AppDelegate app;
    app.onSurfaceCreated(768, 1024);
    EXPECT_TRUE(app.isLaunched());
    EXPECT_EQ(told, 0);
    EXPECT_NEAR(director().getContentScaleFactor(), 0.9375f, 1e-5f);
    step(0);
    // Kept for the comparison below: the same scene after the second surface means that the launch
    // did not run again.
    engine::Scene* logo = director().getRunningScene();
    app.onSurfaceCreated(768, 1024);
    step(0);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(director().getRunningScene(), logo);
    engine::NotificationCenter::getInstance().removeAllObservers(this);
    MobClickCpp::end();
}

TEST_F(LaunchTest, TheLogoRunsItsFullSequenceAndSwallowsTouches)
{
    director().runWithScene(LogoLayer::scene());
    step(0);
    auto* logo = dynamic_cast<LogoLayer*>(director().getRunningScene()->getChildren()[0]);
    ASSERT_NE(logo, nullptr);
    TouchProbe below;
    // The probe counts any touch the logo lets through. The dispatcher keeps its address, so it is
    // removed before it goes out of scope.
    director().getTouchDispatcher().addTargetedDelegate(&below, 0, true);

    // Timeline: background 0 -> 1.2 s, logo in 1.2 -> 2.7 s, held to 3.2 s, out 3.2 -> 4.8 s.
    advance(0.6f);
    // 0.6 s is half of the 1.2 s fade, so about half of 255; the tolerance of 3 allows for the
    // frame steps.
    EXPECT_NEAR(logo->getBackground()->getOpacity(), 127, 3);
    EXPECT_EQ(logo->getLogo()->getOpacity(), 0);
    tap();
    advance(1.35f); // 1.95 s: the logo half faded in
    EXPECT_EQ(logo->getBackground()->getOpacity(), 255);
    // 0.75 s into a fade of 1.5 s is again half of 255.
    EXPECT_NEAR(logo->getLogo()->getOpacity(), 127, 3);
    advance(1.0f); // 2.95 s: held
    EXPECT_EQ(logo->getLogo()->getOpacity(), 255);
    tap();
    advance(1.8f); // 4.75 s: nearly faded out, still the logo
    // At 4.75 s, 1.55 s of the 1.6 s fade have passed, which leaves an opacity of about 8.
    EXPECT_LT(logo->getLogo()->getOpacity(), 20);
    EXPECT_EQ(bootLayerOf(director().getRunningScene()), nullptr);
    // Covers both taps, the one during the background's fade and the one while the logo is held.
    EXPECT_EQ(below.began, 0);

    advance(0.1f); // past 4.8 s, and the replacement has applied
    EXPECT_NE(bootLayerOf(director().getRunningScene()), nullptr);
    director().getTouchDispatcher().removeDelegate(&below);
}

TEST_F(LaunchTest, BootBuildsTheGameLayerTheLoadingOverlayAndTheLoginScene)
{
    int loaded = 0;
    // The hook refers to a local of this test; the fixture's reset sets it back to null at
    // tear-down.
    AppDelegate::setStaticDataLoadedHook([&loaded]() { ++loaded; });
    // A bare layer carrying the login index is enough to show which scene the boot asks for and
    // where it puts it.
    CLScreenRegistry::sharedScreenRegistry()->registerScene(CLScene_TopLayer, [](int) {
        CLSceneLayer* login = CLSceneLayer::create();
        login->setnCTIndex(CLScene_TopLayer);
        return login;
    });
    director().runWithScene(HelloWorld::scene());
    step(0);
    HelloWorld* boot = bootLayerOf(director().getRunningScene());
    ASSERT_NE(boot, nullptr);
    EXPECT_NE(boot->getChildByTag(HelloWorld::kBackgroundTag), nullptr);

    // Nothing is there at 0.65 s and everything is at 0.75 s, so the boot's work falls between the
    // two.
    advance(0.65f);
    EXPECT_EQ(boot->getChildByTag(CLRealGameLayer::kTag), nullptr);
    advance(0.1f);
    auto* game = boot->getChildByTag<CLRealGameLayer>(CLRealGameLayer::kTag);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getLocalZOrder(), 1);
    EXPECT_EQ(manager()->getpParentNode(), game);
    ASSERT_NE(manager()->getpLoadingLayer(), nullptr);
    EXPECT_EQ(manager()->getpLoadingLayer()->getParent(), boot);
    EXPECT_EQ(manager()->getpLoadingLayer()->getLocalZOrder(), 9);
    ASSERT_NE(manager()->getpRunningScene(), nullptr);
    EXPECT_EQ(manager()->getpRunningScene()->getnCTIndex(), CLScene_TopLayer);
    EXPECT_EQ(manager()->getpRunningScene()->getParent(), game);
    EXPECT_EQ(boot->getChildByTag(HelloWorld::kBackgroundTag), nullptr);
    EXPECT_TRUE(boot->isKeypadEnabled());
    EXPECT_EQ(boot->getRedrawCount(), 1u);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(manager()->getnGgaoFlg(), 0);
    EXPECT_TRUE(CLAnimationManager::sharedAnimationManager()->isConfigured("loading"));
    EXPECT_EQ(engine::ScriptHooks::sceneKind().value_or(-1), CLScene_TopLayer);

    advance(2.0f); // settimer ran once only
    EXPECT_EQ(loaded, 1);
    // The egg armature is read on a worker thread and then waits, hidden, on the game layer.
    engine::Node* egg = game->getChildByTag(CLRealGameLayer::kEggTag);
    // The director's clock cannot hurry a real thread, so this waits in real time: up to 400
    // rounds of 5 ms, at least 2 s in all, leaving as soon as the egg appears. The step in each
    // round keeps the main loop running so that the loaded armature can be added.
    for (int i = 0; i < 400 && !egg; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        step();
        egg = game->getChildByTag(CLRealGameLayer::kEggTag);
    }
    ASSERT_NE(egg, nullptr);
    EXPECT_NE(dynamic_cast<engine::Armature*>(egg), nullptr);
    EXPECT_FALSE(egg->isVisible());
    EXPECT_EQ(egg->getLocalZOrder(), 10001);
}

TEST_F(LaunchTest, TheBackKeyAsksOnceAndTheConfirmationEndsTheRun)
{
    director().runWithScene(HelloWorld::scene());
    step(0);
    HelloWorld* boot = bootLayerOf(director().getRunningScene());
    ASSERT_NE(boot, nullptr);
    // Past the boot's work, which is done by 0.75 s, so the keypad is on before the back key is
    // sent.
    advance(0.8f);
    ASSERT_TRUE(boot->isKeypadEnabled());

    director().dispatchBackKey();
    auto* dialog = boot->getChildByTag<DlgLayerBtnB>(HelloWorld::kExitDialogTag);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getLocalZOrder(), 10000);
    EXPECT_EQ(dialog->pMessageLabel->getString(), "真的要离开热闹的答题小城吗？");
    // Checked first, because back() on an empty list is undefined.
    ASSERT_FALSE(audio().playedEffects().empty());
    EXPECT_NE(audio().playedEffects().back().find("Sl_BtnClick.wav"), std::string::npos);
    director().dispatchBackKey();
    // Counted by tag over all children, since a lookup by tag returns a single node and would not
    // reveal a second dialog.
    int dialogs = 0;
    for (engine::Node* child : boot->getChildren())
        dialogs += child->getTag() == HelloWorld::kExitDialogTag;
    EXPECT_EQ(dialogs, 1);

    // Cancel closes it; the next back key asks again; confirm ends the run.
    dialog->pLeftBtn->click(dialog->pLeftBtn);
    step(0);
    EXPECT_EQ(boot->getChildByTag(HelloWorld::kExitDialogTag), nullptr);
    director().dispatchBackKey();
    // Looked up again, because the earlier pointer belongs to the dialog that was cancelled.
    dialog = boot->getChildByTag<DlgLayerBtnB>(HelloWorld::kExitDialogTag);
    ASSERT_NE(dialog, nullptr);
    // Started here so that the check after the click shows the confirmation ending the kit, not a
    // kit that never ran.
    MobClickCpp::start("0123456789abcdef01234567", "360");
    dialog->pRightBtn->click(dialog->pRightBtn);
    // The kit has ended as soon as the click returns; the director's end is checked one frame
    // later.
    EXPECT_FALSE(MobClickCpp::isStarted());
    step(0);
    EXPECT_TRUE(director().isEnded());
}
