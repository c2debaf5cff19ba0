/*
 * Builds rotations, inverts transforms and maps rectangles, with x' = a * x + c * y + tx and y' =
 * b * x + d * y + ty.
 */
#include "engine/AffineTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

const AffineTransform AffineTransform::IDENTITY;

AffineTransform AffineTransform::rotation(float degrees)
{
    const double radians = degrees * M_PI / 180.0;
    const float cs = static_cast<float>(std::cos(radians));
    const float sn = static_cast<float>(std::sin(radians));
    // Clockwise in y-up space: (1, 0) turns towards (0, -1).
    return {cs, -sn, sn, cs, 0, 0};
}

// Returns the upright box around the four mapped corners: a unit square turned by 45 degrees gives
// a box about 1.41 wide and high.
Rect AffineTransform::apply(const Rect& r) const
{
    const Vec2 p[4] = {apply(Vec2(r.getMinX(), r.getMinY())), apply(Vec2(r.getMaxX(), r.getMinY())),
                       apply(Vec2(r.getMinX(), r.getMaxY())), apply(Vec2(r.getMaxX(), r.getMaxY()))};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

AffineTransform AffineTransform::inverse() const
{
    const float det = a * d - b * c;
    // A transform that flattens an axis, such as a scale by 0, has no inverse; the caller gets
    // IDENTITY and no other sign.
    if (det == 0 || !std::isfinite(det))
        return IDENTITY;
    const float inv = 1.0f / det;
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

} // namespace engine
