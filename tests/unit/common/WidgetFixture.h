// Shared set-up for the UI toolkit tests: a fresh director on the test frame (support/GameStage.h)
// running an empty scene, the build tree's resources (generated placeholder art), a recording UI
// host whose parent node is a plain node in the scene, and helpers to tap at a point in fixed
// virtual-time steps.
#pragma once

#include "Common/CLUIHost.h"
#include "support/GameStage.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/TextureCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace widgettest {

class RecordingHost : public CLUIHost {
public:
    engine::Node* getParentNode() override { return parent; }
    void playEffect(const std::string& file) override { effects.push_back(file); }
    bool startLoadingTick(float interval) override
    {
        if (!hasGameLayer)
            return false;
        tickIntervals.push_back(interval);
        ticking = true;
        return true;
    }
    void endLoadingTick() override
    {
        ++tickEnds;
        ticking = false;
    }
    void advImagesLoaded() override { ++loadedCalls; }

    engine::Node* parent = nullptr; // not owned
    std::vector<std::string> effects;
    bool hasGameLayer = true;
    bool ticking = false;
    std::vector<float> tickIntervals;
    int tickEnds = 0;
    int loadedCalls = 0;
};

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Director::getInstance().reset();
        engine::FileUtils::getInstance().reset();
        engine::FileUtils::getInstance().setResourceRoot(std::string(SHELVIO_BINARY_DIR) + "/Resources");
        testsupport::useTestFrame();
        m_scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(m_scene);
        step(0);
        m_parent = engine::Node::create();
        m_scene->addChild(m_parent);
        host.parent = m_parent;
        CLUIHost::setSharedUIHost(&host);
    }
    void TearDown() override
    {
        CLUIHost::setSharedUIHost(nullptr);
        engine::Director::getInstance().reset();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::FileUtils::getInstance().reset();
    }

    engine::Director& director() { return engine::Director::getInstance(); }
    engine::Scene* scene() { return m_scene; }
    engine::Node* parent() { return m_parent; }
    void step(float dt = 1.0f / 60.0f) { director().mainLoop(dt); }
    void advance(float seconds) { director().advance(seconds, 1.0f / 60.0f); }
    void press(const engine::Vec2& p) { director().dispatchTouchBegan(1, p); }
    void release(const engine::Vec2& p) { director().dispatchTouchEnded(1, p); }
    void tap(const engine::Vec2& p)
    {
        press(p);
        release(p);
    }

    RecordingHost host;
    engine::Scene* m_scene = nullptr;  // owned by the director
    engine::Node* m_parent = nullptr;  // owned by the scene
};

inline bool near(float a, float b, float eps = 1e-3f) { return std::fabs(a - b) <= eps; }

} // namespace widgettest
