// The SDL renderer drawing offscreen: where quads land (position, rotation, scale, flips), colour
// and opacity modulation, blend modes, scissor intersection, render targets and screenshots,
// checked by the colours of known pixels.
#include "PixelProbe.h"

#include "engine/Image.h"
#include "engine/Texture2D.h"
#include "null/NullRenderer.h"
#include "support/TempFolder.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

using namespace pixeltest;
using engine::AffineTransform;
using engine::BlendFunc;
using engine::Color4B;
using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

// pixelAt does no range check, so probe points must stay within 0 to 319 across and 0 to 239 up.
constexpr int kW = 320;
constexpr int kH = 240;

// SetUp has already begun a frame, so a test draws, calls finish() and only then probes with at().
// A test that needs further frames calls beginFrame itself before drawing again.
class SdlRendererTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The override is static and outlives the test, so TearDown sets it back to 0. At 1,
        // texture pixels and units are the same size.
        engine::Texture2D::setContentScaleFactorOverride(1);
        m_renderer = engine::SdlRenderer::createOffscreen(kW, kH);
        ASSERT_NE(m_renderer, nullptr);
        m_renderer->beginFrame(viewOf(kW, kH));
    }
    void TearDown() override { engine::Texture2D::setContentScaleFactorOverride(0); }

    // The first probe after finish() reads the whole frame back and later probes reuse that copy.
    // An empty m_frame means "not read yet".
    Rgba at(int x, int y)
    {
        if (m_frame.empty())
            m_frame = m_renderer->readFramePixels();
        return pixelAt(m_frame, kW, kH, x, y);
    }
    // The cached copy must be dropped with each finished frame, or at() would go on answering with
    // the colours of the frame before.
    void finish()
    {
        m_renderer->endFrame();
        m_frame.clear();
    }
    // Draws the whole texture as a 100 x 100 quad before the transform, whatever its pixel size. A
    // 20-pixel quadrant picture therefore shows four colour fields of 50 x 50 units, and probes
    // aim at their middles, away from the edges.
    void quad(engine::Texture2D* t, const AffineTransform& m, Color4B color = Color4B(),
              BlendFunc blend = BlendFunc::NORMAL, bool flipX = false, bool flipY = false)
    {
        m_renderer->drawTexturedQuad(t, Rect(0, 0, float(t->getPixelWidth()), float(t->getPixelHeight())),
                                     Size(100, 100), m, color, blend, flipX, flipY);
    }

    std::unique_ptr<engine::SdlRenderer> m_renderer;
    std::vector<uint8_t> m_frame;
};

} // namespace

TEST_F(SdlRendererTest, TheLargestPictureIsWhatBothTheBackendAndTheDecoderTake)
{
    EXPECT_GT(m_renderer->getMaxTextureSize(), 0);
    // Keeps the renderer's limit within the decoder's, so a size the renderer reports as usable is
    // never beyond what Image takes.
    EXPECT_LE(m_renderer->getMaxTextureSize(), engine::Image::kMaxSide);
    EXPECT_EQ(engine::NullRenderer().getMaxTextureSize(), engine::Image::kMaxSide);
}

TEST_F(SdlRendererTest, QuadLandsWithThePictureUpright)
{
    auto t = quadrantTexture(20);
    // The quad covers x 50 to 150 and y 40 to 140, so its centre is (100, 90) and the four inner
    // probes lie 25 units from it along each axis.
    quad(t.get(), AffineTransform::translation(50, 40));
    finish();
    EXPECT_TRUE(at(75, 115).near(kRed)) << at(75, 115);    // upper left of the quad
    EXPECT_TRUE(at(125, 115).near(kGreen)) << at(125, 115);
    EXPECT_TRUE(at(75, 65).near(kBlue)) << at(75, 65);
    EXPECT_TRUE(at(125, 65).near(kWhite)) << at(125, 65);
    EXPECT_TRUE(at(40, 30).near(kBlack)) << at(40, 30);    // outside stays clear
    EXPECT_TRUE(at(160, 150).near(kBlack)) << at(160, 150);
}

TEST_F(SdlRendererTest, RotatedScaledAndFlippedQuads)
{
    struct Case {
        const char* what;
        AffineTransform transform;
        bool flipX;
        bool flipY;
        Vec2 probe;
        Rgba expected;
    };
    // Rotation is clockwise for positive angles in our y-up world: turning the picture by 90
    // degrees about its lower-left corner puts its upper-left (red) corner at the lower right.
    const AffineTransform rotated = AffineTransform::translation(100, 150) * AffineTransform::rotation(90);
    // Scaled by 2 from (10, 10), the quad reaches (210, 210) and its red field is centred on (60,
    // 160). For the turned quad, a clockwise quarter turn takes (x, y) to (y, -x): the red centre
    // (25, 75) becomes (75, -25), and adding (100, 150) gives (175, 125). White goes from (75, 25)
    // to (25, -75) and lands on (125, 75).
    const Case cases[] = {
        {"scaled x2", AffineTransform::translation(10, 10) * AffineTransform::scaling(2, 2), false, false, {60, 160}, kRed},
        {"scaled x2, lower right", AffineTransform::translation(10, 10) * AffineTransform::scaling(2, 2), false, false, {160, 60}, kWhite},
        {"flip x", AffineTransform::translation(10, 10), true, false, {35, 85}, kGreen},
        {"flip y", AffineTransform::translation(10, 10), false, true, {35, 85}, kBlue},
        {"rotated 90, red corner", rotated, false, false, {175, 125}, kRed},
        {"rotated 90, white corner", rotated, false, false, {125, 75}, kWhite},
    };
    auto t = quadrantTexture(20);
    for (const Case& c : cases) {
        // Each case gets a frame of its own, so a picture from the case before cannot satisfy the
        // probe.
        m_renderer->beginFrame(viewOf(kW, kH));
        quad(t.get(), c.transform, Color4B(), BlendFunc::NORMAL, c.flipX, c.flipY);
        finish();
        EXPECT_TRUE(at(int(c.probe.x), int(c.probe.y)).near(c.expected)) << c.what << ": " << at(int(c.probe.x), int(c.probe.y));
    }
}

TEST_F(SdlRendererTest, ColourAndOpacityModulateThePicture)
{
    auto white = solidTexture(8, 8, kWhite);
    m_renderer->clear(Color4B(0, 0, 200, 255));
    // The texture is white, so modulating it yields the given colour itself.
    quad(white.get(), AffineTransform::translation(0, 0), Color4B(255, 128, 0, 255));
    // Alpha 128 is about half: red and green become 255 * 128 / 255 = 128 over a background of 0,
    // and blue becomes 128 + 200 * 127 / 255, about 227.
    quad(white.get(), AffineTransform::translation(150, 0), Color4B(255, 255, 255, 128));
    finish();
    EXPECT_TRUE(at(50, 50).near(Rgba{255, 128, 0, 255})) << at(50, 50);
    // Half-transparent white over blue.
    EXPECT_TRUE(at(200, 50).near(Rgba{128, 128, 227, 255})) << at(200, 50);
}

TEST_F(SdlRendererTest, BlendModes)
{
    struct Case {
        const char* what;
        BlendFunc blend;
        Color4B color;
        Rgba expected;
    };
    // Source (200, 100, 0) at alpha 128 over a grey (100, 100, 100) background.
    const Case cases[] = {
        {"normal", BlendFunc::NORMAL, Color4B(200, 100, 0, 128), {150, 100, 50, 255}},
        {"source alpha, one", BlendFunc::SRC_ALPHA_ONE, Color4B(200, 100, 0, 128), {200, 150, 100, 255}},
        {"disabled copies", BlendFunc::DISABLED, Color4B(200, 100, 0, 255), {200, 100, 0, 255}},
    };
    auto white = solidTexture(4, 4, kWhite);
    // With alpha 128, the source adds about (100, 50, 0). Normal blending adds half of the grey,
    // (50, 50, 50), which gives (150, 100, 50); the additive mode keeps the whole grey and gives
    // (200, 150, 100).
    for (const Case& c : cases) {
        m_renderer->beginFrame(viewOf(kW, kH));
        m_renderer->clear(Color4B(100, 100, 100, 255));
        quad(white.get(), AffineTransform::translation(10, 10), c.color, c.blend);
        finish();
        // The tolerance is 10 instead of the default 8, which leaves a little more room for
        // rounding in the blend.
        EXPECT_TRUE(at(50, 50).near(c.expected, 10)) << c.what << ": " << at(50, 50);
    }
}

TEST_F(SdlRendererTest, ScissorsIntersectAndPopBack)
{
    const AffineTransform identity;
    m_renderer->pushScissor(Rect(0, 0, 200, 200));
    m_renderer->pushScissor(Rect(100, 100, 200, 200)); // effective: (100, 100) to (200, 200)
    // The rectangle spans the whole frame, so the red area that remains shows the effective clip
    // alone.
    m_renderer->drawSolidRect(Rect(0, 0, kW, kH), identity, Color4B(255, 0, 0, 255), BlendFunc::NORMAL);
    m_renderer->popScissor(); // back to (0, 0) to (200, 200)
    m_renderer->drawSolidRect(Rect(0, 0, 50, 50), identity, Color4B(0, 255, 0, 255), BlendFunc::NORMAL);
    // This one starts at x = 250, past the outer clip's edge at 200, so it must leave no trace
    // even after the inner clip is gone.
    m_renderer->drawSolidRect(Rect(250, 0, 50, 50), identity, Color4B(0, 255, 0, 255), BlendFunc::NORMAL);
    m_renderer->popScissor();
    m_renderer->pushScissor(Rect(10, 10, 20, 20));
    m_renderer->pushScissor(Rect(100, 100, 20, 20)); // disjoint: clips everything
    m_renderer->drawSolidRect(Rect(0, 0, kW, kH), identity, Color4B(0, 0, 255, 255), BlendFunc::NORMAL);
    m_renderer->popScissor();
    m_renderer->popScissor();
    finish();
    EXPECT_TRUE(at(150, 150).near(kRed)) << at(150, 150);
    EXPECT_TRUE(at(50, 150).near(kBlack)) << at(50, 150);
    EXPECT_TRUE(at(250, 150).near(kBlack)) << at(250, 150);
    EXPECT_TRUE(at(25, 25).near(kGreen)) << at(25, 25);
    EXPECT_TRUE(at(275, 25).near(kBlack)) << at(275, 25);
    // (110, 110) lies inside the second of the disjoint clips and (25, 25) inside the first. If
    // either clip applied alone, the blue fill would show at one of them; red and green there
    // prove that the empty intersection drew nothing.
    EXPECT_TRUE(at(110, 110).near(kRed)) << at(110, 110);
}

TEST_F(SdlRendererTest, RenderTargetCollectsDrawingIntoItsTexture)
{
    auto target = solidTexture(64, 64, Rgba{0, 0, 0, 0});
    const AffineTransform identity;
    // Until the matching pop, clear and draw calls go to the texture and not to the frame. The
    // pixels are read after the pop.
    m_renderer->pushRenderTarget(target.get());
    m_renderer->clear(Color4B(0, 0, 0, 0));
    m_renderer->drawSolidRect(Rect(0, 0, 32, 64), identity, Color4B(255, 0, 0, 255), BlendFunc::NORMAL);
    m_renderer->popRenderTarget();
    // The texture's own pixels hold the drawing: left half red, right half clear.
    const auto& px = target->getPixels();
    // The index is (row * width + column) * 4 + channel, so this is the red byte of row 10, column
    // 5. Column 50 lies in the right half, and only its alpha is checked.
    EXPECT_EQ(px[(10 * 64 + 5) * 4 + 0], 255);
    EXPECT_EQ(px[(10 * 64 + 5) * 4 + 3], 255);
    EXPECT_EQ(px[(10 * 64 + 50) * 4 + 3], 0);
    // Drawing the target shows it on the frame.
    m_renderer->drawTexturedQuad(target.get(), Rect(0, 0, 64, 64), Size(64, 64), AffineTransform::translation(100, 100),
                                 Color4B(), BlendFunc::NORMAL, false, false);
    finish();
    EXPECT_TRUE(at(110, 130).near(kRed)) << at(110, 130);
    // The target is drawn from x = 100, so this probe hits its column 50. That half is transparent
    // and the black frame shows through.
    EXPECT_TRUE(at(150, 130).near(kBlack)) << at(150, 130);
}

TEST_F(SdlRendererTest, ChangedPixelsAreUploadedAgain)
{
    auto t = solidTexture(4, 4, kRed);
    quad(t.get(), AffineTransform::translation(0, 0));
    finish();
    // Drawing red once first matters: the renderer has then already used the old pixels, and the
    // second frame shows whether it notices the change.
    EXPECT_TRUE(at(50, 50).near(kRed));
    std::vector<uint8_t> green(4 * 4 * 4, 0);
    for (size_t i = 0; i < green.size(); i += 4) {
        green[i + 1] = 255;
        green[i + 3] = 255;
    }
    // The size stays 4 x 4, so only the contents differ between the two draws.
    ASSERT_TRUE(t->updatePixels(4, 4, green));
    m_renderer->beginFrame(viewOf(kW, kH));
    quad(t.get(), AffineTransform::translation(0, 0));
    finish();
    EXPECT_TRUE(at(50, 50).near(kGreen)) << at(50, 50);
}

TEST_F(SdlRendererTest, ScreenshotIsAPngOfTheFrame)
{
    auto t = quadrantTexture(20);
    quad(t.get(), AffineTransform::translation(0, 0));
    finish();
    const testsupport::TempFolder scratch("sdl");
    const std::string path = scratch.path() + "shot.png";
    ASSERT_TRUE(m_renderer->saveScreenshot(path));
    SDL_Surface* shot = IMG_Load(path.c_str());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, kW);
    EXPECT_EQ(shot->h, kH);
    // Converting to RGBA32 fixes the byte order as R, G, B, A in memory, whatever format the PNG
    // was loaded in.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGBA32, 0);
    // The image has its top row first, so y = 75 is row 240 - 1 - 75 = 164. Rows are stepped by
    // pitch because a surface may pad them.
    const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + (kH - 1 - 75) * rgba->pitch + 25 * 4;
    EXPECT_EQ(p[0], 255); // red quadrant at (25, 75)
    EXPECT_EQ(p[1], 0);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(shot);
    // A path that cannot be written must be reported as false.
    EXPECT_FALSE(m_renderer->saveScreenshot("/nonexistent-folder/x.png"));
}

TEST_F(SdlRendererTest, SolidRectanglesStraightTurnedAndTranslucent)
{
    m_renderer->clear(Color4B(0, 0, 200, 255));
    // Straight and half transparent over blue.
    m_renderer->drawSolidRect(Rect(0, 0, 100, 100), AffineTransform::translation(10, 10), Color4B(255, 255, 255, 128),
                              BlendFunc::NORMAL);
    // A 60 x 60 square turned by 45 degrees about its centre at (220, 120): a diamond.
    const AffineTransform turned = AffineTransform::translation(220, 120) * AffineTransform::rotation(45)
        * AffineTransform::translation(-30, -30);
    // The rightmost transform applies first: the square's centre moves to the origin, is turned
    // there and is then carried to (220, 120). Half its diagonal is 30 * 1.414, about 42.
    m_renderer->drawSolidRect(Rect(0, 0, 60, 60), turned, Color4B(255, 0, 0, 255), BlendFunc::NORMAL);
    finish();
    EXPECT_TRUE(at(60, 60).near(Rgba{128, 128, 227, 255})) << at(60, 60);
    EXPECT_TRUE(at(5, 5).near(Rgba{0, 0, 200, 255})) << at(5, 5);
    EXPECT_TRUE(at(220, 120).near(kRed)) << at(220, 120);
    EXPECT_TRUE(at(220, 155).near(kRed)) << at(220, 155);           // the diamond reaches 42 up
    // This point is 25 left and 25 up from the centre. A square left straight would cover it, but
    // in the diamond 25 + 25 = 50 exceeds 42, so the blue background remains.
    EXPECT_TRUE(at(195, 145).near(Rgba{0, 0, 200, 255})) << at(195, 145); // the square's corner is cut
}
