// Motion along a smooth curve through control points (a cardinal spline). The tension c sets the
// tangents: at each point the curve heads along (1 - c) * (next - previous) / 2, so c = 0 is the
// Catmull-Rom curve and c = 1 joins the points with straight segments. Points are spread evenly over
// the duration; the end points are repeated to give the first and last segments their tangents.
// "By" versions take points relative to the start position and stack with other relative motions.
// Frame-loop only.
#pragma once

#include "engine/Action.h"
#include "engine/Types.h"

#include <vector>

namespace engine {

// The point at progress t (0..1) of the spline through `points` (at least one).
Vec2 cardinalSplinePoint(const std::vector<Vec2>& points, float tension, float t);

class CardinalSplineTo : public ActionInterval {
public:
    static CardinalSplineTo* create(float duration, const std::vector<Vec2>& points, float tension);
    CardinalSplineTo* clone() const override;
    CardinalSplineTo* reverse() const override; // the points in reverse order
    void startWithTarget(Node* target) override;
    void update(float t) override;
    const std::vector<Vec2>& getPoints() const { return m_points; }

protected:
    CardinalSplineTo() = default;
    bool initWithPoints(float duration, const std::vector<Vec2>& points, float tension);
    virtual Vec2 placeAt(const Vec2& splinePoint); // where the node goes for a point on the curve

    std::vector<Vec2> m_points;
    float m_tension = 0;
};

class CardinalSplineBy : public CardinalSplineTo {
public:
    static CardinalSplineBy* create(float duration, const std::vector<Vec2>& points, float tension);
    CardinalSplineBy* clone() const override;
    CardinalSplineBy* reverse() const override; // the same path walked back, relative to its end
    void startWithTarget(Node* target) override;

protected:
    CardinalSplineBy() = default;
    Vec2 placeAt(const Vec2& splinePoint) override;

    Vec2 m_start;
    Vec2 m_previous;
};

class CatmullRomTo : public CardinalSplineTo {
public:
    static CatmullRomTo* create(float duration, const std::vector<Vec2>& points);
    CatmullRomTo* clone() const override;
    CatmullRomTo* reverse() const override;

private:
    CatmullRomTo() = default;
};

class CatmullRomBy : public CardinalSplineBy {
public:
    static CatmullRomBy* create(float duration, const std::vector<Vec2>& points);
    CatmullRomBy* clone() const override;
    CatmullRomBy* reverse() const override;

private:
    CatmullRomBy() = default;
};

} // namespace engine
