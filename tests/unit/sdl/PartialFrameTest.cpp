// Frames the director draws only in part on the offscreen SDL target (a software renderer) leave
// exactly the pixels a whole frame leaves: a scene of sprites scaled, turned, flipped, half
// transparent and at fractional places, a scissored scroll view, a nine-slice panel, a gradient, a
// radial progress timer and a label, in which one thing after another moves, fades, changes colour,
// hides or shows, and a small picture passes over all of them, so that the redrawn parts cut
// through every kind. Each frame is checked against the same scene drawn whole.
#include "PixelProbe.h"

#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "engine/LayerGradient.h"
#include "engine/ProgressTimer.h"
#include "engine/Scale9Sprite.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

using namespace pixeltest;
using engine::Color3B;
using engine::Color4B;
using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

constexpr int kW = 320;
constexpr int kH = 240;

// A picture of coloured noise with soft (half transparent) edges, so every pixel tells.
engine::RefPtr<engine::Texture2D> noiseTexture(int w, int h, unsigned seed, bool smooth)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(random());
            p[1] = uint8_t(random());
            p[2] = uint8_t(random());
            p[3] = (x < 3 || y < 3 || x >= w - 3 || y >= h - 3) ? 100 : 255;
        }
    engine::RefPtr<engine::Texture2D> texture(engine::Texture2D::create(w, h, std::move(px)));
    if (!smooth)
        texture->setAliasTexParameters();
    return texture;
}

class PartialFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Director& director = engine::Director::getInstance();
        director.reset();
        auto renderer = engine::SdlRenderer::createOffscreen(kW, kH);
        ASSERT_NE(renderer, nullptr);
        m_renderer = renderer.get();
        director.setFrameSize(Size(kW, kH));
        director.setDesignResolutionSize(kW, kH, engine::ResolutionPolicy::ExactFit);
        director.setRenderer(std::move(renderer));
        m_scene = engine::Scene::create();
        director.runWithScene(m_scene);
    }
    void TearDown() override { engine::Director::getInstance().reset(); }

    engine::Sprite* addSprite(engine::Node* parent, unsigned seed, bool smooth, const Vec2& at)
    {
        engine::Sprite* sprite = engine::Sprite::createWithTexture(noiseTexture(37, 29, seed, smooth).get());
        sprite->setPosition(at);
        parent->addChild(sprite);
        return sprite;
    }

    // Draws one frame and then the same scene whole; the pixels must agree.
    void expectSameAsWholeFrame(const std::string& step)
    {
        engine::Director& director = engine::Director::getInstance();
        director.mainLoop(1.0f / 60);
        const std::vector<uint8_t> drawn = m_renderer->readFramePixels();
        m_renderer->lostLastFrame();
        director.mainLoop(0);
        const std::vector<uint8_t> whole = m_renderer->readFramePixels();
        size_t differing = 0;
        size_t first = 0;
        for (size_t i = 0; i < drawn.size(); i += 4)
            if (std::memcmp(&drawn[i], &whole[i], 4) != 0 && differing++ == 0)
                first = i / 4;
        EXPECT_EQ(differing, 0u) << step << ": first at x=" << first % kW << " y(down)=" << first / kW;
    }

    engine::SdlRenderer* m_renderer = nullptr; // owned by the director
    engine::Scene* m_scene = nullptr;          // owned by the director
};

} // namespace

TEST_F(PartialFrameTest, APartlyDrawnFrameLeavesTheSamePixelsAsAWholeOne)
{
    engine::Director& director = engine::Director::getInstance();
    engine::Sprite* background = engine::Sprite::createWithTexture(noiseTexture(kW, kH, 1, false).get());
    background->setAnchorPoint(Vec2(0, 0));
    m_scene->addChild(background);
    engine::LayerColor* shade = engine::LayerColor::create(Color4B(0, 0, 80, 120), 150, 90);
    shade->setPosition(Vec2(20.5f, 30.25f));
    m_scene->addChild(shade);
    engine::LayerGradient* gradient = engine::LayerGradient::create(Color4B(255, 0, 0, 160), Color4B(0, 255, 0, 90));
    gradient->setContentSize(Size(70, 50));
    gradient->setPosition(Vec2(230.5f, 150.5f));
    m_scene->addChild(gradient);
    engine::Sprite* scaled = addSprite(m_scene, 2, true, Vec2(70.3f, 60.7f));
    scaled->setScale(1.37f, 0.81f);
    engine::Sprite* turned = addSprite(m_scene, 3, true, Vec2(160.6f, 120.2f));
    turned->setRotation(30);
    turned->setScale(1.6f);
    engine::Sprite* flipped = addSprite(m_scene, 4, false, Vec2(240.4f, 80.9f));
    flipped->setFlipX(true);
    flipped->setScale(2.3f);
    engine::Sprite* faded = addSprite(m_scene, 5, true, Vec2(200.1f, 180.5f));
    faded->setOpacity(140);
    engine::Sprite* overlapping = addSprite(m_scene, 6, false, Vec2(75.5f, 70.5f));
    overlapping->setScale(0.7f);
    engine::ScrollView* clip = engine::ScrollView::create(Size(90, 50));
    clip->setPosition(Vec2(200.5f, 20.5f));
    m_scene->addChild(clip);
    engine::Sprite* clipped = addSprite(clip->getContainer(), 7, true, Vec2(10.5f, 10.5f));
    clipped->setScale(3.1f);
    engine::Scale9Sprite* panel = engine::Scale9Sprite::createWithSpriteFrame(
        engine::SpriteFrame::create(noiseTexture(24, 24, 8, true).get(), Rect(0, 0, 24, 24)), Rect(8, 8, 8, 8));
    ASSERT_NE(panel, nullptr);
    panel->setPreferredSize(Size(83, 47));
    panel->setPosition(Vec2(110.5f, 190.5f));
    m_scene->addChild(panel);
    engine::ProgressTimer* timer = engine::ProgressTimer::create(engine::Sprite::createWithTexture(noiseTexture(40, 40, 9, true).get()));
    ASSERT_NE(timer, nullptr);
    timer->setType(engine::ProgressTimer::Type::Radial);
    timer->setPercentage(62);
    timer->setPosition(Vec2(40.5f, 190.5f));
    m_scene->addChild(timer);
    engine::LabelTTF* label = engine::LabelTTF::create("Shelvio 12", "Arial", 22);
    ASSERT_NE(label, nullptr);
    label->setPosition(Vec2(260.3f, 215.6f));
    m_scene->addChild(label);
    // Passes over everything, one texel to one pixel, so its own rectangles cut the others.
    engine::Sprite* cutter = addSprite(m_scene, 10, false, Vec2(0, 0));
    cutter->setScale(1);

    expectSameAsWholeFrame("first frame");
    const std::pair<const char*, std::function<void(int)>> steps[] = {
        {"scaled sprite moves", [&](int i) { scaled->setPosition(Vec2(70.3f + i * 0.37f, 60.7f + i * 0.11f)); }},
        {"turned sprite turns", [&](int i) { turned->setRotation(30.0f + i * 7.3f); }},
        {"flipped sprite moves", [&](int i) { flipped->setPosition(Vec2(240.4f - i * 1.7f, 80.9f)); }},
        {"faded sprite fades", [&](int i) { faded->setOpacity(uint8_t(140 + i * 9)); }},
        {"overlapped sprite changes colour", [&](int i) { overlapping->setColor(Color3B(255, uint8_t(200 - i * 20), 100)); }},
        {"clipped sprite scrolls", [&](int i) { clipped->setPosition(Vec2(10.5f - i * 2.3f, 10.5f + i * 0.6f)); }},
        {"shade grows", [&](int i) { shade->setContentSize(Size(150.0f + i * 3.3f, 90)); }},
        {"timer runs", [&](int i) { timer->setPercentage(62.0f + i * 5.5f); }},
        {"label changes", [&](int i) { label->setString("Shelvio " + std::to_string(12 + i * 7)); }},
        {"sprite hides and shows", [&](int i) { scaled->setVisible(i % 2 == 0); }},
    };
    for (const auto& [title, change] : steps) {
        for (int i = 1; i <= 6; ++i) {
            change(i);
            expectSameAsWholeFrame(std::string(title) + " #" + std::to_string(i));
        }
    }
    for (int y = 10; y < kH; y += 23) {
        for (int x = 5; x < kW; x += 31) {
            cutter->setPosition(Vec2(float(x), float(y)));
            expectSameAsWholeFrame("cutter at " + std::to_string(x) + "," + std::to_string(y));
        }
    }
    EXPECT_GT(director.getPartialFrames(), 100u);
}

// Drawn whole or in part, a frame with nothing new leaves the picture alone, and the backend gets
// no frame at all.
TEST_F(PartialFrameTest, AFrameWithNothingNewDrawsNothing)
{
    engine::Director& director = engine::Director::getInstance();
    engine::Sprite* sprite = addSprite(m_scene, 2, true, Vec2(100.5f, 100.5f));
    director.mainLoop(1.0f / 60);
    const std::vector<uint8_t> first = m_renderer->readFramePixels();
    const unsigned long long unchanged = director.getUnchangedFrames();
    director.advance(0.5f);
    EXPECT_EQ(director.getUnchangedFrames(), unchanged + 30);
    EXPECT_EQ(m_renderer->readFramePixels(), first);
    sprite->setPositionX(140.5f);
    director.mainLoop(1.0f / 60);
    EXPECT_EQ(director.getUnchangedFrames(), unchanged + 30);
    EXPECT_NE(m_renderer->readFramePixels(), first);
}
