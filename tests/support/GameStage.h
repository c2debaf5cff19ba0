// The stage the game's screen tests run on, shared by their fixtures: the build's Resources folder
// (generated art, layouts and sample data) as the resource root, a writable folder of the test's, a
// fresh director on the test frame running an empty scene, and the persistent game layer on it as
// the scene manager's parent node. Free functions over the engine's and the game's singletons; the
// main (test) thread only.
//
// The test frame is the 640 x 960 reference screen unless SHELVIO_TEST_FRAME names another as
// "WxH" in pixels (CTest runs the screen tests a second time at 720x1280, where the content scale
// factor is 0.889); the screen is sized for it exactly as the app does at launch.
#pragma once

#include "app/AppDelegate.h"
#include "app/CLRealGameLayer.h"
#include "app/CLSceneManager.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace testsupport {

// The frame the screen tests run on: SHELVIO_TEST_FRAME ("WxH", pixels) or 640 x 960. A value that
// is not two positive numbers throws, so a mistyped registration fails instead of running at 640.
inline engine::Size testFrame()
{
    const char* text = std::getenv("SHELVIO_TEST_FRAME");
    if (!text || !*text)
        return engine::Size(640, 960);
    int width = 0;
    int height = 0;
    char extra = 0;
    if (std::sscanf(text, "%dx%d%c", &width, &height, &extra) != 2 || width <= 0 || height <= 0)
        throw std::invalid_argument(std::string("SHELVIO_TEST_FRAME is not WxH: ") + text);
    return engine::Size(static_cast<float>(width), static_cast<float>(height));
}

// "" on the 640 x 960 frame, otherwise "-WxH": keeps apart the files that the two runs of one test
// write (CTest may run them at the same time).
inline std::string testFrameSuffix()
{
    const engine::Size frame = testFrame();
    if (frame.width == 640 && frame.height == 960)
        return std::string();
    return "-" + std::to_string(static_cast<int>(frame.width)) + "x" + std::to_string(static_cast<int>(frame.height));
}

// Gives the director the test frame and sizes the screen for it as launch does: design resolution
// and global scene size equal to the frame, its content scale factor, the scene manager's aspect
// ratio. Returns the factor.
inline float useTestFrame()
{
    const engine::Size frame = testFrame();
    engine::Director::getInstance().setFrameSize(frame);
    return AppDelegate::SizeScreenFor(frame);
}

// A length of the 640 x 960 reference screen as laid out on the test frame: divided by the frame's
// content scale factor (the same number at 640 x 960).
inline float scaled(float reference)
{
    return reference / AppDelegate::ContentScaleFactorFor(testFrame());
}
inline engine::Vec2 scaled(float x, float y) { return engine::Vec2(scaled(x), scaled(y)); }

// Points the files at the build's Resources and at `writable` (a folder ending in '/'), sizes the
// screen for the test frame, runs an empty scene and one frame of it. Returns the scene, owned by
// the director.
inline engine::Scene* runEmptyScene(const std::string& writable)
{
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setResourceRoot(std::string(SHELVIO_BINARY_DIR) + "/Resources");
    files.setWritablePath(writable);
    engine::Director& director = engine::Director::getInstance();
    useTestFrame();
    engine::Scene* scene = engine::Scene::create();
    director.runWithScene(scene);
    director.mainLoop(0);
    return scene;
}

// A persistent game layer of the global scene size on the scene, registered as the scene manager's
// parent node. Owned by the scene.
inline CLRealGameLayer* addGameLayer(engine::Scene* scene)
{
    const engine::Size size = engine::Director::getInstance().getGlobalSceneSize();
    CLRealGameLayer* game = CLRealGameLayer::create(size.width, size.height);
    scene->addChild(game, 1, CLRealGameLayer::kTag);
    CLSceneManager::sharedSceneManager()->setpParentNode(game);
    return game;
}

// Empties what the engine keeps between tests: sounds, sprite frames, textures, the autorelease
// pool, and the file paths. Call after the director's reset, so nothing still draws from them.
inline void resetEngineCaches()
{
    engine::AudioEngine::getInstance().reset();
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::TextureCache::getInstance().removeAllTextures();
    engine::AutoreleasePool::getInstance().drain();
    engine::FileUtils::getInstance().reset();
}

} // namespace testsupport
