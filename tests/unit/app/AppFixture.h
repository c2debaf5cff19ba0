// Shared set-up for the app shell's tests: a fresh director on the test frame running an empty
// scene, the build's Resources folder (with the generated art) as the resource root, a scratch
// writable folder, the recording audio backend, and the shell's singletons back at their start state.
#pragma once

#include "app/AppDelegate.h"
#include "game/CLGameScreens.h"
#include "app/CLUIHostApp.h"
#include "app/CLAnimationManager.h"
#include "app/CLRealGameLayer.h"
#include "app/CLScreenRegistry.h"
#include "app/CLSceneManager.h"
#include "Common/CLLoadImageManager.h"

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
#include "support/GameStage.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace apptest {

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
        m_scene = testsupport::runEmptyScene(writable.path());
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
        CLScreenRegistry::sharedScreenRegistry()->clear();
        CLGameScreens::RegisterAll();
        CLLoadImageManager::shardLIManager()->reset();
        AppDelegate::setStaticDataLoadedHook(nullptr);
        CLUIHost::setSharedUIHost(nullptr);
        engine::ArmatureDataManager::getInstance().reset();
        testsupport::resetEngineCaches();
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
    void tap(const engine::Vec2& at, int id = 1)
    {
        director().dispatchTouchBegan(id, at);
        director().dispatchTouchEnded(id, at);
    }
    // A tap in the middle of the window.
    void tap()
    {
        const engine::Size win = director().getWinSize();
        tap(engine::Vec2(win.width / 2, win.height / 2));
    }

    // A persistent game layer on the test scene, registered as the scene manager's parent node.
    CLRealGameLayer* addGameLayer() { return testsupport::addGameLayer(scene()); }

    testsupport::TempFolder writable{"app"};
    engine::Scene* m_scene = nullptr; // owned by the director
};

inline bool near(float a, float b, float eps = 1e-3f) { return std::fabs(a - b) <= eps; }

} // namespace apptest
