/*
 * Moves a node along a smooth curve through a list of points. Each update asks cardinalSplinePoint
 * for the place at the current progress, passes it through placeAt and sets the node's position.
 * The To actions use the points as they are, while the By actions override placeAt to add them to
 * a base that follows the node. The Catmull-Rom actions are the same with the tension fixed at 0.
 */
#include "engine/ActionSpline.h"

#include "engine/Log.h"
#include "engine/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

Vec2 cardinalSplinePoint(const std::vector<Vec2>& points, float tension, float t)
{
    if (points.empty())
        return Vec2();
    const size_t count = points.size();
    if (count == 1)
        return points[0];
    t = std::min(1.0f, std::max(0.0f, t));
    const float segments = static_cast<float>(count - 1);
    size_t segment = static_cast<size_t>(t * segments);
    // At t = 1 the product equals the number of segments, one past the last, so the last segment
    // is used with u = 1.
    if (segment >= count - 1)
        segment = count - 2;
    // Each segment gets an equal share of the time, however long it is. With five points, t = 0.6
    // gives 2.4: segment 2, u = 0.4.
    const float u = t * segments - static_cast<float>(segment);
    // Beyond either end the end point is repeated, so the first and last segments still have four
    // points to work with.
    const auto at = [&](long i) { return points[static_cast<size_t>(std::clamp<long>(i, 0, long(count) - 1))]; };
    const long i = static_cast<long>(segment);
    const Vec2 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    // Hermite form with tangents m1 = s (p2 - p0), m2 = s (p3 - p1), s = (1 - c) / 2.
    const float s = (1 - tension) / 2;
    const float u2 = u * u, u3 = u2 * u;
    const float h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
    const Vec2 m1 = (p2 - p0) * s, m2 = (p3 - p1) * s;
    // At u = 0 only h00 is 1 and at u = 1 only h01 is, so the curve passes through every point and
    // the segments join.
    return p1 * h00 + m1 * h10 + p2 * h01 + m2 * h11;
}

// --- CardinalSplineTo ---

bool CardinalSplineTo::initWithPoints(float duration, const std::vector<Vec2>& points, float tension)
{
    // Refused here, as an empty list would yield (0, 0) and send the node there.
    if (points.empty()) {
        logError("CardinalSpline: no points");
        return false;
    }
    initWithDuration(duration);
    m_points = points;
    m_tension = tension;
    return true;
}

CardinalSplineTo* CardinalSplineTo::create(float duration, const std::vector<Vec2>& points, float tension)
{
    auto* action = new CardinalSplineTo();
    return finishCreate(action, action->initWithPoints(duration, points, tension));
}

CardinalSplineTo* CardinalSplineTo::clone() const
{
    return create(m_duration, m_points, m_tension);
}

CardinalSplineTo* CardinalSplineTo::reverse() const
{
    return create(m_duration, std::vector<Vec2>(m_points.rbegin(), m_points.rend()), m_tension);
}

void CardinalSplineTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
}

Vec2 CardinalSplineTo::placeAt(const Vec2& splinePoint)
{
    return splinePoint;
}

void CardinalSplineTo::update(float t)
{
    if (m_target)
        m_target->setPosition(placeAt(cardinalSplinePoint(m_points, m_tension, t)));
}

// --- CardinalSplineBy ---

CardinalSplineBy* CardinalSplineBy::create(float duration, const std::vector<Vec2>& points, float tension)
{
    auto* action = new CardinalSplineBy();
    return finishCreate(action, action->initWithPoints(duration, points, tension));
}

CardinalSplineBy* CardinalSplineBy::clone() const
{
    return create(m_duration, m_points, m_tension);
}

namespace {

// Offsets measured from the last point, in reverse order: (0, 0), (10, 0), (10, 5) become (0, 0),
// (0, -5), (-10, -5).
std::vector<Vec2> walkedBack(const std::vector<Vec2>& points)
{
    std::vector<Vec2> back;
    const Vec2 end = points.empty() ? Vec2() : points.back();
    for (auto it = points.rbegin(); it != points.rend(); ++it)
        back.push_back(*it - end);
    return back;
}

} // namespace

CardinalSplineBy* CardinalSplineBy::reverse() const
{
    return create(m_duration, walkedBack(m_points), m_tension);
}

void CardinalSplineBy::startWithTarget(Node* target)
{
    CardinalSplineTo::startWithTarget(target);
    // Points are relative to where the node stands now (the first point is usually (0, 0)).
    m_start = m_previous = target->getPosition();
}

Vec2 CardinalSplineBy::placeAt(const Vec2& splinePoint)
{
    // Keep what others moved since our last step as part of the base.
    const Vec2 now = m_target->getPosition();
    // If the node was left at x = 50 and now stands at 53, the base moves by 3, so another
    // action's movement adds up with this one.
    m_start += now - m_previous;
    const Vec2 place = m_start + splinePoint;
    // Must match the position update sets next, or the following step would count this action's
    // own move as someone else's.
    m_previous = place;
    return place;
}

// --- Catmull-Rom ---

CatmullRomTo* CatmullRomTo::create(float duration, const std::vector<Vec2>& points)
{
    auto* action = new CatmullRomTo();
    // Tension 0 makes each tangent half the distance between the neighbouring points.
    return finishCreate(action, action->initWithPoints(duration, points, 0));
}

CatmullRomTo* CatmullRomTo::clone() const
{
    return create(m_duration, m_points);
}

CatmullRomTo* CatmullRomTo::reverse() const
{
    return create(m_duration, std::vector<Vec2>(m_points.rbegin(), m_points.rend()));
}

CatmullRomBy* CatmullRomBy::create(float duration, const std::vector<Vec2>& points)
{
    auto* action = new CatmullRomBy();
    return finishCreate(action, action->initWithPoints(duration, points, 0));
}

CatmullRomBy* CatmullRomBy::clone() const
{
    return create(m_duration, m_points);
}

CatmullRomBy* CatmullRomBy::reverse() const
{
    return create(m_duration, walkedBack(m_points));
}

} // namespace engine
