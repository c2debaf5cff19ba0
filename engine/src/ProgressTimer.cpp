#include "engine/ProgressTimer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kTwoPi = 6.28318530718f;

Vec2 clamp01(const Vec2& v)
{
    return Vec2(std::clamp(v.x, 0.0f, 1.0f), std::clamp(v.y, 0.0f, 1.0f));
}

// Angle of a direction measured clockwise from straight up, in [0, 2 pi).
float clockAngle(const Vec2& d)
{
    float a = std::atan2(d.x, d.y);
    return a < 0 ? a + kTwoPi : a;
}

// Where the ray from `from` at clock angle `angle` leaves the unit square.
Vec2 exitPoint(const Vec2& from, float angle)
{
    const Vec2 d(std::sin(angle), std::cos(angle));
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (1 - from.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -from.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1 - from.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -from.y / d.y);
    return clamp01(from + d * t);
}

} // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite)
{
    if (!sprite)
        return nullptr;
    auto* timer = new ProgressTimer();
    if (!timer->init()) {
        delete timer;
        return nullptr;
    }
    timer->setAnchorPoint(Vec2(0.5f, 0.5f));
    timer->setSprite(sprite);
    timer->autorelease();
    return timer;
}

void ProgressTimer::setSprite(Sprite* sprite)
{
    m_sprite = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float percentage)
{
    m_percentage = std::isfinite(percentage) ? std::clamp(percentage, 0.0f, 100.0f) : 0.0f;
}

void ProgressTimer::setMidpoint(const Vec2& midpoint)
{
    m_midpoint = clamp01(midpoint);
}

void ProgressTimer::setBarChangeRate(const Vec2& rate)
{
    m_barChangeRate = clamp01(rate);
}

Rect ProgressTimer::barWindow() const
{
    const float alpha = m_percentage / 100.0f;
    // Along an axis that changes, the shown part grows with the percentage; along one that does not,
    // it stays whole. The window is centred on the midpoint and pushed back inside the sprite.
    const Vec2 extent(1 - m_barChangeRate.x + m_barChangeRate.x * alpha, 1 - m_barChangeRate.y + m_barChangeRate.y * alpha);
    // Reversed, the bar grows from the mirrored midpoint: a bar filling from the left fills from the
    // right. Along an axis that does not change the window is whole, so mirroring it changes nothing.
    const Vec2 mid = m_reverse ? Vec2(1 - m_midpoint.x, 1 - m_midpoint.y) : m_midpoint;
    Vec2 low(mid.x - extent.x / 2, mid.y - extent.y / 2);
    low.x = std::clamp(low.x, 0.0f, 1 - extent.x);
    low.y = std::clamp(low.y, 0.0f, 1 - extent.y);
    return Rect(low.x, low.y, extent.x, extent.y);
}

std::vector<Vec2> ProgressTimer::radialPolygon() const
{
    std::vector<Vec2> polygon;
    const float sweep = m_percentage / 100.0f * kTwoPi;
    if (sweep <= 0)
        return polygon;
    // Reversed sweeps run anticlockwise: mirror x, build clockwise, mirror back.
    const Vec2 mid = m_reverse ? Vec2(1 - m_midpoint.x, m_midpoint.y) : m_midpoint;
    polygon.push_back(mid);
    polygon.push_back(exitPoint(mid, 0));
    struct Corner { Vec2 p; float angle; };
    std::vector<Corner> corners;
    for (const Vec2& c : {Vec2(1, 1), Vec2(1, 0), Vec2(0, 0), Vec2(0, 1)}) {
        const Vec2 d = c - mid;
        if (d.length() < 1e-6f)
            continue;
        corners.push_back(Corner{c, clockAngle(d)});
    }
    std::sort(corners.begin(), corners.end(), [](const Corner& a, const Corner& b) { return a.angle < b.angle; });
    for (const Corner& corner : corners)
        if (corner.angle > 0 && corner.angle < sweep)
            polygon.push_back(corner.p);
    polygon.push_back(exitPoint(mid, std::min(sweep, kTwoPi - 1e-5f)));
    if (sweep >= kTwoPi - 1e-5f)
        polygon.push_back(exitPoint(mid, 0));
    if (m_reverse)
        for (Vec2& p : polygon)
            p.x = 1 - p.x;
    return polygon;
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& toWorld)
{
    if (!m_sprite || !m_sprite->getTexture() || m_percentage <= 0)
        return;
    Texture2D* texture = m_sprite->getTexture();
    const Size box = getContentSize();
    const Rect& rect = m_sprite->getTextureRect();
    const float f = Texture2D::getContentScaleFactor();
    const Color4B color(m_sprite->getColor(), uint8_t(m_sprite->getOpacity() * getDisplayedOpacity() / 255));
    if (m_type == Type::Bar) {
        const Rect w = barWindow();
        // Texture rows run from the top, the window's y from the bottom.
        const Rect source((rect.origin.x + w.origin.x * rect.size.width) * f,
                          (rect.origin.y + (1 - w.origin.y - w.size.height) * rect.size.height) * f,
                          w.size.width * rect.size.width * f, w.size.height * rect.size.height * f);
        if (source.size.width <= 0 || source.size.height <= 0)
            return;
        renderer.drawTexturedQuad(texture, source, Size(w.size.width * box.width, w.size.height * box.height),
                                  toWorld * AffineTransform::translation(w.origin.x * box.width, w.origin.y * box.height),
                                  color, m_sprite->getBlendFunc(), false, false);
        return;
    }
    const std::vector<Vec2> polygon = radialPolygon();
    if (polygon.size() < 3)
        return;
    const float tw = float(texture->getPixelWidth()), th = float(texture->getPixelHeight());
    auto vertex = [&](const Vec2& p) {
        const Vec2 tex((rect.origin.x + p.x * rect.size.width) * f / tw, (rect.origin.y + (1 - p.y) * rect.size.height) * f / th);
        return RenderVertex{toWorld.apply(Vec2(p.x * box.width, p.y * box.height)), tex, color};
    };
    std::vector<RenderVertex> vertices;
    for (size_t i = 1; i + 1 < polygon.size(); ++i) {
        vertices.push_back(vertex(polygon[0]));
        vertices.push_back(vertex(polygon[i]));
        vertices.push_back(vertex(polygon[i + 1]));
    }
    renderer.drawTriangles(texture, vertices.data(), vertices.size(), m_sprite->getBlendFunc());
}

} // namespace engine
