// The stage the game's screen tests run on, shared by their fixtures: the build's Resources folder
// (generated art, layouts and sample data) as the resource root, a writable folder of the test's, a
// fresh director on the game's 640 x 960 portrait frame running an empty scene, and the persistent
// game layer on it as the scene manager's parent node. Free functions over the engine's and the
// game's singletons; the main (test) thread only.
#pragma once

#include "app/CLRealGameLayer.h"
#include "app/CLSceneManager.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

#include <string>

namespace testsupport {

// Points the files at the build's Resources and at `writable` (a folder ending in '/'), sets the
// 640 x 960 frame and design size, runs an empty scene and one frame of it. Returns the scene,
// owned by the director.
inline engine::Scene* runEmptyScene(const std::string& writable)
{
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setResourceRoot(std::string(SHELVIO_BINARY_DIR) + "/Resources");
    files.setWritablePath(writable);
    engine::Director& director = engine::Director::getInstance();
    director.setFrameSize(engine::Size(640, 960));
    director.setDesignResolutionSize(640, 960, engine::ResolutionPolicy::NoBorder);
    director.setGlobalSceneSize(engine::Size(640, 960));
    director.setContentScaleFactor(1);
    engine::Scene* scene = engine::Scene::create();
    director.runWithScene(scene);
    director.mainLoop(0);
    return scene;
}

// A full-frame persistent game layer on the scene, registered as the scene manager's parent node.
// Owned by the scene.
inline CLRealGameLayer* addGameLayer(engine::Scene* scene)
{
    CLRealGameLayer* game = CLRealGameLayer::create(640, 960);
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
