// A layer filled with a linear gradient from a start colour to an end colour along a direction
// (default (0, -1): the start colour at the top, the end colour at the bottom). Each end has its own
// opacity, multiplied by the layer's displayed opacity; the layer's displayed colour tints both.
// Frame-loop only.
#pragma once

#include "engine/LayerColor.h"

namespace engine {

class LayerGradient : public LayerColor {
public:
    static LayerGradient* create(const Color4B& start, const Color4B& end);
    static LayerGradient* create(const Color4B& start, const Color4B& end, const Vec2& direction);
    bool initWithColor(const Color4B& start, const Color4B& end, const Vec2& direction);

    void setStartColor(const Color3B& color) { m_start = Color4B(color, m_start.a); }
    void setEndColor(const Color3B& color) { m_end = Color4B(color, m_end.a); }
    void setStartOpacity(uint8_t opacity) { m_start.a = opacity; }
    void setEndOpacity(uint8_t opacity) { m_end.a = opacity; }
    const Color4B& getStartColor() const { return m_start; }
    const Color4B& getEndColor() const { return m_end; }
    void setVector(const Vec2& direction) { m_direction = direction; }
    const Vec2& getVector() const { return m_direction; }

    // The colour at a point of the layer (in its own space), before the node's tint and opacity.
    Color4B colorAt(const Vec2& point) const;

    void draw(Renderer& renderer, const AffineTransform& toWorld) override;

protected:
    LayerGradient() = default;

private:
    Color4B m_start;
    Color4B m_end;
    Vec2 m_direction{0, -1};
};

} // namespace engine
