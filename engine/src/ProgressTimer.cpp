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
    if (!finishCreate(timer, timer->init()))
        return nullptr;
    timer->setAnchorPoint(Vec2(0.5f, 0.5f));
    timer->setSprite(sprite);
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

Color4B ProgressTimer::drawColor() const
{
    // The sprite's own colour and opacity, tinted and faded by the timer's displayed ones, so the
    // timer takes part in colour and opacity cascading like any node.
    const Color3B& own = getDisplayedColor();
    const Color3B& picture = m_sprite->getColor();
    return Color4B(uint8_t(picture.r * own.r / 255), uint8_t(picture.g * own.g / 255), uint8_t(picture.b * own.b / 255),
                   uint8_t(m_sprite->getOpacity() * getDisplayedOpacity() / 255));
}

Rect ProgressTimer::drawnArea() const
{
    return Rect(m_sprite->getOffsetPosition(), m_sprite->getTextureRect().size);
}

Vec2 ProgressTimer::textureCoord(const Vec2& p) const
{
    // The point of the picture as it shows (flips mirror it inside its box).
    const Vec2 q(m_sprite->isFlipX() ? 1 - p.x : p.x, m_sprite->isFlipY() ? 1 - p.y : p.y);
    const Texture2D* texture = m_sprite->getTexture();
    const Rect& rect = m_sprite->getTextureRect();
    const float f = Texture2D::getContentScaleFactor();
    const float tw = float(texture->getPixelWidth()), th = float(texture->getPixelHeight());
    if (!m_sprite->isTextureRectRotated())
        return Vec2((rect.origin.x + q.x * rect.size.width) * f / tw, (rect.origin.y + (1 - q.y) * rect.size.height) * f / th);
    // Stored turned a quarter clockwise: the picture's rows run along the texture's columns, its
    // top edge down the right-hand side.
    return Vec2((rect.origin.x + q.y * rect.size.height) * f / tw, (rect.origin.y + q.x * rect.size.width) * f / th);
}

void ProgressTimer::drawFan(Renderer& renderer, const AffineTransform& toWorld, const std::vector<Vec2>& polygon) const
{
    const Rect area = drawnArea();
    const Color4B color = drawColor();
    auto vertex = [&](const Vec2& p) {
        const Vec2 local(area.origin.x + p.x * area.size.width, area.origin.y + p.y * area.size.height);
        return RenderVertex{toWorld.apply(local), textureCoord(p), color};
    };
    std::vector<RenderVertex> vertices;
    for (size_t i = 1; i + 1 < polygon.size(); ++i) {
        vertices.push_back(vertex(polygon[0]));
        vertices.push_back(vertex(polygon[i]));
        vertices.push_back(vertex(polygon[i + 1]));
    }
    renderer.drawTriangles(m_sprite->getTexture(), vertices.data(), vertices.size(), m_sprite->getBlendFunc());
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& toWorld)
{
    if (!m_sprite || !m_sprite->getTexture() || m_percentage <= 0)
        return;
    if (m_type == Type::Radial) {
        const std::vector<Vec2> polygon = radialPolygon();
        if (polygon.size() >= 3)
            drawFan(renderer, toWorld, polygon);
        return;
    }
    const Rect w = barWindow();
    if (w.size.width <= 0 || w.size.height <= 0)
        return;
    if (m_sprite->isTextureRectRotated() || m_sprite->isFlipX() || m_sprite->isFlipY()) {
        const Vec2 low = w.origin, high(w.origin.x + w.size.width, w.origin.y + w.size.height);
        drawFan(renderer, toWorld, {low, Vec2(high.x, low.y), high, Vec2(low.x, high.y)});
        return;
    }
    // An upright, unflipped picture: one quad of the window's part of the texture.
    const Rect& rect = m_sprite->getTextureRect();
    const Rect area = drawnArea();
    const float f = Texture2D::getContentScaleFactor();
    // Texture rows run from the top, the window's y from the bottom.
    const Rect source((rect.origin.x + w.origin.x * rect.size.width) * f,
                      (rect.origin.y + (1 - w.origin.y - w.size.height) * rect.size.height) * f,
                      w.size.width * rect.size.width * f, w.size.height * rect.size.height * f);
    renderer.drawTexturedQuad(m_sprite->getTexture(), source, Size(w.size.width * area.size.width, w.size.height * area.size.height),
                              toWorld * AffineTransform::translation(area.origin.x + w.origin.x * area.size.width,
                                                                     area.origin.y + w.origin.y * area.size.height),
                              drawColor(), m_sprite->getBlendFunc(), false, false);
}

} // namespace engine
