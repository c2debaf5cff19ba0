/*
 * Checks progress timers, render textures and particle systems through the geometry they compute
 * and the draw calls a recording renderer keeps. Timer windows and polygons are given as shares of
 * the picture, from 0 to 1, and then compared with the pixels and units really drawn. A render
 * texture is filled between begin() and end(), and a renderer that writes pixels back shows in
 * which row order they are stored. Particle counts are sampled while the clock advances.
 */
#include "NodesFixture.h"

#include "engine/LabelTTF.h"
#include "engine/ParticleSystem.h"
#include "engine/ProgressTimer.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"

using namespace engine;
using nodestest::near;

namespace {

class EffectsTest : public nodestest::NodesTest {
protected:
    ProgressTimer* timer()
    {
        picture("Image/PveLayer/no3.png", 100, 100);
        return ProgressTimer::create(Sprite::create("Image/PveLayer/no3.png"));
    }
};

// Sums the cross products of neighbouring corners and halves the result; the remainder joins the
// last corner to the first. The unit square gives 0 + 1 + 1 + 0 = 2, so 1. The absolute value
// makes clockwise and anticlockwise polygons equal, and an empty one gives 0.
float polygonArea(const std::vector<Vec2>& polygon)
{
    float area = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Vec2& a = polygon[i];
        const Vec2& b = polygon[(i + 1) % polygon.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return std::fabs(area) / 2;
}

TEST_F(EffectsTest, PercentageIsClampedAndTakesTheSpritesSize)
{
    ProgressTimer* t = timer();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getContentSize(), Size(100, 100));
    // NaN needs a case of its own: it compares false with every number, so a plain range check can
    // let it through.
    struct Case { float in; float out; } cases[] = {{0, 0}, {42.5f, 42.5f}, {-3, 0}, {180, 100}, {NAN, 0}};
    for (const auto& c : cases) {
        t->setPercentage(c.in);
        EXPECT_EQ(t->getPercentage(), c.out) << c.in;
    }
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
}

TEST_F(EffectsTest, BarWindowGrowsFromTheMidpointAlongItsRate)
{
    ProgressTimer* t = timer();
    t->setType(ProgressTimer::Type::Bar);
    // The expected windows follow one rule. Along an axis with rate 1 the window is as long as the
    // percentage, centred on the midpoint and pushed back inside 0..1; with rate 0 it spans the
    // whole axis. Reversing mirrors the midpoint first. For midpoint x 0.2 at 40 % reversed, the
    // centre is 0.8 and the window runs from 0.6 to 1.
    struct Case { Vec2 midpoint; Vec2 rate; float percent; bool reverse; Rect window; } cases[] = {
        {{0, 0.5f}, {1, 0}, 30, false, Rect(0, 0, 0.3f, 1)},       // left to right
        {{1, 0.5f}, {1, 0}, 30, false, Rect(0.7f, 0, 0.3f, 1)},    // right to left
        {{0.5f, 0}, {0, 1}, 50, false, Rect(0, 0, 1, 0.5f)},       // bottom up
        {{0.5f, 0.5f}, {1, 1}, 50, false, Rect(0.25f, 0.25f, 0.5f, 0.5f)},
        {{0, 0}, {1, 0}, 100, false, Rect(0, 0, 1, 1)},
        // Reversed: the bar grows from the other side.
        {{0, 0.5f}, {1, 0}, 30, true, Rect(0.7f, 0, 0.3f, 1)},     // right to left
        {{1, 0.5f}, {1, 0}, 30, true, Rect(0, 0, 0.3f, 1)},        // left to right
        {{0.5f, 0}, {0, 1}, 50, true, Rect(0, 0.5f, 1, 0.5f)},     // top down
        {{0.2f, 0}, {1, 1}, 40, true, Rect(0.6f, 0.6f, 0.4f, 0.4f)},
        {{0.5f, 0.5f}, {1, 1}, 50, true, Rect(0.25f, 0.25f, 0.5f, 0.5f)},
        {{0, 0}, {1, 0}, 100, true, Rect(0, 0, 1, 1)},
    };
    for (const auto& c : cases) {
        t->setMidpoint(c.midpoint);
        t->setBarChangeRate(c.rate);
        t->setPercentage(c.percent);
        t->setReverseDirection(c.reverse);
        const Rect w = t->barWindow();
        EXPECT_TRUE(near(w.origin, c.window.origin) && near(w.size.width, c.window.size.width) &&
                    near(w.size.height, c.window.size.height))
            << "midpoint " << c.midpoint.x << "," << c.midpoint.y << " at " << c.percent << "%"
            << (c.reverse ? " reversed: " : ": ") << w.origin.x << "," << w.origin.y << " " << w.size.width << "x"
            << w.size.height;
    }
    // Reversed from the left at 30 %: the right 30 pixels of the picture, drawn at the right edge.
    t->setMidpoint(Vec2(0, 0.5f));
    t->setBarChangeRate(Vec2(1, 0));
    t->setPercentage(30);
    const auto reversed = drawCalls(t);
    ASSERT_EQ(reversed.size(), 1u);
    EXPECT_TRUE(near(reversed[0].textureRect.origin.x, 70));
    EXPECT_TRUE(near(reversed[0].textureRect.size.width, 30));
    // Kept for the comparison with the bar drawn the normal way further down.
    const float reversedLeft = reversed[0].transform.apply(Vec2(0, 0)).x;
    t->setReverseDirection(false);
    // Left to right at 30 %: the left 30 pixels of the picture, drawn 30 units wide.
    t->setMidpoint(Vec2(0, 0.5f));
    t->setBarChangeRate(Vec2(1, 0));
    t->setPercentage(30);
    const auto calls = drawCalls(t);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(near(calls[0].textureRect.size.width, 30));
    EXPECT_TRUE(near(calls[0].quadSize.width, 30));
    // Taking the difference of the two left edges removes the timer's own position: one bar starts
    // at 0 and the other at 70 of 100 units.
    EXPECT_TRUE(near(reversedLeft - calls[0].transform.apply(Vec2(0, 0)).x, 70));
    t->setPercentage(0);
    // An empty bar must give no draw call at all, not a quad of zero width.
    EXPECT_TRUE(drawCalls(t).empty());
}

TEST_F(EffectsTest, RadialSweepCoversItsShareOfThePicture)
{
    ProgressTimer* t = timer();
    for (bool reverse : {false, true}) {
        t->setReverseDirection(reverse);
        // The hand sweeps evenly in angle, so the share of the square equals the percentage at every
        // eighth of a turn; in between the square's corners make it differ.
        const double missingAt99 = 0.5 * 0.5 * (0.5 * std::tan(0.01 * 2 * M_PI));
        struct Case { float percent; double area; } cases[] = {
            {12.5f, 0.125}, {25, 0.25}, {37.5f, 0.375}, {50, 0.5}, {62.5f, 0.625}, {87.5f, 0.875}, {100, 1},
            {99, 1 - missingAt99}, {1, missingAt99}};
        for (const auto& c : cases) {
            t->setPercentage(c.percent);
            EXPECT_NEAR(polygonArea(t->radialPolygon()), c.area, 1e-4) << c.percent << (reverse ? " reversed" : "");
        }
    }
    // A quarter clockwise from twelve o'clock covers the upper-right quarter; reversed, the upper-left.
    t->setPercentage(25);
    t->setReverseDirection(false);
    for (const Vec2& p : t->radialPolygon())
        EXPECT_GE(p.x, 0.5f - 1e-4f);
    t->setReverseDirection(true);
    for (const Vec2& p : t->radialPolygon())
        EXPECT_LE(p.x, 0.5f + 1e-4f);
    // Off the centre: a quarter turn around (0.25, 0.5) covers the wide upper-right part, reversed
    // the narrow upper-left one.
    t->setMidpoint(Vec2(0.25f, 0.5f));
    // The quarter turn covers a rectangle from the midpoint to the upper corner: 0.75 * 0.5 =
    // 0.375 on the right and 0.25 * 0.5 = 0.125 on the left.
    struct Quarter { bool reverse; float left, right, area; } quarters[] = {{false, 0.25f, 1, 0.375f}, {true, 0, 0.25f, 0.125f}};
    for (const auto& q : quarters) {
        t->setReverseDirection(q.reverse);
        const std::vector<Vec2> polygon = t->radialPolygon();
        EXPECT_NEAR(polygonArea(polygon), q.area, 1e-4) << (q.reverse ? "reversed" : "clockwise");
        for (const Vec2& p : polygon)
            EXPECT_TRUE(p.x >= q.left - 1e-4f && p.x <= q.right + 1e-4f && p.y >= 0.5f - 1e-4f)
                << (q.reverse ? "reversed " : "clockwise ") << p.x << "," << p.y;
    }
    const auto calls = drawCalls(t);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, NullRenderer::CallKind::Triangles);
    // Separate triangles use three vertices each, so any remainder would mean an incomplete one.
    EXPECT_EQ(calls[0].vertexCount % 3, 0u);
}

TEST_F(EffectsTest, TheTimersColourAndOpacityTintAndFadeItsPicture)
{
    // Both kinds draw with one colour; the bar's quad shows it to the recording renderer.
    ProgressTimer* t = timer();
    t->setType(ProgressTimer::Type::Bar);
    t->setPercentage(100);
    t->getSprite()->setColor(Color3B(255, 255, 128));
    t->getSprite()->setOpacity(200);
    t->setColor(Color3B(255, 0, 255));
    t->setOpacity(128);
    const auto calls = drawCalls(t);
    ASSERT_EQ(calls.size(), 1u);
    // Each channel is the product of both values over 255: green 255 * 0 gives 0, blue 128 * 255
    // gives 128, and opacity 200 * 128 / 255 is 100.4, so 100.
    EXPECT_EQ(calls[0].color, Color4B(255, 0, 128, 100));
}

TEST_F(EffectsTest, RenderTextureDrawsIntoItsOwnTarget)
{
    director().setContentScaleFactor(2);
    RenderTexture* target = RenderTexture::create(50, 20);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->getContentSize(), Size(50, 20));
    // The size is given in units and the scale factor is 2, so 50 by 20 units need 100 by 40
    // pixels.
    EXPECT_EQ(target->getTexture()->getPixelWidth(), 100);
    EXPECT_EQ(target->getTexture()->getPixelHeight(), 40);
    EXPECT_TRUE(target->getSprite()->isFlipY());

    auto& renderer = dynamic_cast<NullRenderer&>(director().getRenderer());
    // Drops earlier records, so that the two calls counted below are the clear and the label.
    renderer.resetRecords();
    LabelTTF* label = LabelTTF::create("ab", "Arial", 12);
    target->begin();
    EXPECT_EQ(renderer.getRenderTarget(), target->getTexture());
    // Within a pass the clear goes to the renderer as a recorded call, unlike the one after end(),
    // which changes the pixels directly.
    target->clear(0, 0, 0, 0);
    target->visitNode(label);
    target->end();
    EXPECT_EQ(renderer.getRenderTarget(), nullptr);
    ASSERT_EQ(renderer.getRecentCalls().size(), 2u);
    EXPECT_EQ(renderer.getRecentCalls()[0].kind, NullRenderer::CallKind::Clear);
    EXPECT_EQ(renderer.getRecentCalls()[1].renderTarget, target->getTexture());

    // Outside a pass, clearing fills the pixels and marks them changed.
    const uint64_t version = target->getTexture()->getVersion();
    target->clear(1, 0, 0, 1);
    EXPECT_GT(target->getTexture()->getVersion(), version);
    EXPECT_EQ(target->getTexture()->getPixels()[0], 255);
    EXPECT_EQ(target->getTexture()->getPixels()[3], 255);
    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
}

// A renderer that, like a real one, writes a pass back into the target's pixels in image order
// (top row first): the top row red, the rest clear. It notes the top-left pixel it finds on entry.
class WritingRenderer : public NullRenderer {
public:
    uint8_t redSeenOnEntry = 0;

protected:
    void applyRenderTarget(Texture2D* target) override
    {
        // A pass is over when another target, or none, takes its place. Binding the same target
        // again writes nothing.
        if (m_current && m_current != target) {
            const int w = m_current->getPixelWidth(), h = m_current->getPixelHeight();
            std::vector<uint8_t> pixels(size_t(w) * h * 4, 0);
            for (int x = 0; x < w; ++x) {
                pixels[size_t(x) * 4] = 255;
                pixels[size_t(x) * 4 + 3] = 255;
            }
            m_current->updatePixels(w, h, std::move(pixels));
        }
        // Read at binding time, before the new pass can change anything, so it shows the picture
        // the pass starts from.
        if (target)
            redSeenOnEntry = target->getPixels()[0];
        m_current = target;
        NullRenderer::applyRenderTarget(target);
    }

private:
    Texture2D* m_current = nullptr;
};

TEST_F(EffectsTest, RenderTextureStoresPassesBottomRowFirst)
{
    // The renderer has to be in place before begin(), since it notes and writes pixels when the
    // target is bound and released.
    director().setRenderer(std::make_unique<WritingRenderer>());
    auto& renderer = dynamic_cast<WritingRenderer&>(director().getRenderer());
    RenderTexture* target = RenderTexture::create(4, 3);
    // A row is 4 pixels of 4 bytes, so row 2 starts at byte 32; the byte there is the red of its
    // first pixel.
    auto redAtRow = [&](int row) { return target->getTexture()->getPixels()[size_t(row) * 4 * 4]; };

    target->begin();
    EXPECT_EQ(renderer.redSeenOnEntry, 0);
    target->end();
    EXPECT_EQ(redAtRow(0), 0);
    EXPECT_EQ(redAtRow(2), 255) << "the renderer's top row is stored last";

    // The next pass starts from the picture in the renderer's own order.
    target->begin();
    // Reading 255 means the stored rows were turned round again before the pass, since the red row
    // is stored last but the renderer expects it first.
    EXPECT_EQ(renderer.redSeenOnEntry, 255);
    target->end();
    EXPECT_EQ(redAtRow(2), 255);
    EXPECT_EQ(redAtRow(0), 0);
}

TEST_F(EffectsTest, BurstEmitsOnceAndRemovesItselfWhenDone)
{
    picture("Image/PveLayer/PT_stars.png", 16, 16);
    ParticleSystem* burst = ParticleSystem::createBurst("Image/PveLayer/PT_stars.png", 30);
    ASSERT_NE(burst, nullptr);
    burst->setLife(0.5f, 0.1f);
    burst->setPosition(400, 600);
    scene()->addChild(burst);
    step(0.01f);
    EXPECT_EQ(burst->getParticles().size(), 30u);
    EXPECT_FALSE(burst->isActive());
    EXPECT_EQ(drawCalls(burst).size(), 30u);
    // Gravity pulls every particle down over time.
    const float before = burst->getParticles()[0].velocity.y;
    step(0.1f);
    EXPECT_LT(burst->getParticles()[0].velocity.y, before);
    // Together with the earlier steps this makes 1.11 s, well past the longest life.
    director().advance(1.0f, 0.05f);
    EXPECT_EQ(scene()->getChildrenCount(), 0u) << "removed itself after its last particle";
}

TEST_F(EffectsTest, ContinuousEmitterKeepsItsRateUntilStopped)
{
    ParticleSystem* fountain = ParticleSystem::create(100);
    fountain->setDuration(ParticleSystem::kDurationInfinity);
    fountain->setEmissionRate(20);
    // Ten seconds outlast the whole test, so no particle dies in it and the count changes by
    // emission alone: 20 a second for one second, well below the capacity of 100.
    fountain->setLife(10);
    fountain->setStartColor(Color4B(255, 0, 0, 255));
    fountain->setEndColor(Color4B(0, 0, 255, 0));
    scene()->addChild(fountain);
    step(0);
    director().advance(1.0f, 0.05f);
    EXPECT_NEAR(double(fountain->getParticles().size()), 20, 1);
    const auto calls = drawCalls(fountain);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].kind, NullRenderer::CallKind::SolidRect) << "no texture: plain squares";
    fountain->stopSystem();
    const size_t alive = fountain->getParticles().size();
    director().advance(1.0f, 0.05f);
    EXPECT_EQ(fountain->getParticles().size(), alive) << "no new particles once stopped";
    EXPECT_EQ(scene()->getChildrenCount(), 1u) << "not auto-removed unless asked";
}

} // namespace
