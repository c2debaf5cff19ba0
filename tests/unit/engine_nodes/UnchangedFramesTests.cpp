// The director leaves out frames that would draw what the screen already shows, and draws again
// only the parts that changed, on a renderer that keeps its last frame: every kind of change to a
// node (geometry, appearance, texture pixels, text, order, children, scissor, a running action, a
// texture that arrives from the loader) gets its frame drawn, with the changed node in it, and the
// frame after it, with nothing new, is not drawn. Timers run on every frame all the same. A
// renderer that does not keep its frames, and frames that draw into textures, are drawn each time.
#include "NodesFixture.h"

#include "engine/ActionsInterval.h"
#include "engine/LabelTTF.h"
#include "engine/RenderTexture.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"

#include <functional>
#include <memory>

namespace nodestest {
namespace {

using engine::NullRenderer;
using engine::Rect;
using engine::Size;
using engine::Vec2;

// Fills all four bytes of each pixel with the same shade, alpha included. The width is widened to
// size_t first, so the byte count is not computed in int.
engine::RefPtr<engine::Texture2D> solid(int w, int h, uint8_t shade)
{
    return engine::RefPtr<engine::Texture2D>(engine::Texture2D::create(w, h, std::vector<uint8_t>(size_t(w) * h * 4, shade)));
}

// Swaps the director's renderer for a recording one that keeps its last frame, which is the
// condition for frames to be left out. Tests change the scene, step once through
// frameReachesRenderer, and read the records of that single step.
class UnchangedFrames : public NodesTest {
protected:
    void SetUp() override
    {
        NodesTest::SetUp();
        auto renderer = std::make_unique<NullRenderer>(512);
        renderer->setKeepsLastFrame(true);
        // The raw pointer has to be taken before the move, which leaves the unique_ptr empty.
        m_renderer = renderer.get();
        director().setRenderer(std::move(renderer));
    }

    // Draws one frame; true when the renderer got it (whole or in parts).
    bool frameReachesRenderer(float dt = 1.0f / 60.0f)
    {
        // Clearing the records first makes the totals cover this one step, so a count of 1 means
        // drawn and 0 means left out.
        m_renderer->resetRecords();
        step(dt);
        return m_renderer->getTotals().frames == 1;
    }
    // Compares texture pointers among the calls recorded since the last reset, so it answers for
    // the latest step only. Two textures with equal pixels still count as different.
    bool lastFrameDrew(const engine::Texture2D* texture) const
    {
        for (const NullRenderer::Call& call : m_renderer->getRecentCalls())
            if (call.texture == texture)
                return true;
        return false;
    }

    NullRenderer* m_renderer = nullptr; // owned by the director
};

TEST_F(UnchangedFrames, EveryChangeToANodeIsDrawnAndAFrameWithNothingNewIsNot)
{
    auto texture = solid(20, 20, 200);
    engine::Node* holder = engine::Node::create();
    scene()->addChild(holder);
    engine::Sprite* sprite = engine::Sprite::createWithTexture(texture.get());
    sprite->setPosition(Vec2(100, 100));
    holder->addChild(sprite, 1);
    // The neighbour has its own texture so that hiding the sprite or moving it underneath can be
    // recognised by the neighbour being drawn again in the overlap.
    auto otherTexture = solid(20, 20, 90);
    engine::Sprite* neighbour = engine::Sprite::createWithTexture(otherTexture.get());
    neighbour->setPosition(Vec2(110, 100)); // overlaps the sprite, drawn under it
    holder->addChild(neighbour, 0);
    engine::LabelTTF* label = engine::LabelTTF::create("one", "Arial", 20);
    ASSERT_NE(label, nullptr);
    label->setPosition(Vec2(300, 300));
    scene()->addChild(label);
    engine::ScrollView* view = engine::ScrollView::create(Size(100, 60));
    view->setPosition(Vec2(400, 500));
    scene()->addChild(view);
    auto scrolledTexture = solid(30, 30, 60);
    engine::Sprite* scrolled = engine::Sprite::createWithTexture(scrolledTexture.get());
    scrolled->setPosition(Vec2(50, 30));
    view->getContainer()->addChild(scrolled);
    // Declared outside the table because one case fills it and the next removes the same sprite
    // from its parent; the reference keeps the sprite alive in between and afterwards.
    engine::RefPtr<engine::Sprite> added;

    struct Case {
        const char* change;
        std::function<void()> apply;
        // Called after the frame rather than stored as a pointer, so the label case compares with
        // the texture the label holds once its text has changed.
        std::function<const engine::Texture2D*()> drawn; // what the frame must draw (null: only that it is drawn)
    };
    // The cases share one scene and build on each other, so their order matters: "shown again"
    // needs "hidden" before it, and "child removed" needs "child added". Each must also differ
    // from the state the earlier ones left, or there would be no change to draw. Once the sprite
    // has switched to another texture, the first texture is drawn again only through the added
    // child.
    const Case cases[] = {
        {"position", [&] { sprite->setPosition(Vec2(104, 97)); }, [&] { return texture.get(); }},
        {"a fraction of a unit", [&] { sprite->setPositionX(104.01f); }, [&] { return texture.get(); }},
        {"scale", [&] { sprite->setScale(1.5f); }, [&] { return texture.get(); }},
        {"rotation", [&] { sprite->setRotation(20); }, [&] { return texture.get(); }},
        {"anchor point", [&] { sprite->setAnchorPoint(Vec2(0, 0)); }, [&] { return texture.get(); }},
        {"the parent moves", [&] { holder->setPosition(Vec2(5, 5)); }, [&] { return texture.get(); }},
        {"opacity", [&] { sprite->setOpacity(128); }, [&] { return texture.get(); }},
        {"the parent's opacity", [&] { holder->setOpacity(200); }, [&] { return texture.get(); }},
        {"colour", [&] { sprite->setColor(engine::Color3B(255, 0, 0)); }, [&] { return texture.get(); }},
        {"flip", [&] { sprite->setFlipX(true); }, [&] { return texture.get(); }},
        {"hidden", [&] { sprite->setVisible(false); }, [&] { return otherTexture.get(); }},
        {"shown again", [&] { sprite->setVisible(true); }, [&] { return texture.get(); }},
        {"drawn under its neighbour", [&] { sprite->setLocalZOrder(-1); }, [&] { return otherTexture.get(); }},
        {"texture pixels changed in place", [&] { texture->updatePixels(20, 20, std::vector<uint8_t>(20 * 20 * 4, 10)); },
         [&] { return texture.get(); }},
        {"another texture", [&] { sprite->setTexture(otherTexture.get()); }, [&] { return otherTexture.get(); }},
        {"label text", [&] { label->setString("two"); }, [&] { return label->getTexture(); }},
        {"child added", [&] { added = engine::Sprite::createWithTexture(texture.get()); scene()->addChild(added.get()); },
         [&] { return texture.get(); }},
        {"child removed", [&] { added->removeFromParent(); }, [] { return nullptr; }},
        {"scrolled", [&] { view->setContentOffset(Vec2(-7, 3)); }, [&] { return scrolledTexture.get(); }},
        {"scroll view resized (scissor)", [&] { view->setViewSize(Size(80, 40)); }, [&] { return scrolledTexture.get(); }},
    };
    EXPECT_TRUE(frameReachesRenderer()) << "the first frame";
    // Proves the scene is at rest before the table starts; otherwise the first case could pass
    // because of a leftover change.
    EXPECT_FALSE(frameReachesRenderer()) << "nothing changed after the first frame";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        c.apply();
        // Stops at the first failing case, since the later ones rely on the state it leaves.
        ASSERT_TRUE(frameReachesRenderer());
        if (const engine::Texture2D* drawn = c.drawn()) {
            EXPECT_TRUE(lastFrameDrew(drawn));
        }
        // The second step shows that the change was consumed by one frame and does not keep the
        // scene marked as changed.
        EXPECT_FALSE(frameReachesRenderer()) << "nothing changed since";
    }
}

TEST_F(UnchangedFrames, ARunningActionIsDrawnEveryFrameAndTimersRunOnFramesLeftOut)
{
    auto texture = solid(16, 16, 150);
    engine::Sprite* sprite = engine::Sprite::createWithTexture(texture.get());
    sprite->setPosition(Vec2(50, 50));
    scene()->addChild(sprite);
    int ticks = 0;
    // An interval of 0 makes the timer fire on every step, so ticks counts steps whether or not
    // they are drawn.
    sprite->schedule([&](float) { ++ticks; }, "tick", 0);
    // Uses up the first frame, so the frames counted below are due to the action.
    frameReachesRenderer();
    sprite->runAction(engine::MoveBy::create(0.1f, Vec2(60, 0)));
    int drawn = 0;
    for (int i = 0; i < 6; ++i)
        drawn += frameReachesRenderer(1.0f / 60) ? 1 : 0;
    // The action lasts 0.1 s, which is 6 steps of 1/60 s, and the sprite moves in each of them.
    // The next check confirms it has ended, so the frames after it have nothing to draw.
    EXPECT_EQ(drawn, 6);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    const int ticksBefore = ticks;
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(frameReachesRenderer());
    // Five steps were left out of drawing, yet each one still ran the timer once.
    EXPECT_EQ(ticks, ticksBefore + 5);
}

TEST_F(UnchangedFrames, ATextureFromTheLoaderIsDrawnWhenItArrives)
{
    const std::string file = picture("late.png", 24, 24);
    engine::Sprite* sprite = engine::Sprite::create();
    sprite->setPosition(Vec2(80, 80));
    scene()->addChild(sprite);
    frameReachesRenderer();
    // With the empty sprite settled, the later frame can only be due to the arriving texture.
    ASSERT_FALSE(frameReachesRenderer());
    engine::Texture2D* arrived = nullptr;
    // The callback runs later, while the loader is pumped, and captures these locals by reference.
    // They must therefore outlive the wait below, and the reference keeps the sprite alive until
    // then.
    engine::RefPtr<engine::Sprite> keep(sprite);
    engine::TextureCache::getInstance().addImageAsync(file, [&](engine::Texture2D* texture) {
        arrived = texture;
        keep->setTexture(texture);
        // The sprite was created without a picture, so it is given the full 24 x 24 rectangle
        // together with the texture.
        keep->setTextureRect(Rect(0, 0, 24, 24));
    });
    // Pumps until the callback has stored the texture; without it the checks below would compare
    // against null.
    ASSERT_TRUE(restest::pumpUntil([&] { return arrived != nullptr; }));
    ASSERT_TRUE(frameReachesRenderer());
    EXPECT_TRUE(lastFrameDrew(arrived));
    EXPECT_FALSE(frameReachesRenderer());
}

TEST_F(UnchangedFrames, OnlyThePartsThatChangedAreDrawnAgain)
{
    // A frame of 640 x 960 pixels at one unit per pixel.
    auto movingTexture = solid(20, 20, 200);
    // Separate textures let the draw records tell the moving sprite from the distant one.
    auto farTexture = solid(20, 20, 100);
    engine::Sprite* moving = engine::Sprite::createWithTexture(movingTexture.get());
    moving->setPosition(Vec2(100, 100));
    scene()->addChild(moving);
    engine::Sprite* far = engine::Sprite::createWithTexture(farTexture.get());
    far->setPosition(Vec2(500, 800));
    scene()->addChild(far);
    frameReachesRenderer();
    EXPECT_TRUE(m_renderer->getFrameParts().empty()) << "the first frame is drawn whole";

    moving->setPosition(Vec2(130, 100));
    ASSERT_TRUE(frameReachesRenderer());
    // Reaching the renderer is not enough here: the frame must also have been drawn in parts.
    EXPECT_EQ(m_renderer->getTotals().partialFrames, 1u);
    EXPECT_TRUE(lastFrameDrew(movingTexture.get()));
    EXPECT_FALSE(lastFrameDrew(farTexture.get())) << "a sprite far from the change is not drawn again";
    // The parts hold where the sprite was (90..110) and where it is (120..140), in pixels from the top.
    ASSERT_FALSE(m_renderer->getFrameParts().empty());
    // The changed area may be split into several rectangles, so they are joined before their
    // bounds are checked. Starting from a real part keeps a default rectangle out of the result.
    Rect parts = m_renderer->getFrameParts().front();
    for (const Rect& part : m_renderer->getFrameParts())
        parts = parts.unionWith(part);
    EXPECT_LE(parts.getMinX(), 90);
    EXPECT_GE(parts.getMaxX(), 140);
    // Scene y counts upward and the parts count downward, so the sprite's span of 90..110 becomes
    // 960 - 110 = 850 to 960 - 90 = 870.
    EXPECT_LE(parts.getMinY(), 960 - 110);
    EXPECT_GE(parts.getMaxY(), 960 - 90);
    // A tight box around both positions is 50 x 20 = 1000 pixels. The limit of a tenth of the
    // frame, 61440, leaves room for margins but fails if nearly everything is redrawn.
    EXPECT_LT(parts.size.width * parts.size.height, 640 * 960 / 10);
}

TEST_F(UnchangedFrames, ARendererThatDoesNotKeepItsFramesGetsEveryOne)
{
    // Without a kept picture there is nothing to leave on the screen, so even three identical
    // frames must all be drawn and none counted as unchanged.
    m_renderer->setKeepsLastFrame(false);
    engine::Sprite* sprite = engine::Sprite::createWithTexture(solid(8, 8, 1).get());
    scene()->addChild(sprite);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(frameReachesRenderer());
    EXPECT_EQ(director().getUnchangedFrames(), 0u);
}

TEST_F(UnchangedFrames, ANewRendererGetsAWholeFrame)
{
    scene()->addChild(engine::Sprite::createWithTexture(solid(8, 8, 1).get()));
    frameReachesRenderer();
    // Confirms the scene is at rest, so the next frame can be due only to the renderer being
    // replaced.
    ASSERT_FALSE(frameReachesRenderer());
    auto renderer = std::make_unique<NullRenderer>(512);
    renderer->setKeepsLastFrame(true);
    // The helpers read m_renderer, so it must point to the new renderer before the next step; the
    // director owned the previous one.
    m_renderer = renderer.get();
    director().setRenderer(std::move(renderer));
    ASSERT_TRUE(frameReachesRenderer());
    // The new renderer has no earlier picture to patch, so a partial frame would leave the rest of
    // it undrawn.
    EXPECT_EQ(m_renderer->getTotals().partialFrames, 0u);
}

// A node that draws into its own texture on every visit, as a live render target would.
class Painter : public engine::Node {
public:
    // Returns an autoreleased node, so the caller has to hand it to an owner such as a parent node
    // before the pool is drained.
    static Painter* create()
    {
        auto* node = new Painter();
        node->init();
        node->autorelease();
        return node;
    }
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld) override
    {
        // The push and pop must stay paired, and the pop comes before Node::visit so that children
        // are drawn into the frame's own target and not into m_target.
        renderer.pushRenderTarget(m_target.get());
        renderer.drawSolidRect(Rect(0, 0, 4, 4), engine::AffineTransform::IDENTITY, engine::Color4B(1, 2, 3, 255),
                               engine::BlendFunc::NORMAL);
        renderer.popRenderTarget();
        Node::visit(renderer, parentToWorld);
    }

private:
    // Matches the 4 x 4 rectangle painted in visit, which therefore covers the whole texture.
    engine::RefPtr<engine::Texture2D> m_target = solid(4, 4, 0);
};

TEST_F(UnchangedFrames, FramesThatDrawIntoTexturesAreAlwaysDrawn)
{
    scene()->addChild(Painter::create());
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(frameReachesRenderer());
        // One push and one pop make two target changes. Seeing both in every step shows that the
        // visit really ran, though nothing in the scene changed.
        EXPECT_EQ(m_renderer->getFrameCounters().targetChanges, 2u);
    }
}

} // namespace
} // namespace nodestest
