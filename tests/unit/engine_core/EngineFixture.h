// Shared set-up for the engine core tests: a fresh director with a running, empty scene.
#pragma once

#include "engine/Director.h"
#include "engine/Scene.h"

#include <gtest/gtest.h>

namespace engine::test {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Director::getInstance().reset();
        m_scene = Scene::create();
        Director::getInstance().runWithScene(m_scene);
        Director::getInstance().mainLoop(0); // the scene starts running on the next frame
    }
    void TearDown() override { Director::getInstance().reset(); }

    Director& director() { return Director::getInstance(); }
    Scene* scene() { return m_scene; }
    void step(float dt) { director().mainLoop(dt); }
    void advance(float seconds, float stepSize = 1.0f / 60.0f) { director().advance(seconds, stepSize); }

    Scene* m_scene = nullptr; // owned by the director
};

inline bool near(const Vec2& a, const Vec2& b, float eps = 1e-3f)
{
    return std::abs(a.x - b.x) <= eps && std::abs(a.y - b.y) <= eps;
}

} // namespace engine::test
