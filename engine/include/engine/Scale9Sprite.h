// A nine-slice sprite: a picture cut by its cap insets into corners that keep their size, edges that
// stretch along one axis and a centre that stretches along both, so a small picture frames a box of
// any preferred size. Holds a reference to its texture. Frame-loop only.
//
// Cap insets are a rectangle in units of the picture, measured from its top-left corner (as the
// picture is stored): the centre slice. A zero rectangle means the middle third each way. When the
// preferred size is smaller than the two caps together, the caps shrink in proportion.
// A frame stored turned in its sheet (a quarter clockwise) is sliced in the upright picture's space,
// as if it stood upright; only the texture lookup of each slice is turned. A trimmed frame is sliced
// as its whole untrimmed picture: the cap insets count from that picture's corners and the trimmed
// margins stay empty.
#pragma once

#include "engine/Node.h"
#include "engine/RefPtr.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"

#include <string>

namespace engine {

class Scale9Sprite : public Node {
public:
    // A picture along the search paths or "#frame name". Null (logged) when missing.
    static Scale9Sprite* create(const std::string& file, const Rect& capInsets = Rect());
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect());
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect());

    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return getContentSize(); }
    void setCapInsets(const Rect& capInsets) { m_capInsets = capInsets; }
    const Rect& getCapInsets() const { return m_capInsets; }
    // The picture's own size in units (upright for a turned frame, untrimmed for a trimmed one).
    const Size& getOriginalSize() const { return m_original; }
    bool isRotated() const { return m_rotated; }
    Texture2D* getTexture() const { return m_texture.get(); }

    void draw(Renderer& renderer, const AffineTransform& toWorld) override;

    // The nine pieces for the current size: source rectangle in texture pixels and destination in
    // the node's space (units). Pieces of zero size are left out. For a turned frame the source is
    // the turned rectangle the piece covers in the texture (its width is the piece's height).
    struct Slice {
        Rect sourcePixels;
        Rect destination;
        bool rotated = false;
    };
    std::vector<Slice> slices() const;

private:
    Scale9Sprite() = default;
    bool initWithTexture(Texture2D* texture, const Rect& rectInUnits, bool rotated, const Rect& capInsets);
    // A trimmed frame: its untrimmed size and the offset of its centre (units, y up).
    void setUntrimmed(const Size& original, const Vec2& offset);
    // Where a piece of the upright picture (units, rows from the top) lies in the texture, in pixels.
    Rect sourceInTexture(float x, float y, float width, float height) const;
    // Adds the piece of the untrimmed picture `source` (units, rows from the top) drawn at `destination`.
    void addSlice(std::vector<Slice>& out, const Rect& source, const Rect& destination) const;
    void drawTurned(Renderer& renderer, const Slice& slice, const AffineTransform& toWorld, const Color4B& color) const;

    RefPtr<Texture2D> m_texture;
    Rect m_rect; // the picture in the texture, units; width and height of the upright picture
    bool m_rotated = false; // the texture holds the picture turned a quarter clockwise
    Size m_original;        // the untrimmed picture, units
    Vec2 m_trimOrigin;      // top-left of m_rect's picture inside the untrimmed one (units, rows from the top)
    Rect m_capInsets;
};

} // namespace engine
