/*
 * Defines the named colour constants, the length of a vector and the two ways to combine
 * rectangles, both worked out from edges rather than from sizes.
 */
#include "engine/Types.h"

#include <algorithm>
#include <cmath>

namespace engine {

const Color3B Color3B::WHITE(255, 255, 255);
const Color3B Color3B::BLACK(0, 0, 0);
const Color3B Color3B::RED(255, 0, 0);
const Color3B Color3B::GREEN(0, 255, 0);
const Color3B Color3B::BLUE(0, 0, 255);
const Color3B Color3B::YELLOW(255, 255, 0);
const Color3B Color3B::ORANGE(255, 127, 0);
const Color3B Color3B::GRAY(166, 166, 166);
const Color3B Color3B::MAGENTA(255, 0, 255);

float Vec2::length() const
{
    return std::sqrt(x * x + y * y);
}

// An empty rectangle still counts by its corner: a zero-size one at (0, 0) joined with one
// spanning 10 to 20 gives 0 to 20.
Rect Rect::unionWith(const Rect& r) const
{
    const float minX = std::min(getMinX(), r.getMinX());
    const float minY = std::min(getMinY(), r.getMinY());
    const float maxX = std::max(getMaxX(), r.getMaxX());
    const float maxY = std::max(getMaxY(), r.getMaxY());
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Rect Rect::intersection(const Rect& r) const
{
    const float minX = std::max(getMinX(), r.getMinX());
    const float minY = std::max(getMinY(), r.getMinY());
    const float maxX = std::min(getMaxX(), r.getMaxX());
    const float maxY = std::min(getMaxY(), r.getMaxY());
    // Rectangles that only touch do not overlap: spans 0 to 10 and 10 to 20 give minX and maxX of
    // 10, so the result has zero size instead of a negative one.
    if (maxX <= minX || maxY <= minY)
        return Rect(minX, minY, 0, 0);
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

} // namespace engine
