/*
 * Describes one picture inside a texture: its rect, whether it is stored turned, and how it was
 * trimmed. Values are stored in pixels and divided by the content scale factor in each getter, so
 * a change of factor shows at the next call.
 */
#include "engine/SpriteFrame.h"

#include "engine/Log.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rectInPixels)
{
    // An untrimmed, upright picture: no offset, and the original size equals the rect's.
    return create(texture, rectInPixels, false, Vec2(), rectInPixels.size);
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                 const Vec2& offsetInPixels, const Size& originalSizeInPixels)
{
    if (!texture) {
        logError("SpriteFrame: no texture");
        return nullptr;
    }
    auto* frame = new SpriteFrame();
    frame->m_texture = texture;
    frame->m_rectInPixels = rectInPixels;
    frame->m_rotated = rotated;
    frame->m_offsetInPixels = offsetInPixels;
    frame->m_originalSizeInPixels = originalSizeInPixels;
    // The caller gets no reference of its own and must retain the frame to keep it.
    frame->autorelease();
    return frame;
}

Rect SpriteFrame::getRect() const
{
    const float f = Texture2D::getContentScaleFactor();
    return Rect(m_rectInPixels.origin.x / f, m_rectInPixels.origin.y / f, m_rectInPixels.size.width / f,
                m_rectInPixels.size.height / f);
}

Vec2 SpriteFrame::getOffset() const
{
    const float f = Texture2D::getContentScaleFactor();
    return Vec2(m_offsetInPixels.x / f, m_offsetInPixels.y / f);
}

Size SpriteFrame::getOriginalSize() const
{
    const float f = Texture2D::getContentScaleFactor();
    return Size(m_originalSizeInPixels.width / f, m_originalSizeInPixels.height / f);
}

} // namespace engine
