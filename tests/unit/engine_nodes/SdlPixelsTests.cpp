// Pixels through the real SDL renderer (offscreen, software) for the nodes that build their own
// geometry: a render texture shown through its flipped sprite, a radial progress timer, and a
// frame stored turned in its sheet, whole and cut in nine. Each must come out the right way up.
#include "NodesFixture.h"

#include "engine/LabelTTF.h"
#include "engine/ProgressTimer.h"
#include "engine/RenderTexture.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "sdl/SdlRenderer.h"

#include <array>

using namespace engine;

namespace {

class SdlPixelsTest : public nodestest::NodesTest {
protected:
    // A 32 x 32 frame of design units, one pixel each.
    SdlRenderer* useSdl()
    {
        auto renderer = SdlRenderer::createOffscreen(32, 32);
        EXPECT_TRUE(renderer);
        SdlRenderer* sdl = renderer.get();
        director().setFrameSize(Size(32, 32));
        director().setDesignResolutionSize(32, 32, ResolutionPolicy::ExactFit);
        director().setRenderer(std::move(renderer));
        return sdl;
    }
    // The colour at design point (x, y), y up.
    std::array<uint8_t, 4> at(SdlRenderer* sdl, int x, int y)
    {
        const std::vector<uint8_t> frame = sdl->readFramePixels();
        const uint8_t* p = &frame[size_t((31 - y) * 32 + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

// An 8 x 8 picture: the top half red, the bottom half blue (rows stored top first).
Texture2D* halves()
{
    std::vector<uint8_t> pixels(8 * 8 * 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = &pixels[size_t(y * 8 + x) * 4];
            p[0] = y < 4 ? 255 : 0;
            p[2] = y < 4 ? 0 : 255;
            p[3] = 255;
        }
    return Texture2D::create(8, 8, std::move(pixels));
}

TEST_F(SdlPixelsTest, APassShowsUprightThroughTheFlippedSprite)
{
    auto renderer = SdlRenderer::createOffscreen(32, 32);
    ASSERT_TRUE(renderer);
    SdlRenderer* sdl = renderer.get();
    director().setFrameSize(Size(32, 32));
    director().setDesignResolutionSize(32, 32, ResolutionPolicy::ExactFit);
    director().setRenderer(std::move(renderer));

    Sprite* picture = Sprite::createWithTexture(halves());
    picture->setAnchorPoint(Vec2(0, 0));
    RenderTexture* target = RenderTexture::create(8, 8);
    ASSERT_NE(target, nullptr);
    target->begin();
    target->clear(0, 0, 0, 0);
    target->visitNode(picture);
    target->end();

    target->setAnchorPoint(Vec2(0, 0));
    target->setPosition(0, 0);
    scene()->addChild(target);
    step(0);

    // The target sits in the lower-left 8 x 8 of the frame: frame rows 24..31, top row first.
    const std::vector<uint8_t> frame = sdl->readFramePixels();
    ASSERT_EQ(frame.size(), 32u * 32u * 4u);
    auto pixel = [&](int x, int row) { return &frame[size_t(row * 32 + x) * 4]; };
    EXPECT_EQ(pixel(3, 25)[0], 255) << "upper half red";
    EXPECT_EQ(pixel(3, 25)[2], 0);
    EXPECT_EQ(pixel(3, 30)[0], 0) << "lower half blue";
    EXPECT_EQ(pixel(3, 30)[2], 255);
}

TEST_F(SdlPixelsTest, RadialQuarterLightsTheUpperRightQuarter)
{
    SdlRenderer* sdl = useSdl();
    Sprite* white = Sprite::createWithTexture(Texture2D::create(16, 16, std::vector<uint8_t>(16 * 16 * 4, 255)));
    ProgressTimer* timer = ProgressTimer::create(white);
    timer->setAnchorPoint(Vec2(0, 0));
    timer->setPercentage(25);
    scene()->addChild(timer);
    step(0);
    struct Case { int x, y; bool lit; } cases[] = {{12, 12, true}, {4, 12, false}, {4, 4, false}, {12, 4, false}};
    for (const auto& c : cases)
        EXPECT_EQ(at(sdl, c.x, c.y)[0] > 128, c.lit) << c.x << "," << c.y;
    timer->setReverseDirection(true);
    step(0);
    EXPECT_GT(at(sdl, 4, 12)[0], 128) << "reversed: the upper-left quarter";
    EXPECT_LT(at(sdl, 12, 12)[0], 128);
}

TEST_F(SdlPixelsTest, TurnedFramesShowUpright)
{
    SdlRenderer* sdl = useSdl();
    // An upright 4 x 8 picture, red above blue, stored turned a quarter clockwise as 8 x 4 pixels:
    // its top edge lies along the right-hand side, so the right half is red.
    std::vector<uint8_t> pixels(8 * 4 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = &pixels[size_t(y * 8 + x) * 4];
            p[0] = x >= 4 ? 255 : 0;
            p[2] = x >= 4 ? 0 : 255;
            p[3] = 255;
        }
    RefPtr<Texture2D> sheet = Texture2D::create(8, 4, std::move(pixels));
    Sprite* sprite = Sprite::createWithSpriteFrame(SpriteFrame::create(sheet.get(), Rect(0, 0, 4, 8), true, Vec2(), Size(4, 8)));
    ASSERT_EQ(sprite->getContentSize(), Size(4, 8));
    sprite->setAnchorPoint(Vec2(0, 0));
    scene()->addChild(sprite);
    step(0);
    EXPECT_EQ(at(sdl, 2, 6)[0], 255) << "upper half red";
    EXPECT_EQ(at(sdl, 2, 1)[2], 255) << "lower half blue";
}

// An upright 4 x 8 picture, red above blue, stored turned a quarter clockwise as 8 x 4 pixels: its
// top edge lies along the right-hand side, so the right half is red.
SpriteFrame* turnedRedAboveBlue()
{
    std::vector<uint8_t> pixels(8 * 4 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = &pixels[size_t(y * 8 + x) * 4];
            p[0] = x >= 4 ? 255 : 0;
            p[2] = x >= 4 ? 0 : 255;
            p[3] = 255;
        }
    return SpriteFrame::create(Texture2D::create(8, 4, std::move(pixels)), Rect(0, 0, 4, 8), true, Vec2(), Size(4, 8));
}

TEST_F(SdlPixelsTest, BarTimersShowThePictureAsItsSpriteShowsIt)
{
    SdlRenderer* sdl = useSdl();
    // A bar filling bottom-up to half shows the lower half of the picture as the sprite shows it.
    RefPtr<Sprite> turned = Sprite::createWithSpriteFrame(turnedRedAboveBlue()); // 4 x 8, blue below
    RefPtr<Sprite> flipped = Sprite::createWithTexture(halves());                 // 8 x 8, flipped: red below
    flipped->setFlipY(true);
    struct Case { const char* title; RefPtr<Sprite> sprite; int x; std::array<uint8_t, 4> lower; } cases[] = {
        {"turned frame", turned, 2, {0, 0, 255, 255}},
        {"flipped sprite", flipped, 3, {255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        scene()->removeAllChildren();
        ProgressTimer* bar = ProgressTimer::create(c.sprite.get());
        bar->setType(ProgressTimer::Type::Bar);
        bar->setMidpoint(Vec2(0.5f, 0));
        bar->setBarChangeRate(Vec2(0, 1));
        bar->setPercentage(50);
        bar->setAnchorPoint(Vec2(0, 0));
        scene()->addChild(bar);
        step(0);
        EXPECT_EQ(at(sdl, c.x, 1), c.lower) << "the lower half shows";
        EXPECT_EQ(at(sdl, c.x, 3), c.lower);
        EXPECT_EQ(at(sdl, c.x, 6)[0], 0) << "nothing red above";
        EXPECT_EQ(at(sdl, c.x, 6)[2], 0) << "nothing blue above";
    }
}

// The colour of cell (row from the top, column) of the 3 x 3 grid below.
std::array<uint8_t, 4> cellColour(int row, int col)
{
    return {uint8_t(50 + 80 * col), uint8_t(50 + 80 * row), 200, 255};
}

TEST_F(SdlPixelsTest, NineSlicesOfATurnedFrameMatchTheUprightPicture)
{
    SdlRenderer* sdl = useSdl();
    // An upright 6 x 9 picture of 3 x 3 cells, each 2 wide and 3 high, all of different colours.
    constexpr int W = 6, H = 9;
    auto upright = [](int px, int py) { return cellColour(py / 3, px / 2); };
    std::vector<uint8_t> plain(W * H * 4);
    for (int py = 0; py < H; ++py)
        for (int px = 0; px < W; ++px) {
            const auto c = upright(px, py);
            std::copy(c.begin(), c.end(), &plain[size_t(py * W + px) * 4]);
        }
    // The same picture turned a quarter clockwise (9 x 6) at (1, 2) of a 12 x 10 sheet of grey:
    // sheet pixel (1 + tx, 2 + ty) holds picture pixel (ty, H - 1 - tx).
    constexpr int SW = 12, SH = 10;
    std::vector<uint8_t> sheetPixels(SW * SH * 4, 128);
    for (int ty = 0; ty < W; ++ty)
        for (int tx = 0; tx < H; ++tx) {
            const auto c = upright(ty, H - 1 - tx);
            std::copy(c.begin(), c.end(), &sheetPixels[size_t((2 + ty) * SW + 1 + tx) * 4]);
        }
    RefPtr<Texture2D> sheet = Texture2D::create(SW, SH, std::move(sheetPixels));
    SpriteFrame* frame = SpriteFrame::create(sheet.get(), Rect(1, 2, W, H), true, Vec2(), Size(W, H));

    const Rect caps(2, 3, 2, 3); // the middle cell
    Scale9Sprite* reference = Scale9Sprite::createWithSpriteFrame(SpriteFrame::create(Texture2D::create(W, H, std::move(plain)), Rect(0, 0, W, H)), caps);
    Scale9Sprite* turned = Scale9Sprite::createWithSpriteFrame(frame, caps);
    ASSERT_NE(reference, nullptr);
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->getOriginalSize(), Size(W, H));
    // Both 14 x 15: corners 2 x 3 each, edges stretched to 10 across and 9 high.
    int x = 0;
    for (Scale9Sprite* box : {reference, turned}) {
        box->setPreferredSize(Size(14, 15));
        box->setAnchorPoint(Vec2(0, 0));
        box->setPosition(float(x), 0);
        scene()->addChild(box);
        x += 16;
    }
    step(0);
    // A point inside each of the nine drawn cells, rows from the top.
    const int columns[3] = {1, 7, 13}, rows[3] = {13, 7, 1};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            EXPECT_EQ(at(sdl, columns[col], rows[row]), cellColour(row, col)) << "upright cell " << row << "," << col;
            EXPECT_EQ(at(sdl, 16 + columns[col], rows[row]), cellColour(row, col)) << "turned cell " << row << "," << col;
        }
}

TEST_F(SdlPixelsTest, NineSlicesOfATrimmedFrameKeepItsEmptyMargins)
{
    SdlRenderer* sdl = useSdl();
    // The 6 x 9 grid of 2 x 3 cells trimmed out of an 8 x 11 picture whose left and top margins of
    // 2 units are empty: it lies at (3, 1) of a grey 10 x 12 sheet, its centre 1 right of and 1
    // below the untrimmed centre.
    constexpr int W = 6, H = 9, SW = 10, SH = 12;
    std::vector<uint8_t> sheetPixels(SW * SH * 4, 128);
    for (int py = 0; py < H; ++py)
        for (int px = 0; px < W; ++px) {
            const auto c = cellColour(py / 3, px / 2);
            std::copy(c.begin(), c.end(), &sheetPixels[size_t((1 + py) * SW + 3 + px) * 4]);
        }
    RefPtr<Texture2D> sheet = Texture2D::create(SW, SH, std::move(sheetPixels));
    SpriteFrame* frame = SpriteFrame::create(sheet.get(), Rect(3, 1, W, H), false, Vec2(1, -1), Size(8, 11));
    // Caps count from the untrimmed corners: the middle cell is at (4, 5), 2 x 3.
    Scale9Sprite* box = Scale9Sprite::createWithSpriteFrame(frame, Rect(4, 5, 2, 3));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getOriginalSize(), Size(8, 11));
    // 14 x 17: columns 0..4 (margin 2, cell 2), 4..12, 12..14; rows from the bottom 0..3, 3..12,
    // 12..17 (cell 3, margin 2).
    box->setPreferredSize(Size(14, 17));
    box->setAnchorPoint(Vec2(0, 0));
    scene()->addChild(box);
    step(0);
    const int columns[3] = {3, 8, 13}, rows[3] = {13, 7, 1};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            EXPECT_EQ(at(sdl, columns[col], rows[row]), cellColour(row, col)) << "cell " << row << "," << col;
    const std::array<uint8_t, 4> empty = at(sdl, 20, 20); // outside the box
    for (const auto& [x, y] : {std::pair{1, 7}, std::pair{1, 1}, std::pair{8, 16}, std::pair{13, 16}})
        EXPECT_EQ(at(sdl, x, y), empty) << "margin at " << x << "," << y;
}

TEST_F(SdlPixelsTest, LabelTextIsDrawnInTheLabelColourInsideItsBox)
{
    SdlRenderer* sdl = useSdl();
    LabelTTF* label = LabelTTF::create("HH", "Arial", 14, Size(32, 16), TextHAlignment::Center, TextVAlignment::Center);
    label->setColor(Color3B(255, 0, 0));
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(0, 16);
    scene()->addChild(label);
    step(0);
    int redInBox = 0, litOutside = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const auto c = at(sdl, x, y);
            if (y >= 16 && c[0] > 200 && c[1] < 60 && c[2] < 60)
                ++redInBox;
            if (y < 16 && (c[0] > 40 || c[1] > 40 || c[2] > 40))
                ++litOutside;
        }
    EXPECT_GT(redInBox, 10) << "the letters show in red";
    EXPECT_EQ(litOutside, 0) << "nothing below the label's box";
}

} // namespace
