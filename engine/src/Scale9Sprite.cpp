/*
 * Draws a picture stretched to the node's content size: corners keep their size, edges stretch
 * along one axis and the middle along both. The create functions supply a texture and a rectangle
 * in it; slices() pairs up to nine source and destination pieces, addSlice() cuts each to the
 * trimmed picture, and sourceInTexture() converts it to texture pixels. draw() works the pieces
 * out anew each time, so a changed size needs no further call. Picture rows count from the top,
 * node positions from the bottom.
 */
#include "engine/Scale9Sprite.h"

#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

#include <algorithm>

namespace engine {

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& capInsets)
{
    // A leading '#' selects a sprite frame instead of a file: "#button" looks up the frame
    // "button".
    if (!file.empty() && file[0] == '#')
        return createWithSpriteFrameName(file.substr(1), capInsets);
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    if (!texture)
        return nullptr;
    auto* sprite = new Scale9Sprite();
    const bool initialised = sprite->initWithTexture(texture, Rect(Vec2(), texture->getContentSize()), false, capInsets);
    return finishCreate(sprite, initialised);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets)
{
    return createWithSpriteFrame(SpriteFrameCache::getInstance().getSpriteFrameByName(name), capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets)
{
    if (!frame)
        return nullptr;
    auto* sprite = new Scale9Sprite();
    const bool initialised = sprite->initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated(), capInsets);
    if (!finishCreate(sprite, initialised))
        return nullptr;
    // Has to follow the initialisation, which sets m_rect, read here, and a content size that this
    // call may replace.
    sprite->setUntrimmed(frame->getOriginalSize(), frame->getOffset());
    return sprite;
}

// For a rotated picture the rectangle still holds the upright width and height; sourceInTexture()
// swaps them when it reads the texture. The picture counts as untrimmed until setUntrimmed() says
// otherwise.
bool Scale9Sprite::initWithTexture(Texture2D* texture, const Rect& rectInUnits, bool rotated, const Rect& capInsets)
{
    if (!Node::init() || !texture)
        return false;
    m_texture = texture;
    m_rect = rectInUnits;
    m_rotated = rotated;
    m_original = rectInUnits.size;
    m_trimOrigin = Vec2();
    m_capInsets = capInsets;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(rectInUnits.size);
    return true;
}

void Scale9Sprite::setUntrimmed(const Size& original, const Vec2& offset)
{
    // A frame whose untrimmed size is missing or smaller than its rectangle is taken as untrimmed.
    if (original.width < m_rect.size.width || original.height < m_rect.size.height)
        return;
    m_original = original;
    // The trimmed centre sits `offset` from the untrimmed centre, y up; rows here count from the top.
    const float left = (original.width - m_rect.size.width) / 2 + offset.x;
    // For an original of 100 x 80, a rectangle of 60 x 40 and an offset of (5, 10), left is 20 + 5
    // = 25 and bottom 20 + 10 = 30, so the trimmed part starts 80 - 30 - 40 = 10 rows from the
    // top. The clamps below keep it inside the original.
    const float bottom = (original.height - m_rect.size.height) / 2 + offset.y;
    m_trimOrigin = Vec2(std::clamp(left, 0.0f, original.width - m_rect.size.width),
                        std::clamp(original.height - bottom - m_rect.size.height, 0.0f, original.height - m_rect.size.height));
    setContentSize(original);
}

std::vector<Scale9Sprite::Slice> Scale9Sprite::slices() const
{
    std::vector<Slice> out;
    const Size& original = m_original;
    if (!m_texture || original.width <= 0 || original.height <= 0)
        return out;
    // The insets are the stretchable middle in untrimmed picture units, not border widths. Without
    // a usable middle the picture is cut into equal thirds.
    Rect centre = m_capInsets;
    if (centre.size.width <= 0 || centre.size.height <= 0)
        centre = Rect(original.width / 3, original.height / 3, original.width / 3, original.height / 3);
    // Source columns and rows in units of the picture (rows from the top).
    const float left = std::clamp(centre.origin.x, 0.0f, original.width);
    // The middle gets at most what the left column leaves, so the three widths add up to the
    // original and none is negative. For a width of 30 with a middle at 10 that is 25 wide, the
    // middle becomes 20 and the right column 0.
    const float middleW = std::clamp(centre.size.width, 0.0f, original.width - left);
    const float right = original.width - left - middleW;
    const float top = std::clamp(centre.origin.y, 0.0f, original.height);
    const float middleH = std::clamp(centre.size.height, 0.0f, original.height - top);
    const float bottom = original.height - top - middleH;

    // Destination columns and rows; caps shrink together when the box is smaller than they are.
    const Size& box = getContentSize();
    const float capsW = left + right, capsH = top + bottom;
    // Caps of 10 and 10 in a box 12 wide shrink by 0.6 to 6 and 6, leaving nothing for the middle.
    const float shrinkW = capsW > box.width && capsW > 0 ? box.width / capsW : 1;
    const float shrinkH = capsH > box.height && capsH > 0 ? box.height / capsH : 1;
    const float dstW[3] = {left * shrinkW, std::max(0.0f, box.width - capsW * shrinkW), right * shrinkW};
    const float dstH[3] = {top * shrinkH, std::max(0.0f, box.height - capsH * shrinkH), bottom * shrinkH};
    const float srcX[3] = {0, left, left + middleW};
    const float srcW[3] = {left, middleW, right};
    const float srcY[3] = {0, top, top + middleH};
    const float srcH[3] = {top, middleH, bottom};

    // Row 0 is the top of the picture, so destinations start at the top of the box and move down.
    float dstTop = box.height;
    for (int row = 0; row < 3; ++row) {
        float dstX = 0;
        for (int col = 0; col < 3; ++col) {
            // Empty pieces are left out; addSlice() divides by the source size and needs it above
            // zero. The position still advances past them.
            if (dstW[col] > 0 && dstH[row] > 0 && srcW[col] > 0 && srcH[row] > 0)
                addSlice(out, Rect(srcX[col], srcY[row], srcW[col], srcH[row]),
                         Rect(dstX, dstTop - dstH[row], dstW[col], dstH[row]));
            dstX += dstW[col];
        }
        dstTop -= dstH[row];
    }
    return out;
}

void Scale9Sprite::addSlice(std::vector<Slice>& out, const Rect& source, const Rect& destination) const
{
    // Only the part of the piece that the (trimmed) picture covers is drawn, at the same scale.
    const float x0 = std::max(source.origin.x, m_trimOrigin.x);
    const float x1 = std::min(source.origin.x + source.size.width, m_trimOrigin.x + m_rect.size.width);
    const float y0 = std::max(source.origin.y, m_trimOrigin.y);
    const float y1 = std::min(source.origin.y + source.size.height, m_trimOrigin.y + m_rect.size.height);
    // A piece lying wholly in the trimmed margin has nothing to draw.
    if (x1 <= x0 || y1 <= y0)
        return;
    // The scale comes from the whole piece, not the cut one, so a trimmed margin stays as an empty
    // gap of the right size.
    const float sx = destination.size.width / source.size.width;
    // If a source piece covers rows 0 to 20, the picture only rows 5 to 15 and the destination is
    // 40 high, the scale is 2: the drawn part starts (20 - 15) * 2 = 10 above the piece's bottom
    // and is 20 high.
    const float sy = destination.size.height / source.size.height;
    Slice slice;
    slice.sourcePixels = sourceInTexture(x0 - m_trimOrigin.x, y0 - m_trimOrigin.y, x1 - x0, y1 - y0);
    // Source rows run from the top, destination y from the bottom.
    slice.destination = Rect(destination.origin.x + (x0 - source.origin.x) * sx,
                             destination.origin.y + (source.origin.y + source.size.height - y1) * sy, (x1 - x0) * sx,
                             (y1 - y0) * sy);
    slice.rotated = m_rotated;
    out.push_back(slice);
}

Rect Scale9Sprite::sourceInTexture(float x, float y, float width, float height) const
{
    const float f = Texture2D::getContentScaleFactor();
    if (!m_rotated)
        return Rect((m_rect.origin.x + x) * f, (m_rect.origin.y + y) * f, width * f, height * f);
    // Turned a quarter clockwise, the picture's top edge runs down the right-hand side of the area
    // it covers: its rows become texture columns from the right, its columns texture rows.
    const float uprightHeight = m_rect.size.height;
    // With an upright height of 40 and a scale factor of 1, a 10 x 5 piece at the picture's top
    // left starts at column 40 - 0 - 5 = 35 of the area and covers 5 columns by 10 rows.
    return Rect((m_rect.origin.x + uprightHeight - y - height) * f, (m_rect.origin.y + x) * f, height * f, width * f);
}

void Scale9Sprite::drawTurned(Renderer& renderer, const Slice& slice, const AffineTransform& toWorld,
                              const Color4B& color) const
{
    const Rect& s = slice.sourcePixels;
    const float tw = float(m_texture->getPixelWidth());
    const float th = float(m_texture->getPixelHeight());
    // In a turned picture u runs from its bottom to its top and v from its left to its right,
    // which is why the corners below pair up as they do.
    const float u0 = s.origin.x / tw, u1 = (s.origin.x + s.size.width) / tw;
    const float v0 = s.origin.y / th, v1 = (s.origin.y + s.size.height) / th;
    // Texture corners of the piece's lower-left, lower-right, upper-right and upper-left corners.
    const Vec2 tex[4] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
    const Rect& d = slice.destination;
    const Vec2 corners[4] = {toWorld.apply(d.origin), toWorld.apply(Vec2(d.origin.x + d.size.width, d.origin.y)),
                             toWorld.apply(Vec2(d.origin.x + d.size.width, d.origin.y + d.size.height)),
                             toWorld.apply(Vec2(d.origin.x, d.origin.y + d.size.height))};
    // Two triangles, 0-1-2 and 0-2-3, share the diagonal from lower left to upper right.
    const RenderVertex vertices[6] = {{corners[0], tex[0], color}, {corners[1], tex[1], color},
                                      {corners[2], tex[2], color}, {corners[0], tex[0], color},
                                      {corners[2], tex[2], color}, {corners[3], tex[3], color}};
    renderer.drawTriangles(m_texture.get(), vertices, 6, BlendFunc::NORMAL);
}

void Scale9Sprite::draw(Renderer& renderer, const AffineTransform& toWorld)
{
    const Color4B color(getDisplayedColor(), getDisplayedOpacity());
    if (m_rotated) {
        for (const Slice& slice : slices())
            drawTurned(renderer, slice, toWorld, color);
        return;
    }
    for (const Slice& slice : slices())
        renderer.drawTexturedQuad(m_texture.get(), slice.sourcePixels, slice.destination.size,
                                  toWorld * AffineTransform::translation(slice.destination.origin.x, slice.destination.origin.y),
                                  color, BlendFunc::NORMAL, false, false);
}

} // namespace engine
