/*
 * Shows a rectangle of a texture as a node, optionally mirrored, trimmed or stored turned in its
 * sheet. The ways of setting a picture end in the three-argument setTextureRect, which stores the
 * rect, sizes the node to the untrimmed picture and has updateOffset place the visible part inside
 * it. Rects, sizes and offsets are held in units; they become pixels only for the renderer and for
 * getDisplayFrame.
 */
#include "engine/Sprite.h"

#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {

// The reverse of the division in SpriteFrame's getters: with a scale factor of 2, a rect 50 units
// wide covers 100 pixels.
Rect toPixels(const Rect& units)
{
    const float f = Texture2D::getContentScaleFactor();
    return Rect(units.origin.x * f, units.origin.y * f, units.size.width * f, units.size.height * f);
}


} // namespace

Sprite* Sprite::create()
{
    auto* sprite = new Sprite();
    return finishCreate(sprite, sprite->init());
}

Sprite* Sprite::create(const std::string& fileOrFrameName)
{
    auto* sprite = new Sprite();
    return finishCreate(sprite, sprite->initWithFile(fileOrFrameName));
}

Sprite* Sprite::create(const std::string& file, const Rect& rectInUnits)
{
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    return texture ? createWithTexture(texture, rectInUnits) : nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture)
{
    if (!texture)
        return nullptr;
    return createWithTexture(texture, Rect(Vec2(), texture->getContentSize()));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rectInUnits, bool rotated)
{
    auto* sprite = new Sprite();
    return finishCreate(sprite, sprite->initWithTexture(texture, rectInUnits, rotated));
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame)
{
    if (!frame)
        return nullptr;
    Sprite* sprite = create();
    if (sprite)
        sprite->setDisplayFrame(frame);
    return sprite;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(name);
    if (!frame) {
        logError("Sprite: no sprite frame %s", name.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

bool Sprite::init()
{
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rectInUnits, bool rotated)
{
    if (!init() || !texture)
        return false;
    m_texture = texture;
    setTextureRect(rectInUnits, rotated, rectInUnits.size);
    return true;
}

bool Sprite::initWithFile(const std::string& fileOrFrameName)
{
    // A leading '#' asks for a cached frame instead of a file: "#hero.png" looks up the frame
    // "hero.png".
    if (!fileOrFrameName.empty() && fileOrFrameName[0] == '#') {
        SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(fileOrFrameName.substr(1));
        if (!frame || !init())
            return false;
        setDisplayFrame(frame);
        return true;
    }
    Texture2D* texture = TextureCache::getInstance().addImage(fileOrFrameName);
    if (!texture)
        return false;
    return initWithTexture(texture, Rect(Vec2(), texture->getContentSize()), false);
}

void Sprite::setTexture(Texture2D* texture)
{
    m_texture = texture;
    if (!texture) {
        setTextureRect(Rect(), false, Size());
        return;
    }
    // The trim offset belonged to the previous picture; left in place, it would shift the new one.
    m_unflippedOffset = Vec2();
    setTextureRect(Rect(Vec2(), texture->getContentSize()));
}

// Keeps the turned state and takes the rect as the whole picture, so the node's size follows it.
// Slider relies on this to shorten its progress bar.
void Sprite::setTextureRect(const Rect& rectInUnits)
{
    setTextureRect(rectInUnits, m_rectRotated, rectInUnits.size);
}

void Sprite::setTextureRect(const Rect& rectInUnits, bool rotated, const Size& untrimmedSize)
{
    m_rect = rectInUnits;
    m_rectRotated = rotated;
    setContentSize(untrimmedSize);
    // Must come last, as it reads both the rect and the content size set above.
    updateOffset();
}

void Sprite::updateOffset()
{
    const Size& box = getContentSize();
    Vec2 offset = m_unflippedOffset;
    if (m_flipX)
        offset.x = -offset.x;
    if (m_flipY)
        offset.y = -offset.y;
    // The offset runs from the centre of the untrimmed box to the centre of the visible part; this
    // turns it into a lower-left corner. A 60 x 40 part in a 100 x 100 box with offset (5, -10)
    // starts at (25, 20); with m_flipX set it starts at (15, 20), so the margins trade sides.
    m_offsetPosition = Vec2(offset.x + (box.width - m_rect.size.width) / 2, offset.y + (box.height - m_rect.size.height) / 2);
}

void Sprite::setDisplayFrame(SpriteFrame* frame)
{
    // A null frame, such as setSpriteFrame gets for an unknown name, leaves the present picture in
    // place.
    if (!frame)
        return;
    m_texture = frame->getTexture();
    // Set before setTextureRect, whose updateOffset reads it.
    m_unflippedOffset = frame->getOffset();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName)
{
    setDisplayFrame(SpriteFrameCache::getInstance().getSpriteFrameByName(frameName));
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const
{
    // Only texture and rect are compared; offset, turn and original size are not.
    return frame && frame->getTexture() == m_texture.get() && frame->getRect() == m_rect;
}

SpriteFrame* Sprite::getDisplayFrame() const
{
    if (!m_texture)
        return nullptr;
    const float f = Texture2D::getContentScaleFactor();
    // Builds a new frame on each call rather than returning the one that was set, and scales back
    // to pixels because SpriteFrame stores pixels.
    return SpriteFrame::create(m_texture.get(), toPixels(m_rect), m_rectRotated, m_unflippedOffset * f,
                               Size(getContentSize().width * f, getContentSize().height * f));
}

void Sprite::setFlipX(bool flip)
{
    m_flipX = flip;
    updateOffset();
}

void Sprite::setFlipY(bool flip)
{
    m_flipY = flip;
    updateOffset();
}

Color4B Sprite::getDrawColor() const
{
    return Color4B(getDisplayedColor(), getDisplayedOpacity());
}

void Sprite::draw(Renderer& renderer, const AffineTransform& toWorld)
{
    // An empty rect is a normal state: setTexture(nullptr) leaves one, and so does a slider's
    // progress bar at its minimum.
    if (!m_texture || m_rect.size.width <= 0 || m_rect.size.height <= 0)
        return;
    const AffineTransform at = toWorld * AffineTransform::translation(m_offsetPosition.x, m_offsetPosition.y);
    const Rect pixels = toPixels(m_rect);
    if (!m_rectRotated) {
        renderer.drawTexturedQuad(m_texture.get(), pixels, m_rect.size, at, getDrawColor(), m_blend, m_flipX, m_flipY);
        return;
    }
    // A turned frame covers h x w pixels of the texture with its top edge along the right-hand side,
    // so the corners of the upright picture map to turned texture corners.
    const float tw = float(m_texture->getPixelWidth());
    const float th = float(m_texture->getPixelHeight());
    // Width and height trade places here: an upright 60 x 40 picture stored at pixel (10, 20)
    // covers x 10 to 50 and y 20 to 80.
    const float u0 = pixels.origin.x / tw, u1 = (pixels.origin.x + pixels.size.height) / tw;
    const float v0 = pixels.origin.y / th, v1 = (pixels.origin.y + pixels.size.width) / th;
    // Texture corners of the upright picture's lower-left, lower-right, upper-right, upper-left.
    Vec2 tex[4] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
    // Mirroring swaps texture corners only; the quad itself stays put, as updateOffset has already
    // moved it.
    if (m_flipX) {
        std::swap(tex[0], tex[1]);
        std::swap(tex[2], tex[3]);
    }
    if (m_flipY) {
        std::swap(tex[0], tex[3]);
        std::swap(tex[1], tex[2]);
    }
    const float w = m_rect.size.width, h = m_rect.size.height;
    const Vec2 corners[4] = {at.apply(Vec2(0, 0)), at.apply(Vec2(w, 0)), at.apply(Vec2(w, h)), at.apply(Vec2(0, h))};
    const Color4B color = getDrawColor();
    // Two triangles that share the diagonal from lower left to upper right.
    const RenderVertex vertices[6] = {{corners[0], tex[0], color}, {corners[1], tex[1], color}, {corners[2], tex[2], color},
                                      {corners[0], tex[0], color}, {corners[2], tex[2], color}, {corners[3], tex[3], color}};
    renderer.drawTriangles(m_texture.get(), vertices, 6, m_blend);
}

} // namespace engine
