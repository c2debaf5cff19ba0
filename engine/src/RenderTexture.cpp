/*
 * Draws nodes into a texture that a child sprite shows. Between passes the pixels are kept bottom
 * row first, and the sprite is flipped to match; the renderer works top row first, so the
 * outermost begin() and the matching end() each turn the rows over. Passes may nest, with
 * m_drawing counting the open ones.
 */
#include "engine/RenderTexture.h"

#include "engine/Assert.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// NaN and both infinities become 0, so an infinite value does not saturate. Everything else is
// limited to 0..1 first: 0.5 gives 127.5, which rounds to 128.
uint8_t channel(float value)
{
    return static_cast<uint8_t>(std::lround(std::clamp(std::isfinite(value) ? value : 0.0f, 0.0f, 1.0f) * 255));
}

} // namespace

RenderTexture* RenderTexture::create(float width, float height)
{
    auto* target = new RenderTexture();
    return finishCreate(target, target->initWithSize(width, height));
}

bool RenderTexture::initWithSize(float width, float height)
{
    if (!Node::init())
        return false;
    const float f = Texture2D::getContentScaleFactor();
    const float pw = std::ceil(width * f), ph = std::ceil(height * f);
    // Written as a negated test so that a NaN size fails as well. Sizes are rounded up before it:
    // 10.2 units at a scale factor of 2 are 20.4, so 21 pixels.
    if (!(pw >= 1 && ph >= 1 && pw <= Image::kMaxSide && ph <= Image::kMaxSide)) {
        logError("RenderTexture: unusable size %.1f x %.1f", width, height);
        return false;
    }
    const int w = static_cast<int>(pw), h = static_cast<int>(ph);
    m_texture = Texture2D::create(w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 0));
    if (!m_texture)
        return false;
    m_sprite = Sprite::createWithTexture(m_texture.get());
    m_sprite->setFlipY(true);
    m_sprite->setAnchorPoint(Vec2(0, 0));
    addChild(m_sprite.get());
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // The node keeps the size asked for in units, though the texture may be a fraction of a pixel
    // larger.
    setContentSize(Size(width, height));
    return true;
}

void RenderTexture::turnRowsOver()
{
    auto& pixels = m_texture->getMutablePixels();
    const size_t rowBytes = static_cast<size_t>(m_texture->getPixelWidth()) * 4;
    const size_t rows = static_cast<size_t>(m_texture->getPixelHeight());
    // rows - 1 relies on initWithSize() having refused textures without rows. With 5 rows, 0 and 4
    // swap, then 1 and 3, and row 2 stays.
    for (size_t top = 0, bottom = rows - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(pixels.begin() + top * rowBytes, pixels.begin() + (top + 1) * rowBytes,
                         pixels.begin() + bottom * rowBytes);
    m_texture->markPixelsChanged();
}

void RenderTexture::begin()
{
    // The renderer continues from the picture in its own (top row first) order.
    if (m_drawing == 0)
        turnRowsOver();
    Director::getInstance().getRenderer().pushRenderTarget(m_texture.get());
    ++m_drawing;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a)
{
    begin();
    clear(r, g, b, a);
}

void RenderTexture::visitNode(Node* node)
{
    if (!node)
        return;
    if (!ENGINE_ASSERT(m_drawing, "RenderTexture: visitNode outside begin()/end()"))
        return;
    // The identity takes the place of the parent's transform, so where the node's ancestors stand
    // has no effect on the picture.
    node->visit(Director::getInstance().getRenderer(), AffineTransform::IDENTITY);
}

void RenderTexture::clear(float r, float g, float b, float a)
{
    const Color4B color(channel(r), channel(g), channel(b), channel(a));
    if (m_drawing) {
        Director::getInstance().getRenderer().clear(color);
        return;
    }
    // Outside a drawing pass the pixels in memory are the picture: fill them directly.
    auto& pixels = m_texture->getMutablePixels();
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        pixels[i] = color.r;
        pixels[i + 1] = color.g;
        pixels[i + 2] = color.b;
        pixels[i + 3] = color.a;
    }
    m_texture->markPixelsChanged();
}

void RenderTexture::end()
{
    if (!ENGINE_ASSERT(m_drawing, "RenderTexture: end() without begin()"))
        return;
    --m_drawing;
    // The pop comes before the rows are turned, because it is what brings the finished pass back
    // into the texture.
    Director::getInstance().getRenderer().popRenderTarget();
    // The renderer has written the pass back top row first; store it bottom row first.
    if (m_drawing == 0)
        turnRowsOver();
}

} // namespace engine
