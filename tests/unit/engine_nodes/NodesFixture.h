// Shared set-up for the drawable-node tests: a fresh director running an empty scene, a scratch
// resource folder with generated pictures, and a recording renderer to draw single nodes into.
#pragma once

#include "../engine_res/ResTestSupport.h"

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "null/NullRenderer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nodestest {

class NodesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Director::getInstance().reset();
        m_scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(m_scene);
        engine::Director::getInstance().mainLoop(0);
    }
    void TearDown() override
    {
        engine::Director::getInstance().reset();
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::AutoreleasePool::getInstance().drain();
    }

    engine::Director& director() { return engine::Director::getInstance(); }
    engine::Scene* scene() { return m_scene; }
    void step(float dt = 1.0f / 60.0f) { director().mainLoop(dt); }
    std::string picture(const std::string& name, int w, int h)
    {
        EXPECT_TRUE(restest::writePng(dir.file(name), w, h));
        return name;
    }
    // Every call a node's subtree makes when drawn on its own.
    std::deque<engine::NullRenderer::Call> drawCalls(engine::Node* node)
    {
        engine::NullRenderer renderer(256);
        node->visit(renderer, engine::AffineTransform::IDENTITY);
        return renderer.getRecentCalls();
    }

    restest::ScratchDir dir{"nodes"};
    engine::Scene* m_scene = nullptr; // owned by the director
};

inline bool near(float a, float b, float eps = 1e-3f) { return std::fabs(a - b) <= eps; }
inline bool near(const engine::Vec2& a, const engine::Vec2& b, float eps = 1e-3f)
{
    return near(a.x, b.x, eps) && near(a.y, b.y, eps);
}

} // namespace nodestest
