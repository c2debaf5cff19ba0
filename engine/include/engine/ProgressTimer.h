// Shows part of a sprite by a percentage: radial (a clock hand sweeping clockwise from twelve
// o'clock around the midpoint, or anticlockwise when reversed) or bar (a window growing from the
// midpoint along the axes set by the bar change rate: (1, 0) grows horizontally only, (0, 1)
// vertically, (1, 1) both; reversed, it grows from the midpoint mirrored through the sprite's
// centre, so a bar filling from the left fills from the right). 0 shows nothing, 100 the whole
// sprite. Holds a reference to its sprite (not a child: the timer draws it). The content size is
// the sprite's; the percentages apply to the picture as the sprite shows it (flipped, a frame
// turned in its sheet drawn upright, a trimmed frame at its offset). The sprite's colour and
// opacity are tinted and faded by the timer's displayed ones. Frame-loop only.
//
// The percentage is what progress actions drive (PercentageTarget); it is clamped to 0 ... 100.
#pragma once

#include "engine/Node.h"
#include "engine/PercentageTarget.h"
#include "engine/RefPtr.h"
#include "engine/Sprite.h"

#include <vector>

namespace engine {

class ProgressTimer : public Node, public PercentageTarget {
public:
    enum class Type { Radial, Bar };

    static ProgressTimer* create(Sprite* sprite); // null without a sprite

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return m_sprite.get(); }
    void setType(Type type) { m_type = type; }
    Type getType() const { return m_type; }
    void setPercentage(float percentage) override;
    float getPercentage() const override { return m_percentage; }
    // Normalised in the sprite: where the radial sweep turns, or where the bar grows from.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return m_midpoint; }
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return m_barChangeRate; }
    void setReverseDirection(bool reverse) { m_reverse = reverse; }
    void setReverseProgress(bool reverse) { m_reverse = reverse; }
    bool isReverseDirection() const { return m_reverse; }

    void draw(Renderer& renderer, const AffineTransform& toWorld) override;

    // What draw would show, in normalised sprite coordinates (0 ... 1, y up): the bar's window, and
    // the radial polygon (the midpoint first, then the boundary in sweep order).
    Rect barWindow() const;
    std::vector<Vec2> radialPolygon() const;

private:
    ProgressTimer() = default;

    Color4B drawColor() const;
    // Where the sprite's picture shows inside the box (a trimmed frame's rectangle), units.
    Rect drawnArea() const;
    // Texture coordinates of a point of the shown picture (normalised, y up).
    Vec2 textureCoord(const Vec2& point) const;
    // Triangles fanning out from the first point of a polygon in normalised picture coordinates.
    void drawFan(Renderer& renderer, const AffineTransform& toWorld, const std::vector<Vec2>& polygon) const;

    RefPtr<Sprite> m_sprite;
    Type m_type = Type::Radial;
    float m_percentage = 0;
    Vec2 m_midpoint{0.5f, 0.5f};
    Vec2 m_barChangeRate{1, 1};
    bool m_reverse = false;
};

} // namespace engine
