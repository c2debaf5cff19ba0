/*
 * Fills a layer with a linear blend between two colours along a direction. colorAt gives the blend
 * at a point of the layer, and draw samples it at the four corners, applies the node's displayed
 * colour and opacity, and sends two triangles in world coordinates.
 */
#include "engine/LayerGradient.h"

#include <algorithm>
#include <cmath>

namespace engine {

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end)
{
    return create(start, end, Vec2(0, -1));
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& direction)
{
    auto* layer = new LayerGradient();
    return finishCreate(layer, layer->initWithColor(start, end, direction));
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end, const Vec2& direction)
{
    // Opaque white is neutral in draw, so until setColor or setOpacity is called the gradient
    // keeps its own colours.
    if (!LayerColor::initWithColor(Color4B(255, 255, 255, 255)))
        return false;
    m_start = start;
    m_end = end;
    m_direction = direction;
    return true;
}

Color4B LayerGradient::colorAt(const Vec2& point) const
{
    const Size& size = getContentSize();
    Vec2 dir = m_direction;
    const float length = dir.length();
    // A zero direction cannot be normalised and falls back to straight down.
    dir = length > 0 ? dir * (1 / length) : Vec2(0, -1);
    // Project the point on the direction, measured over the extent of the rectangle along it.
    const Vec2 corners[4] = {{0, 0}, {size.width, 0}, {0, size.height}, {size.width, size.height}};
    // Seeded from the first corner, since the projections may all be negative.
    float lo = 0, hi = 0;
    for (size_t i = 0; i < 4; ++i) {
        const float d = corners[i].x * dir.x + corners[i].y * dir.y;
        lo = i == 0 ? d : std::min(lo, d);
        hi = i == 0 ? d : std::max(hi, d);
    }
    const float d = point.x * dir.x + point.y * dir.y;
    // For a 100 by 50 layer and direction (0, -1), lo is -50 and hi is 0: a point at y = 50 gives
    // t = 0, the start colour, and y = 0 gives t = 1. An empty extent gives the start colour
    // instead of a division by zero.
    const float t = hi > lo ? std::clamp((d - lo) / (hi - lo), 0.0f, 1.0f) : 0.0f;
    // Halfway from 0 to 255 is 127.5, which rounds to 128.
    const auto mix = [t](uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::lround(a + (b - a) * t)); };
    return Color4B(mix(m_start.r, m_end.r), mix(m_start.g, m_end.g), mix(m_start.b, m_end.b), mix(m_start.a, m_end.a));
}

void LayerGradient::draw(Renderer& renderer, const AffineTransform& toWorld)
{
    const Size& size = getContentSize();
    if (size.width <= 0 || size.height <= 0)
        return;
    const Color3B tint = getDisplayedColor();
    const uint8_t opacity = getDisplayedOpacity();
    const auto vertex = [&](float x, float y) {
        const Color4B c = colorAt(Vec2(x, y));
        RenderVertex v;
        v.position = toWorld.apply(Vec2(x, y));
        v.color = Color4B(static_cast<uint8_t>(c.r * tint.r / 255), static_cast<uint8_t>(c.g * tint.g / 255),
                          static_cast<uint8_t>(c.b * tint.b / 255), static_cast<uint8_t>(c.a * opacity / 255));
        return v;
    };
    const RenderVertex a = vertex(0, 0), b = vertex(size.width, 0), c = vertex(0, size.height),
                       d = vertex(size.width, size.height);
    const RenderVertex triangles[6] = {a, b, c, b, d, c};
    renderer.drawTriangles(nullptr, triangles, 6, getBlendFunc());
}

} // namespace engine
