/*
 * Drives the application from launch to exit. The first surface supplies the frame size and
 * triggers the launch, which sizes the screen, runs the logo scene and starts analytics in that
 * order; later surfaces only post a notification. Background and foreground calls mirror each
 * other over analytics, animation and audio. A separate static hook lets the host run code at a
 * point chosen by whoever calls runStaticDataLoadedHook.
 */
#include "app/AppDelegate.h"

#include "app/CLUIHostApp.h"
#include "app/CLSceneManager.h"
#include "app/CLScreenRegistry.h"
#include "app/CLTopLayerScene.h"
#include "app/CLSoundManager.h"
#include "app/LogoLayer.h"
#include "data/JsonDataManager.h"
#include "app/CLNetWorkManager.h"
#include "net/MobClickCpp.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"

#include <cstdlib>
#include <ctime>

namespace {

// A function-local static is constructed on first use, so the hook can be set at any time without
// depending on the initialisation order of other globals.
std::function<void()>& staticDataHook()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

// A 1280 x 1920 frame has ratio 1.5 and gives 640 / 1280 = 0.5. A 768 x 1024 frame has ratio 1.33,
// so the height decides: 1024 * 640 / 960 is about 682.7, and 640 / 682.7 gives 0.9375. An empty
// frame gives 1, which avoids dividing by zero.
float AppDelegate::ContentScaleFactorFor(const engine::Size& frame)
{
    if (frame.width <= 0 || frame.height <= 0)
        return 1.0f;
    const double ratio = static_cast<double>(frame.height) / frame.width;
    if (ratio >= 1.5)
        return static_cast<float>(640.0 / frame.width);
    return static_cast<float>(640.0 / (frame.height * 640.0 / 960.0));
}

float AppDelegate::SizeScreenFor(const engine::Size& frame)
{
    engine::Director& director = engine::Director::getInstance();
    CLSceneManager* manager = CLSceneManager::sharedSceneManager();
    manager->setdAspectRatio(frame.width > 0 ? static_cast<double>(frame.height) / frame.width : 1.5);
    const float scale = ContentScaleFactorFor(frame);
    director.setGlobalSceneSize(frame);
    // The design resolution equals the frame, so one unit is one frame pixel and the content scale
    // factor alone does the fitting to the artwork.
    director.setDesignResolutionSize(frame.width, frame.height, engine::ResolutionPolicy::NoBorder);
    manager->setnWorldPage(-1);
    director.setContentScaleFactor(scale);
    return scale;
}

void AppDelegate::onSurfaceCreated(int width, int height)
{
    if (m_launched) {
        engine::NotificationCenter::getInstance().postNotification(kComeToForeground);
        return;
    }
    // The launch reads the frame size back from the director, so it must be stored first.
    engine::Director::getInstance().setFrameSize(engine::Size(static_cast<float>(width), static_cast<float>(height)));
    applicationDidFinishLaunching();
}

bool AppDelegate::applicationDidFinishLaunching()
{
    // Set before the rest of the launch, so onSurfaceCreated takes the notification path from here
    // on.
    m_launched = true;
    // The toolkit's dialogs, tips and buttons reach the shell through its host.
    CLUIHostApp::install();

    // 1. The random generator.
    srand48(static_cast<long>(std::time(nullptr)));

    // 2. The frame loop.
    engine::Director& director = engine::Director::getInstance();
    director.setAnimationInterval(1.0 / 60.0);

    // 3. to 8. The screen.
    const engine::Size frame = director.getFrameSize();
    // Must come before the logo scene is built, since layout depends on the window size and scale
    // set here.
    const float scale = SizeScreenFor(frame);

    // 9.
    const engine::Size window = director.getWinSize();
    engine::logInfo("游戏启动");
    engine::logInfo("原始尺寸: %d x %d", static_cast<int>(frame.width), static_cast<int>(frame.height));
    engine::logInfo("设计尺寸: %d x %d", static_cast<int>(window.width), static_cast<int>(window.height));
    engine::logInfo("资源缩放: %0.3f", scale);

    // 10. and 11.
    if (engine::Scene* logo = LogoLayer::scene())
        director.runWithScene(logo);
    engine::logInfo("本设备能显示最大的图片尺寸是:%d", director.getRenderer().getMaxTextureSize());

    // 12. The channel and the analytics kit.
    JsonDataManager::shardJDManager()->setnPlatformId(m_platformId);
    // The key and the platform number are read only during launch, so the host has to call their
    // setters before the first surface arrives.
    MobClickCpp::start(m_appKey, kChannel);
    return true;
}

void AppDelegate::applicationDidEnterBackground()
{
    MobClickCpp::enterBackground();
    engine::Director::getInstance().stopAnimation();
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    audio.pauseBackgroundMusic();
    audio.pauseAllEffects();
}

void AppDelegate::applicationWillEnterForeground()
{
    MobClickCpp::enterForeground();
    engine::Director::getInstance().startAnimation();
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    audio.resumeBackgroundMusic();
    audio.resumeAllEffects();
}

void AppDelegate::applicationWillTerminate()
{
    MobClickCpp::end();
}

// Replaces any earlier hook; an empty function clears it.
void AppDelegate::setStaticDataLoadedHook(std::function<void()> hook)
{
    staticDataHook() = std::move(hook);
}

void AppDelegate::runStaticDataLoadedHook()
{
    // Calling an empty std::function throws, so an unset hook is skipped.
    if (staticDataHook())
        staticDataHook()();
}

CLSceneLayer* AppDelegate::createLoginScene()
{
    return CLScreenRegistry::sharedScreenRegistry()->createScene(CLScene_TopLayer);
}
