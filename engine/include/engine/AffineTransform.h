// A 2D affine transform in the usual column form:
//   x' = a*x + c*y + tx
//   y' = b*x + d*y + ty
// Used for node-to-parent and node-to-world transforms. A plain value type.
#pragma once

#include "engine/Types.h"

namespace engine {

struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1;
    float tx = 0, ty = 0;

    constexpr AffineTransform() = default;
    constexpr AffineTransform(float a_, float b_, float c_, float d_, float tx_, float ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}

    static const AffineTransform IDENTITY;

    static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Positive degrees turn clockwise on a y-up screen.
    static AffineTransform rotation(float degrees);

    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 applyToVector(const Vec2& v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // The smallest axis-aligned rectangle holding the transformed rectangle.
    Rect apply(const Rect& r) const;

    // (*this) * other: other is applied first, then this one.
    AffineTransform operator*(const AffineTransform& other) const
    {
        return {a * other.a + c * other.b,
                b * other.a + d * other.b,
                a * other.c + c * other.d,
                b * other.c + d * other.d,
                a * other.tx + c * other.ty + tx,
                b * other.tx + d * other.ty + ty};
    }
    // Identity when the transform cannot be inverted (a zero scale), so callers never divide by zero.
    AffineTransform inverse() const;
    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
    bool operator==(const AffineTransform& o) const
    {
        return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
    }
};

} // namespace engine
