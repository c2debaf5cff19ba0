// Drawing into a render texture with the real SDL renderer (offscreen, software) and showing its
// sprite: the picture must come out the right way up, as the outlined labels rely on.
#include "NodesFixture.h"

#include "engine/RenderTexture.h"
#include "engine/Sprite.h"
#include "sdl/SdlRenderer.h"

using namespace engine;

namespace {

class RenderTexturePixelsTest : public nodestest::NodesTest {};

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

TEST_F(RenderTexturePixelsTest, APassShowsUprightThroughTheFlippedSprite)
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

} // namespace
