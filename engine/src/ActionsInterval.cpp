/*
 * Actions that change a node's position, scale, rotation, opacity, colour or visibility over a
 * duration, or just let time pass. create stores the settings, startWithTarget reads the node's
 * state where the action depends on it, and update(t) works out the value from that start instead
 * of adding to the last one. So startWithTarget has to come before update, and an action can be
 * run again from another state. Relative actions reverse by negating or inverting their change.
 * Those with a given end have no reverse, FadeIn and FadeOut apart, because their start is known
 * only once they run.
 */
#include "engine/ActionsInterval.h"

#include "engine/Log.h"
#include "engine/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

template <typename T>
T* finish(T* action, float duration)
{
    action->setDuration(duration);
    action->autorelease();
    return action;
}

// Eased actions may overshoot, so colour and opacity values are held to 0 ... 255 before rounding
// (written with max first so that a NaN, which no comparison holds for, comes out as 0).
uint8_t toByte(float value)
{
    // lround takes halves away from zero, so 127.5 becomes 128.
    return static_cast<uint8_t>(std::lround(std::min(255.0f, std::max(0.0f, value))));
}

// From 200 to 100 at t = 0.25 gives 200 - 25 = 175. An overshoot is cut off: from 0 to 255 at t =
// 1.1 gives 280.5, held to 255.
uint8_t lerpByte(uint8_t from, uint8_t to, float t)
{
    return toByte(from + (static_cast<float>(to) - from) * t);
}

uint8_t addByte(uint8_t base, float delta)
{
    return toByte(base + delta);
}

// One coordinate of a cubic curve: a at t = 0, d at t = 1, with b and c pulling it on the way. At
// t = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8.
float cubicBezier(float a, float b, float c, float d, float t)
{
    const float u = 1 - t;
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}

// A relative motion that tolerates others on the same node: whatever moved the node since our last
// update (another action, game code) shifts our base by the same amount.
Vec2 stackedBase(const Node* target, Vec2& start, const Vec2& previous)
{
    // start is the caller's member and keeps the shift. If we last set (10, 0) and find the node
    // at (13, 0), a start of (0, 0) becomes (3, 0) for good.
    start += target->getPosition() - previous;
    return start;
}

} // namespace

// --- MoveBy / MoveTo ---

MoveBy* MoveBy::create(float duration, const Vec2& delta)
{
    auto* action = new MoveBy();
    action->m_delta = delta;
    return finish(action, duration);
}

MoveBy* MoveBy::clone() const
{
    return create(m_duration, m_delta);
}

MoveBy* MoveBy::reverse() const
{
    return create(m_duration, -m_delta);
}

void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // m_previous has to match the node before the first update, or stackedBase would take the gap
    // for a move by someone else.
    m_start = m_previous = target->getPosition();
}

void MoveBy::update(float t)
{
    if (!m_target)
        return;
    const Vec2 base = stackedBase(m_target, m_start, m_previous);
    const Vec2 now = base + m_delta * t;
    m_target->setPosition(now);
    // Stored after every move of ours, so that the next update does not count it as foreign.
    m_previous = now;
}

MoveTo* MoveTo::create(float duration, const Vec2& position)
{
    auto* action = new MoveTo();
    action->m_end = position;
    return finish(action, duration);
}

MoveTo* MoveTo::clone() const
{
    return create(m_duration, m_end);
}

MoveTo* MoveTo::reverse() const
{
    Action::reverse();
    return nullptr;
}

// The delta is worked out anew at each start, so a second run from the end point has a delta of 0.
// Moves by others still shift the base: if they add (3, 0) on the way, the node ends 3 to the
// right of m_end.
void MoveTo::startWithTarget(Node* target)
{
    MoveBy::startWithTarget(target);
    m_delta = m_end - target->getPosition();
}

// --- JumpBy / JumpTo ---

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps)
{
    auto* action = new JumpBy();
    action->m_delta = delta;
    action->m_height = height;
    // At least one jump, as 0 would hold the phase at 0 and leave no arc.
    action->m_jumps = std::max(1, jumps);
    return finish(action, duration);
}

JumpBy* JumpBy::clone() const
{
    return create(m_duration, m_delta, m_height, m_jumps);
}

JumpBy* JumpBy::reverse() const
{
    return create(m_duration, -m_delta, m_height, m_jumps);
}

void JumpBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_start = m_previous = target->getPosition();
}

// Adds a parabola per jump to the straight way. phase runs from 0 to 1 within each jump, and 4 *
// phase * (1 - phase) peaks at 1 in the middle: with 2 jumps, t = 0.25 gives phase 0.5 and the
// full height, t = 0.125 gives 0.75 of it.
void JumpBy::update(float t)
{
    if (!m_target)
        return;
    const float phase = std::fmod(t * m_jumps, 1.0f);
    // Past the end the arc stays flat; otherwise an eased t of 1.1 with 2 jumps would give phase
    // 0.2 and lift the node again.
    const float arc = t >= 1 ? 0 : m_height * 4 * phase * (1 - phase);
    const Vec2 base = stackedBase(m_target, m_start, m_previous);
    const Vec2 now = base + Vec2(m_delta.x * t, m_delta.y * t + arc);
    m_target->setPosition(now);
    m_previous = now;
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps)
{
    auto* action = new JumpTo();
    action->m_end = position;
    action->m_height = height;
    action->m_jumps = std::max(1, jumps);
    return finish(action, duration);
}

JumpTo* JumpTo::clone() const
{
    return create(m_duration, m_end, m_height, m_jumps);
}

JumpTo* JumpTo::reverse() const
{
    Action::reverse();
    return nullptr;
}

// The base call records the start, then the delta is set from the same position, so the path ends
// at m_end.
void JumpTo::startWithTarget(Node* target)
{
    JumpBy::startWithTarget(target);
    m_delta = m_end - target->getPosition();
}

// --- BezierBy / BezierTo ---

BezierBy* BezierBy::create(float duration, const BezierConfig& config)
{
    auto* action = new BezierBy();
    action->m_config = config;
    return finish(action, duration);
}

BezierBy* BezierBy::clone() const
{
    return create(m_duration, m_config);
}

BezierBy* BezierBy::reverse() const
{
    // The same curve walked backwards, relative to where the forward one ends.
    BezierConfig back;
    // Forward points (1, 2), (3, 2) and end (4, 0) become (-1, 2), (-3, 2) and end (-4, 0).
    back.controlPoint1 = m_config.controlPoint2 - m_config.endPosition;
    back.controlPoint2 = m_config.controlPoint1 - m_config.endPosition;
    back.endPosition = -m_config.endPosition;
    return create(m_duration, back);
}

void BezierBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_start = m_previous = target->getPosition();
}

void BezierBy::update(float t)
{
    if (!m_target)
        return;
    // The curve starts at 0 because its points are relative; the base is added afterwards.
    const float x = cubicBezier(0, m_config.controlPoint1.x, m_config.controlPoint2.x, m_config.endPosition.x, t);
    const float y = cubicBezier(0, m_config.controlPoint1.y, m_config.controlPoint2.y, m_config.endPosition.y, t);
    const Vec2 base = stackedBase(m_target, m_start, m_previous);
    const Vec2 now = base + Vec2(x, y);
    m_target->setPosition(now);
    m_previous = now;
}

BezierTo* BezierTo::create(float duration, const BezierConfig& absolute)
{
    auto* action = new BezierTo();
    action->m_absolute = absolute;
    return finish(action, duration);
}

BezierTo* BezierTo::clone() const
{
    return create(m_duration, m_absolute);
}

BezierTo* BezierTo::reverse() const
{
    Action::reverse();
    return nullptr;
}

// m_config is rebuilt from m_absolute at each start, which leaves the absolute points intact for
// clone and for later runs.
void BezierTo::startWithTarget(Node* target)
{
    BezierBy::startWithTarget(target);
    const Vec2 start = target->getPosition();
    m_config.controlPoint1 = m_absolute.controlPoint1 - start;
    m_config.controlPoint2 = m_absolute.controlPoint2 - start;
    m_config.endPosition = m_absolute.endPosition - start;
}

// --- ScaleTo / ScaleBy ---

ScaleTo* ScaleTo::create(float duration, float scale)
{
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY)
{
    auto* action = new ScaleTo();
    action->m_endX = scaleX;
    action->m_endY = scaleY;
    return finish(action, duration);
}

ScaleTo* ScaleTo::clone() const
{
    return create(m_duration, m_endX, m_endY);
}

ScaleTo* ScaleTo::reverse() const
{
    Action::reverse();
    return nullptr;
}

void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
    // Each axis has its own delta, so an uneven scale reaches both ends at the same time.
    m_deltaX = m_endX - m_startX;
    m_deltaY = m_endY - m_startY;
}

void ScaleTo::update(float t)
{
    if (m_target)
        m_target->setScale(m_startX + m_deltaX * t, m_startY + m_deltaY * t);
}

ScaleBy* ScaleBy::create(float duration, float scale)
{
    return create(duration, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY)
{
    auto* action = new ScaleBy();
    // Here m_endX and m_endY hold factors, not final scales.
    action->m_endX = scaleX;
    action->m_endY = scaleY;
    return finish(action, duration);
}

ScaleBy* ScaleBy::clone() const
{
    return create(m_duration, m_endX, m_endY);
}

// The inverse factors undo the scaling: by 2 becomes by 0.5. One axis with factor 0 is enough to
// rule this out, since 1 / 0 gives no usable factor.
ScaleBy* ScaleBy::reverse() const
{
    if (m_endX == 0 || m_endY == 0) {
        logWarning("ScaleBy: a scale by 0 has no reverse");
        return nullptr;
    }
    return create(m_duration, 1 / m_endX, 1 / m_endY);
}

// Turns the factors into deltas on the node's current scale: from 2 with factor 1.5 the delta is 2
// * 1.5 - 2 = 1, so it ends at 3.
void ScaleBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
    m_deltaX = m_startX * m_endX - m_startX;
    m_deltaY = m_startY * m_endY - m_startY;
}

// --- RotateTo / RotateBy ---

RotateTo* RotateTo::create(float duration, float degrees)
{
    auto* action = new RotateTo();
    action->m_end = degrees;
    return finish(action, duration);
}

RotateTo* RotateTo::clone() const
{
    return create(m_duration, m_end);
}

RotateTo* RotateTo::reverse() const
{
    Action::reverse();
    return nullptr;
}

// Takes the shorter way round. From 350 to 10 the difference is -340, which becomes +20, so the
// rotation runs from 350 to 370 and not back through 180. A difference of exactly 180 keeps its
// sign.
void RotateTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Whole turns are dropped from the start: a node at 730 goes on from 10, which looks the same.
    m_start = std::fmod(target->getRotation(), 360.0f);
    float delta = std::fmod(m_end - m_start, 360.0f);
    if (delta > 180)
        delta -= 360;
    if (delta < -180)
        delta += 360;
    m_delta = delta;
}

void RotateTo::update(float t)
{
    if (m_target)
        m_target->setRotation(m_start + m_delta * t);
}

RotateBy* RotateBy::create(float duration, float degrees)
{
    auto* action = new RotateBy();
    action->m_delta = degrees;
    return finish(action, duration);
}

RotateBy* RotateBy::clone() const
{
    return create(m_duration, m_delta);
}

RotateBy* RotateBy::reverse() const
{
    return create(m_duration, -m_delta);
}

// Unlike RotateTo, neither start nor delta is reduced, so a turn by 720 makes two full rounds.
void RotateBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
}

void RotateBy::update(float t)
{
    if (m_target)
        m_target->setRotation(m_start + m_delta * t);
}

// --- fades ---

FadeTo* FadeTo::create(float duration, uint8_t opacity)
{
    auto* action = new FadeTo();
    action->m_end = opacity;
    return finish(action, duration);
}

FadeTo* FadeTo::clone() const
{
    return create(m_duration, m_end);
}

FadeTo* FadeTo::reverse() const
{
    Action::reverse();
    return nullptr;
}

void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_start = target->getOpacity();
}

void FadeTo::update(float t)
{
    if (m_target)
        m_target->setOpacity(lerpByte(m_start, m_end, t));
}

// Sets just the end. The fade begins at the opacity the node has when it starts, so an opaque node
// shows no change.
FadeIn* FadeIn::create(float duration)
{
    auto* action = new FadeIn();
    action->m_end = 255;
    return finish(action, duration);
}

FadeIn* FadeIn::clone() const
{
    return create(m_duration);
}

FadeTo* FadeIn::reverse() const
{
    return FadeOut::create(m_duration);
}

FadeOut* FadeOut::create(float duration)
{
    auto* action = new FadeOut();
    action->m_end = 0;
    return finish(action, duration);
}

FadeOut* FadeOut::clone() const
{
    return create(m_duration);
}

FadeTo* FadeOut::reverse() const
{
    return FadeIn::create(m_duration);
}

// --- tints ---

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue)
{
    auto* action = new TintTo();
    action->m_end = Color3B(red, green, blue);
    return finish(action, duration);
}

TintTo* TintTo::clone() const
{
    return create(m_duration, m_end.r, m_end.g, m_end.b);
}

TintTo* TintTo::reverse() const
{
    Action::reverse();
    return nullptr;
}

void TintTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_start = target->getColor();
}

void TintTo::update(float t)
{
    if (!m_target)
        return;
    m_target->setColor(Color3B(lerpByte(m_start.r, m_end.r, t), lerpByte(m_start.g, m_end.g, t),
                               lerpByte(m_start.b, m_end.b, t)));
}

TintBy* TintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue)
{
    auto* action = new TintBy();
    action->m_deltaR = deltaRed;
    action->m_deltaG = deltaGreen;
    action->m_deltaB = deltaBlue;
    return finish(action, duration);
}

TintBy* TintBy::clone() const
{
    return create(m_duration, m_deltaR, m_deltaG, m_deltaB);
}

TintBy* TintBy::reverse() const
{
    // Negating an int16_t gives an int, hence the casts back.
    return create(m_duration, static_cast<int16_t>(-m_deltaR), static_cast<int16_t>(-m_deltaG),
                  static_cast<int16_t>(-m_deltaB));
}

void TintBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_start = target->getColor();
}

// Computed from the stored start each time, so clipping in one update does not affect the next. A
// channel at 200 with delta 100 is 250 at t = 0.5 and is held to 255 at t = 1.
void TintBy::update(float t)
{
    if (!m_target)
        return;
    m_target->setColor(Color3B(addByte(m_start.r, m_deltaR * t), addByte(m_start.g, m_deltaG * t),
                               addByte(m_start.b, m_deltaB * t)));
}

// --- Blink ---

Blink* Blink::create(float duration, int times)
{
    auto* action = new Blink();
    // update divides by this, so it has to be at least 1.
    action->m_times = std::max(1, times);
    return finish(action, duration);
}

Blink* Blink::clone() const
{
    return create(m_duration, m_times);
}

Blink* Blink::reverse() const
{
    return clone();
}

void Blink::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_originalVisible = target->isVisible();
}

// Each blink is hidden in its first half and visible in its second. With 2 times a slice is 0.5: t
// = 0.1 hides the node, t = 0.3 shows it, t = 0.6 hides it again.
void Blink::update(float t)
{
    // Once done the visibility is left alone, as t = 1 can fall on the start of a slice and hide
    // the node; stop sets the final state.
    if (!m_target || isDone())
        return;
    const float slice = 1.0f / m_times;
    const float within = std::fmod(t, slice);
    m_target->setVisible(within > slice / 2);
}

// Puts back the visibility found at the start, whatever phase the blink was in. This comes before
// the base stop, while the target is still at hand.
void Blink::stop()
{
    if (m_target)
        m_target->setVisible(m_originalVisible);
    ActionInterval::stop();
}

// --- DelayTime ---

DelayTime* DelayTime::create(float duration)
{
    return finish(new DelayTime(), duration);
}

DelayTime* DelayTime::clone() const
{
    return create(m_duration);
}

DelayTime* DelayTime::reverse() const
{
    return clone();
}

// Nothing to change: the duration alone makes an enclosing Sequence wait.
void DelayTime::update(float /*t*/)
{
}

// --- OrbitFlip ---

OrbitFlip* OrbitFlip::create(float duration, float angleZ, float deltaAngleZ)
{
    auto* action = new OrbitFlip();
    action->m_angleZ = angleZ;
    action->m_deltaAngleZ = deltaAngleZ;
    return finish(action, duration);
}

OrbitFlip* OrbitFlip::clone() const
{
    return create(m_duration, m_angleZ, m_deltaAngleZ);
}

// Starts at the angle where the forward run ends: 0 with delta 180 becomes 180 with delta -180.
OrbitFlip* OrbitFlip::reverse() const
{
    return create(m_duration, m_angleZ + m_deltaAngleZ, -m_deltaAngleZ);
}

// The cosine of the angle serves as a horizontal factor, as if the node turned about its vertical
// axis: 1 at 0 degrees, 0 at 90 (edge on), -1 at 180 (mirrored).
void OrbitFlip::update(float t)
{
    if (!m_target)
        return;
    const double degrees = m_angleZ + m_deltaAngleZ * t;
    float factor = static_cast<float>(std::cos(degrees * M_PI / 180.0));
    // The cosine of 90 degrees comes out as a tiny non-zero number; this makes it an exact 0.
    if (std::fabs(factor) < 1e-6f)
        factor = 0;
    m_target->setTurnScaleX(factor);
}

} // namespace engine
