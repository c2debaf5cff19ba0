/*
 * Checks what sprites and nine-slice boxes measure and what they hand to the renderer. A typical
 * test writes a picture, builds a node from it, compares the node's size or offset, then reads the
 * recorded draw calls through drawCalls. Node sizes are in units while texture rectangles are in
 * pixels, so both sides are compared separately. The texture and frame caches are singletons
 * reached by file or frame name, which is why a frame must be registered before a sprite can ask
 * for it with "#name".
 */
#include "NodesFixture.h"

#include "engine/Log.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"

using namespace engine;
using nodestest::near;

namespace {

class SpriteTest : public nodestest::NodesTest {};

TEST_F(SpriteTest, SizeInUnitsFollowsTheContentScaleFactor)
{
    picture("Image/a.png", 80, 40);
    // The expected size is pixels divided by the factor: 80 x 40 at factor 2 gives 40 x 20, and at
    // 0.5 gives 160 x 80.
    struct Case { float factor; Size size; } cases[] = {{1, {80, 40}}, {2, {40, 20}}, {0.5f, {160, 80}}};
    for (const auto& c : cases) {
        director().setContentScaleFactor(c.factor);
        Sprite* sprite = Sprite::create("Image/a.png");
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getContentSize(), c.size) << c.factor;
        EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
        const auto calls = drawCalls(sprite);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].textureRect, Rect(0, 0, 80, 40)) << "texture rectangle stays in pixels";
        EXPECT_EQ(calls[0].quadSize, c.size);
    }
}

TEST_F(SpriteTest, MissingPicturesAndFramesGiveNull)
{
    // The failures below are expected, so their messages are kept off stderr until the lookups are
    // done.
    Log::setStderrEnabled(false);
    EXPECT_EQ(Sprite::create("Image/none.png"), nullptr);
    EXPECT_EQ(Sprite::create("#none.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("none.png"), nullptr);
    EXPECT_EQ(Scale9Sprite::create("Image/none.png"), nullptr);
    Log::setStderrEnabled(true);
    // A sprite without a picture is still a valid node, unlike a failed lookup; it just adds no
    // draw call.
    Sprite* empty = Sprite::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(drawCalls(empty).empty());
}

TEST_F(SpriteTest, TrimmedFramesSitAtTheirOffsetAndFlipMirrorsIt)
{
    picture("sheet.png", 64, 64);
    RefPtr<Texture2D> texture = TextureCache::getInstance().addImage("sheet.png");
    // A 10 x 20 picture trimmed out of a 20 x 30 original, its centre 3 right and 2 up of the middle.
    SpriteFrameCache::getInstance().addSpriteFrame(
        SpriteFrame::create(texture.get(), Rect(4, 6, 10, 20), false, Vec2(3, 2), Size(20, 30)), "hero.png");
    Sprite* sprite = Sprite::create("#hero.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(20, 30));
    EXPECT_EQ(sprite->getTextureRect(), Rect(4, 6, 10, 20));
    // The trimmed picture is first centred in the original, (20 - 10) / 2 = 5 and (30 - 20) / 2 =
    // 5, then moved by the frame's offset, giving (8, 7). Flipping in x negates only the x offset,
    // giving (2, 7).
    EXPECT_EQ(sprite->getOffsetPosition(), Vec2(5 + 3, 5 + 2));
    sprite->setFlipX(true);
    EXPECT_EQ(sprite->getOffsetPosition(), Vec2(5 - 3, 5 + 2));
    const auto calls = drawCalls(sprite);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].flipX);
    EXPECT_EQ(calls[0].textureRect, Rect(4, 6, 10, 20));
    EXPECT_TRUE(sprite->isFrameDisplayed(SpriteFrameCache::getInstance().spriteFrameByName("hero.png")));
}

TEST_F(SpriteTest, DisplayFrameSwapsPicturesAndTextureRectCuts)
{
    picture("bar.png", 190, 30);
    Sprite* bar = Sprite::create("bar.png");
    ASSERT_NE(bar, nullptr);
    bar->setTextureRect(Rect(0, 0, 95, 30));
    EXPECT_EQ(bar->getContentSize(), Size(95, 30));
    EXPECT_EQ(drawCalls(bar)[0].textureRect, Rect(0, 0, 95, 30));

    // The frame carries the cut rectangle along with the texture, so the 8 x 8 sprite that
    // receives it becomes 95 x 30.
    RefPtr<SpriteFrame> frame = bar->getDisplayFrame();
    ASSERT_TRUE(frame);
    picture("other.png", 8, 8);
    Sprite* other = Sprite::create("other.png");
    other->setDisplayFrame(frame.get());
    EXPECT_EQ(other->getTexture(), bar->getTexture());
    EXPECT_EQ(other->getContentSize(), Size(95, 30));
    EXPECT_TRUE(other->isFrameDisplayed(frame.get()));
}

TEST_F(SpriteTest, ColourAndOpacityCascadeIntoTheDrawColour)
{
    picture("dot.png", 4, 4);
    Node* parent = Node::create();
    Sprite* sprite = Sprite::create("dot.png");
    parent->addChild(sprite);
    parent->setOpacity(128);
    sprite->setOpacity(128);
    sprite->setColor(Color3B(255, 0, 100));
    const auto calls = drawCalls(parent);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].color.r, 255);
    EXPECT_EQ(calls[0].color.g, 0);
    EXPECT_EQ(calls[0].color.b, 100);
    // Opacities multiply: 128 * 128 / 255 is about 64.25, and the tolerance of 1 allows either
    // rounding.
    EXPECT_NEAR(calls[0].color.a, 64, 1);
}

TEST_F(SpriteTest, TurnedFramesDrawAsTriangles)
{
    picture("turned.png", 64, 64);
    RefPtr<Texture2D> texture = TextureCache::getInstance().addImage("turned.png");
    SpriteFrame* frame = SpriteFrame::create(texture.get(), Rect(0, 0, 10, 20), true, Vec2(), Size(10, 20));
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    EXPECT_EQ(sprite->getContentSize(), Size(10, 20));
    const auto calls = drawCalls(sprite);
    ASSERT_EQ(calls.size(), 1u);
    // A turned frame cannot go out as an upright textured quad; it is sent as two triangles, hence
    // 6 vertices.
    EXPECT_EQ(calls[0].kind, NullRenderer::CallKind::Triangles);
    EXPECT_EQ(calls[0].vertexCount, 6u);
}

TEST_F(SpriteTest, NineSlicesKeepCornersAndStretchTheRest)
{
    picture("box.png", 30, 30);
    // The rectangle marks the stretchable middle, which leaves caps of 10 pixels on each side of
    // the 30 x 30 picture.
    Scale9Sprite* box = Scale9Sprite::create("box.png", Rect(10, 10, 10, 10));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getOriginalSize(), Size(30, 30));
    box->setPreferredSize(Size(200, 70));
    EXPECT_EQ(box->getContentSize(), Size(200, 70));
    const auto slices = box->slices();
    ASSERT_EQ(slices.size(), 9u);
    // Row by row from the top: top-left corner, top edge, top-right corner, ...
    EXPECT_EQ(slices[0].sourcePixels, Rect(0, 0, 10, 10));
    // Source rectangles count y from the top, destinations from the bottom, so the top row of a
    // box 70 high starts at 70 - 10 = 60.
    EXPECT_EQ(slices[0].destination, Rect(0, 60, 10, 10));
    EXPECT_EQ(slices[1].destination, Rect(10, 60, 180, 10));
    EXPECT_EQ(slices[4].sourcePixels, Rect(10, 10, 10, 10));
    // The middle takes what the caps leave: 200 - 20 = 180 wide and 70 - 20 = 50 high.
    EXPECT_EQ(slices[4].destination, Rect(10, 10, 180, 50));
    EXPECT_EQ(slices[8].destination, Rect(190, 0, 10, 10));
    EXPECT_EQ(drawCalls(box).size(), 9u);

    // Smaller than the caps: the caps shrink, nothing is left for the middle.
    box->setPreferredSize(Size(10, 10));
    float covered = 0;
    for (const auto& slice : box->slices())
        covered += slice.destination.size.width * slice.destination.size.height;
    // Four corner slices remain, and their areas add up to the whole 10 x 10 box.
    EXPECT_FLOAT_EQ(covered, 100);
    EXPECT_EQ(box->slices().size(), 4u);

    // Default insets: the middle third.
    Scale9Sprite* plain = Scale9Sprite::create("box.png");
    plain->setPreferredSize(Size(640, 80));
    // 640 - 2 * 10 = 620 and 80 - 2 * 10 = 60, with 10 being a third of the picture's 30 pixels.
    EXPECT_EQ(plain->slices()[4].destination, Rect(10, 10, 620, 60));
}

} // namespace
