// Shared set-up for the app shell's tests: a fresh director on a 640 x 960 frame running an empty
// scene, the build's Resources folder (with the generated art) as the resource root, a scratch
// writable folder, the recording audio backend, and the shell's singletons back at their start state.
#pragma once

#include "app/AppDelegate.h"
#include "app/CLUIHostApp.h"
#include "app/CLAnimationManager.h"
#include "app/CLRealGameLayer.h"
#include "app/CLSceneManager.h"

#include "engine/ArmatureDataManager.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/TouchDispatcher.h"
#include "null/RecordingAudioBackend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace apptest {

// A folder removed with everything in it at the end of the test.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "shelvio-app-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string path() const { return m_path + "/"; }
    void write(const std::string& relative, const std::string& bytes) const
    {
        const std::filesystem::path full = std::filesystem::path(m_path) / relative;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream out(full, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

private:
    std::string m_path;
};

// A touch handler below everything the shell registers, to see which touches get through.
struct TouchProbe : engine::TouchDelegate {
    int began = 0;
    bool onTouchBegan(engine::Touch*) override
    {
        ++began;
        return true;
    }
};

class AppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAll();
        CLUIHostApp::install();
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setResourceRoot(std::string(SHELVIO_BINARY_DIR) + "/Resources");
        files.setWritablePath(writable.path());
        engine::Director& d = director();
        d.setFrameSize(engine::Size(640, 960));
        d.setDesignResolutionSize(640, 960, engine::ResolutionPolicy::NoBorder);
        d.setGlobalSceneSize(engine::Size(640, 960));
        d.setContentScaleFactor(1);
        m_scene = engine::Scene::create();
        d.runWithScene(m_scene);
        d.mainLoop(0);
    }
    void TearDown() override
    {
        resetAll();
    }

    static void resetAll()
    {
        engine::Director::getInstance().reset();
        CLSceneManager::sharedSceneManager()->resetForTests();
        CLAnimationManager::sharedAnimationManager()->resetForTests();
        CLRealGameLayer::setLinks(CLRealGameLayer::Links());
        AppDelegate::setLoginSceneFactory(nullptr);
        AppDelegate::setStaticDataLoadedHook(nullptr);
        CLUIHost::setSharedUIHost(nullptr);
        engine::AudioEngine::getInstance().reset();
        engine::ArmatureDataManager::getInstance().reset();
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::AutoreleasePool::getInstance().drain();
        engine::FileUtils::getInstance().reset();
    }

    engine::Director& director() { return engine::Director::getInstance(); }
    engine::Scene* scene() { return m_scene; }
    CLSceneManager* manager() { return CLSceneManager::sharedSceneManager(); }
    void step(float dt = 1.0f / 60.0f) { director().mainLoop(dt); }
    void advance(float seconds) { director().advance(seconds); }
    engine::RecordingAudioBackend& audio()
    {
        return static_cast<engine::RecordingAudioBackend&>(engine::AudioEngine::getInstance().getBackend());
    }
    void tap(const engine::Vec2& at = engine::Vec2(320, 480), int id = 1)
    {
        director().dispatchTouchBegan(id, at);
        director().dispatchTouchEnded(id, at);
    }

    // A persistent game layer on the test scene, registered as the scene manager's parent node.
    CLRealGameLayer* addGameLayer()
    {
        CLRealGameLayer* game = CLRealGameLayer::create(640, 960);
        scene()->addChild(game, 1, CLRealGameLayer::kTag);
        manager()->setpParentNode(game);
        return game;
    }

    ScratchFolder writable;
    engine::Scene* m_scene = nullptr; // owned by the director
};

inline bool near(float a, float b, float eps = 1e-3f) { return std::fabs(a - b) <= eps; }

} // namespace apptest
