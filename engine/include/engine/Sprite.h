// A node that shows a rectangle of a texture: a whole picture file, a named sprite frame of a sheet
// ("#name" in create), or a rectangle cut from a texture. Holds a reference to its texture.
//
// Sizes are in units: the texture rectangle is the picture's pixels divided by the content scale
// factor, and the content size is the frame's untrimmed size (a trimmed frame is drawn at its offset
// inside it). The displayed colour tints the texture and the displayed opacity fades it; flipping
// mirrors the picture inside the content box. A sprite without a texture draws nothing. Animate
// actions show their frames on it (FrameDisplay).
// Frame-loop only.
#pragma once

#include "engine/FrameDisplay.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/RefPtr.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"

#include <string>

namespace engine {

class Sprite : public Node, public FrameDisplay {
public:
    static Sprite* create();
    // A picture along the search paths, or "#name" for a frame of the sprite-frame cache. Null (logged)
    // when it cannot be found.
    static Sprite* create(const std::string& fileOrFrameName);
    static Sprite* create(const std::string& file, const Rect& rectInUnits);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rectInUnits, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    bool initWithTexture(Texture2D* texture, const Rect& rectInUnits, bool rotated);
    bool initWithFile(const std::string& fileOrFrameName);

    // The whole texture becomes the picture; a null texture clears the sprite.
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return m_texture.get(); }
    // Rectangle of the texture in units (y down from the top of the texture, as pictures are stored).
    // The content size becomes `untrimmedSize` (the rectangle's own size by default).
    void setTextureRect(const Rect& rectInUnits);
    void setTextureRect(const Rect& rectInUnits, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return m_rect; }
    bool isTextureRectRotated() const { return m_rectRotated; }
    // Where the drawn rectangle sits inside the content box (non-zero for trimmed frames).
    const Vec2& getOffsetPosition() const { return m_offsetPosition; }

    void setDisplayFrame(SpriteFrame* frame);
    void setSpriteFrame(SpriteFrame* frame) { setDisplayFrame(frame); }
    void setSpriteFrame(const std::string& frameName);
    bool isFrameDisplayed(SpriteFrame* frame) const;
    // A new frame describing what the sprite shows now (autoreleased); null without texture.
    SpriteFrame* getDisplayFrame() const;

    void setFlipX(bool flip);
    void setFlipY(bool flip);
    bool isFlipX() const { return m_flipX; }
    bool isFlipY() const { return m_flipY; }
    void setFlippedX(bool flip) { setFlipX(flip); }
    void setFlippedY(bool flip) { setFlipY(flip); }

    void setBlendFunc(const BlendFunc& blend) { m_blend = blend; }
    const BlendFunc& getBlendFunc() const { return m_blend; }

    // What frame animations drive.
    void displayAnimationFrame(SpriteFrame* frame) override { setDisplayFrame(frame); }
    SpriteFrame* currentAnimationFrame() const override { return getDisplayFrame(); }

    void draw(Renderer& renderer, const AffineTransform& toWorld) override;

    // The colour the renderer gets: displayed colour and opacity.
    Color4B getDrawColor() const;

protected:
    Sprite() = default;

    void updateOffset();

    RefPtr<Texture2D> m_texture;
    Rect m_rect;                 // units, in the texture
    bool m_rectRotated = false;  // the texture holds the picture turned 90 degrees clockwise
    Vec2 m_unflippedOffset;      // the frame's offset of its centre (units)
    Vec2 m_offsetPosition;       // lower-left of the drawn rectangle inside the content box
    bool m_flipX = false;
    bool m_flipY = false;
    BlendFunc m_blend = BlendFunc::NORMAL;
};

} // namespace engine
