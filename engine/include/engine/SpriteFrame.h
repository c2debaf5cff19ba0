// One picture inside a texture: the rectangle it occupies in pixels, whether the packer stored it
// turned by 90 degrees, the offset of its trimmed centre from the untrimmed centre, and the
// untrimmed size. Holds a reference to its texture. Frame-loop only.
#pragma once

#include "engine/Ref.h"
#include "engine/RefPtr.h"
#include "engine/Texture2D.h"
#include "engine/Types.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    // The whole rectangle is the picture: no trim, not rotated. Autoreleased; null without texture.
    static SpriteFrame* create(Texture2D* texture, const Rect& rectInPixels);
    static SpriteFrame* create(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                               const Vec2& offsetInPixels, const Size& originalSizeInPixels);

    Texture2D* getTexture() const { return m_texture.get(); }
    void setTexture(Texture2D* texture) { m_texture = texture; }

    // Pixel values as stored; when rotated, the rectangle's width and height are those of the
    // picture standing upright (the texture holds it w x h turned, so it covers h x w there).
    const Rect& getRectInPixels() const { return m_rectInPixels; }
    bool isRotated() const { return m_rotated; }
    const Vec2& getOffsetInPixels() const { return m_offsetInPixels; }
    const Size& getOriginalSizeInPixels() const { return m_originalSizeInPixels; }

    // The same values in units.
    Rect getRect() const;
    Vec2 getOffset() const;
    Size getOriginalSize() const;

private:
    SpriteFrame() = default;

    RefPtr<Texture2D> m_texture;
    Rect m_rectInPixels;
    bool m_rotated = false;
    Vec2 m_offsetInPixels;
    Size m_originalSizeInPixels;
};

} // namespace engine
