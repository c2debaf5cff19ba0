// Scenes drawn through the director into an offscreen SDL target, checked at known pixels: a
// sprite, a turned and scaled sprite, a nine-slice sprite, a label with Chinese text, a clipped
// layer, a radial progress timer at 25 % and an outlined label.
#include "PixelProbe.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "engine/ProgressTimer.h"
#include "engine/Renderer.h"
#include "engine/Scale9Sprite.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"

#include <gtest/gtest.h>

using namespace pixeltest;
using engine::Color3B;
using engine::Color4B;
using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

constexpr int kW = 320;
constexpr int kH = 240;

// Clips its children to its own content rectangle (a minimal clipping layer of the tests' own).
class ClipNode : public engine::Node {
public:
    static ClipNode* create(const Size& size)
    {
        auto* node = new ClipNode();
        node->init();
        node->setContentSize(size);
        node->autorelease();
        return node;
    }
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld) override
    {
        const engine::AffineTransform toWorld = parentToWorld * getNodeToParentTransform();
        renderer.pushScissor(toWorld.apply(Rect(0, 0, getContentSize().width, getContentSize().height)));
        Node::visit(renderer, parentToWorld);
        renderer.popScissor();
    }
};

class NodePixelTest : public ::testing::Test {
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
        director.setContentScaleFactor(1);
        director.setRenderer(std::move(renderer));
        m_scene = engine::Scene::create();
        director.runWithScene(m_scene);
    }
    void TearDown() override { engine::Director::getInstance().reset(); }

    Rgba at(int x, int y)
    {
        if (m_frame.empty()) {
            engine::Director::getInstance().mainLoop(1.0f / 60);
            m_frame = m_renderer->readFramePixels();
        }
        return pixelAt(m_frame, kW, kH, x, y);
    }
    // The number of pixels near a colour inside a world rectangle.
    int countNear(Rgba colour, int x0, int y0, int x1, int y1, int tolerance = 40)
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += at(x, y).near(colour, tolerance) ? 1 : 0;
        return n;
    }
    // The row (world y) with the most pixels near a colour in a column range.
    int busiestRow(Rgba colour, int x0, int x1)
    {
        int best = -1;
        int bestCount = 0;
        for (int y = 0; y < kH; ++y) {
            const int n = countNear(colour, x0, y, x1, y + 1);
            if (n > bestCount) {
                bestCount = n;
                best = y;
            }
        }
        return best;
    }

    engine::SdlRenderer* m_renderer = nullptr; // owned by the director
    engine::Scene* m_scene = nullptr;          // owned by the director
    std::vector<uint8_t> m_frame;
};

} // namespace

TEST_F(NodePixelTest, Sprite)
{
    auto texture = quadrantTexture(40);
    engine::Sprite* sprite = engine::Sprite::createWithTexture(texture.get());
    sprite->setPosition(Vec2(100, 100));
    m_scene->addChild(sprite);
    EXPECT_TRUE(at(90, 110).near(kRed)) << at(90, 110);
    EXPECT_TRUE(at(110, 110).near(kGreen)) << at(110, 110);
    EXPECT_TRUE(at(90, 90).near(kBlue)) << at(90, 90);
    EXPECT_TRUE(at(110, 90).near(kWhite)) << at(110, 90);
    EXPECT_TRUE(at(70, 100).near(kBlack)) << at(70, 100);
    EXPECT_TRUE(at(125, 100).near(kBlack)) << at(125, 100);
}

TEST_F(NodePixelTest, TurnedAndScaledSprite)
{
    auto texture = quadrantTexture(40);
    engine::Sprite* sprite = engine::Sprite::createWithTexture(texture.get());
    sprite->setPosition(Vec2(160, 120));
    sprite->setScale(2);
    sprite->setRotation(90); // clockwise: the red upper-left quarter turns to the upper right
    m_scene->addChild(sprite);
    EXPECT_TRUE(at(180, 140).near(kRed)) << at(180, 140);
    EXPECT_TRUE(at(180, 100).near(kGreen)) << at(180, 100);
    EXPECT_TRUE(at(140, 140).near(kBlue)) << at(140, 140);
    EXPECT_TRUE(at(140, 100).near(kWhite)) << at(140, 100);
    EXPECT_TRUE(at(115, 120).near(kBlack)) << at(115, 120); // 80 x 80 around the centre
    EXPECT_TRUE(at(205, 120).near(kBlack)) << at(205, 120);
}

TEST_F(NodePixelTest, NineSliceKeepsItsBorders)
{
    // 30 x 30: a 10-pixel red border around a green middle.
    std::vector<uint8_t> px(30 * 30 * 4);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            const bool middle = x >= 10 && x < 20 && y >= 10 && y < 20;
            uint8_t* p = &px[(y * 30 + x) * 4];
            p[0] = middle ? 0 : 255;
            p[1] = middle ? 255 : 0;
            p[2] = 0;
            p[3] = 255;
        }
    engine::RefPtr<engine::Texture2D> texture(engine::Texture2D::create(30, 30, std::move(px)));
    texture->setAliasTexParameters();
    engine::Scale9Sprite* panel = engine::Scale9Sprite::createWithSpriteFrame(
        engine::SpriteFrame::create(texture.get(), Rect(0, 0, 30, 30)), Rect(10, 10, 10, 10));
    ASSERT_NE(panel, nullptr);
    panel->setPreferredSize(Size(200, 100));
    panel->setAnchorPoint(Vec2(0, 0));
    panel->setPosition(Vec2(20, 20));
    m_scene->addChild(panel);
    EXPECT_TRUE(at(25, 70).near(kRed)) << at(25, 70);    // left border stays 10 wide
    EXPECT_TRUE(at(34, 70).near(kGreen)) << at(34, 70);  // middle starts 10 in
    EXPECT_TRUE(at(120, 25).near(kRed)) << at(120, 25);  // bottom border
    EXPECT_TRUE(at(120, 70).near(kGreen)) << at(120, 70);
    EXPECT_TRUE(at(215, 115).near(kRed)) << at(215, 115); // upper-right corner
    EXPECT_TRUE(at(205, 105).near(kGreen)) << at(205, 105);
    EXPECT_TRUE(at(225, 70).near(kBlack)) << at(225, 70);
}

TEST_F(NodePixelTest, LabelWithChineseText)
{
    // "一" is one horizontal stroke across the middle of its box.
    engine::LabelTTF* label = engine::LabelTTF::create("一", "Arial", 80);
    ASSERT_NE(label, nullptr);
    ASSERT_GT(label->getContentSize().width, 40);
    label->setPosition(Vec2(160, 120));
    m_scene->addChild(label);
    const int row = busiestRow(kWhite, 100, 220);
    ASSERT_GE(row, 0) << "no white text drawn";
    EXPECT_NEAR(row, 120, 20);
    EXPECT_TRUE(at(160, row).near(kWhite, 40)) << at(160, row);
    EXPECT_GE(countNear(kWhite, 100, row, 220, row + 1), 50); // a long stroke
    EXPECT_TRUE(at(160, row + 25).near(kBlack)) << at(160, row + 25);
    EXPECT_TRUE(at(160, row - 25).near(kBlack)) << at(160, row - 25);
    EXPECT_EQ(countNear(kWhite, 0, 0, 60, kH), 0); // nothing outside the label
}

TEST_F(NodePixelTest, ClippedLayer)
{
    ClipNode* clip = ClipNode::create(Size(100, 60));
    clip->setPosition(Vec2(50, 50));
    engine::LayerColor* fill = engine::LayerColor::create(Color4B(255, 0, 0, 255), kW, kH);
    fill->setPosition(Vec2(-50, -50)); // covers the whole frame
    clip->addChild(fill);
    m_scene->addChild(clip);
    EXPECT_TRUE(at(55, 55).near(kRed)) << at(55, 55);
    EXPECT_TRUE(at(145, 105).near(kRed)) << at(145, 105);
    EXPECT_TRUE(at(45, 80).near(kBlack)) << at(45, 80);
    EXPECT_TRUE(at(155, 80).near(kBlack)) << at(155, 80);
    EXPECT_TRUE(at(100, 115).near(kBlack)) << at(100, 115);
    EXPECT_TRUE(at(100, 45).near(kBlack)) << at(100, 45);
}

TEST_F(NodePixelTest, RadialProgressTimerAtAQuarter)
{
    auto white = solidTexture(100, 100, kWhite);
    engine::ProgressTimer* timer = engine::ProgressTimer::create(engine::Sprite::createWithTexture(white.get()));
    ASSERT_NE(timer, nullptr);
    timer->setType(engine::ProgressTimer::Type::Radial);
    timer->setPercentage(25);
    timer->setPosition(Vec2(160, 120));
    m_scene->addChild(timer);
    // A quarter sweep clockwise from twelve o'clock: the upper-right quarter only.
    EXPECT_TRUE(at(185, 145).near(kWhite)) << at(185, 145);
    EXPECT_TRUE(at(205, 165).near(kWhite)) << at(205, 165);
    EXPECT_TRUE(at(135, 145).near(kBlack)) << at(135, 145);
    EXPECT_TRUE(at(185, 95).near(kBlack)) << at(185, 95);
    EXPECT_TRUE(at(135, 95).near(kBlack)) << at(135, 95);
}

TEST_F(NodePixelTest, OutlinedLabel)
{
    // An outline made the usual way: dark copies of the text shifted round a white main label.
    engine::Node* outlined = engine::Node::create();
    outlined->setPosition(Vec2(160, 120));
    const int shift = 3;
    for (int dx = -shift; dx <= shift; dx += shift)
        for (int dy = -shift; dy <= shift; dy += shift) {
            if (dx == 0 && dy == 0)
                continue;
            engine::LabelTTF* copy = engine::LabelTTF::create("一", "Arial", 80);
            copy->setColor(Color3B(255, 0, 0));
            copy->setPosition(Vec2(float(dx), float(dy)));
            outlined->addChild(copy, 0);
        }
    engine::LabelTTF* main = engine::LabelTTF::create("一", "Arial", 80);
    outlined->addChild(main, 1);
    m_scene->addChild(outlined);
    const int row = busiestRow(kWhite, 100, 220);
    ASSERT_GE(row, 0);
    EXPECT_TRUE(at(160, row).near(kWhite, 40)) << at(160, row);
    // Red rims just above and below the white stroke.
    int above = row + 1;
    while (above < kH && at(160, above).near(kWhite, 60))
        ++above;
    int below = row - 1;
    while (below > 0 && at(160, below).near(kWhite, 60))
        --below;
    EXPECT_GE(countNear(kRed, 150, above, 170, above + shift, 60), 10) << at(160, above);
    EXPECT_GE(countNear(kRed, 150, below - shift + 1, 170, below + 1, 60), 10) << at(160, below);
    EXPECT_TRUE(at(160, row + 30).near(kBlack)) << at(160, row + 30);
}

TEST_F(NodePixelTest, GeneratedArtDrawsFromTheResourceFolder)
{
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string previous = files.getResourceRoot();
    files.setResourceRoot(std::string(SHELVIO_BINARY_DIR) + "/Resources");
    engine::Sprite* close = engine::Sprite::create("Image/PublicUI/Close.png");
    files.setResourceRoot(previous);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->getContentSize().width, 64);
    EXPECT_EQ(close->getContentSize().height, 64);
    close->setPosition(Vec2(160, 120));
    m_scene->addChild(close);
    // The close badge's red face above its cross; clear beside the badge.
    const Rgba face = at(160, 141);
    EXPECT_GT(face.r, 150) << face;
    EXPECT_GT(face.r, face.b + 60) << face;
    EXPECT_TRUE(at(120, 120).near(kBlack)) << at(120, 120);
}

TEST_F(NodePixelTest, ChildrenOfATransparentColourLayerShow)
{
    // Screens are built on transparent colour layers; their alpha is the fill's, not the children's.
    engine::LayerColor* container = engine::LayerColor::create(Color4B(0, 0, 0, 0), kW, kH);
    auto texture = solidTexture(40, 40, kGreen);
    engine::Sprite* sprite = engine::Sprite::createWithTexture(texture.get());
    sprite->setPosition(Vec2(100, 100));
    container->addChild(sprite);
    engine::LayerColor* tinted = engine::LayerColor::create(Color4B(255, 0, 0, 128), 100, 100);
    tinted->setPosition(Vec2(200, 100));
    engine::Sprite* white = engine::Sprite::createWithTexture(solidTexture(20, 20, kWhite).get());
    white->setPosition(Vec2(50, 50));
    tinted->addChild(white);
    m_scene->addChild(container);
    m_scene->addChild(tinted);
    EXPECT_TRUE(at(100, 100).near(kGreen)) << at(100, 100);
    EXPECT_TRUE(at(250, 150).near(kWhite)) << at(250, 150);              // not tinted red, not faded
    EXPECT_TRUE(at(210, 110).near(Rgba{128, 0, 0, 255}, 10)) << at(210, 110); // the half-red fill
}
