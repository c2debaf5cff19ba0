/*
 * Changes the pace of another action without touching what that action does. The ease runs as an
 * interval of the same duration; on each update it bends its own progress through easeValue and
 * passes the result to the inner action, which is started and stopped along with it. Reversing
 * swaps the curve for its mirror and reverses the inner action too.
 */
#include "engine/ActionEase.h"

#include "engine/Log.h"

#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBackOvershoot = 1.70158f;
constexpr float kDefaultPeriod = 0.3f;
constexpr float kDefaultRate = 2.0f;

// Four pieces of one parabola, shifted so that neighbours meet at 1 and the last ends there. For t
// = 0.5 the second piece applies: t becomes about -0.045, giving 0.0156 + 0.75 = 0.766.
float bounceOut(float t)
{
    if (t < 1 / 2.75f)
        return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float elasticIn(float t, float period)
{
    // The ends are pinned because the formula leaves a small remainder at t = 0, where the power
    // is still 2^-10.
    if (t <= 0 || t >= 1)
        return t <= 0 ? 0 : 1;
    // A quarter period of shift puts the sine at -1 when u = 0, so the curve arrives at 1.
    const float s = period / 4;
    const float u = t - 1;
    return -std::pow(2.0f, 10 * u) * std::sin((u - s) * 2 * kPi / period);
}

float elasticOut(float t, float period)
{
    if (t <= 0 || t >= 1)
        return t <= 0 ? 0 : 1;
    const float s = period / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / period) + 1;
}

float backIn(float t)
{
    const float s = kBackOvershoot;
    // Dips below 0 before it rises: t = 0.5 gives 0.25 * (1.351 - 1.702), about -0.088.
    return t * t * ((s + 1) * t - s);
}

float backOut(float t)
{
    const float s = kBackOvershoot;
    const float u = t - 1;
    return u * u * ((s + 1) * u + s) + 1;
}

// Joins an In curve and its Out mirror at t = 0.5.
template <typename In, typename Out>
float inOut(float t, In in, Out out)
{
    // Each half runs its curve over the full 0..1 range at half height: t = 0.25 gives in(0.5) /
    // 2, and t = 0.75 gives out(0.5) / 2 + 0.5.
    return t < 0.5f ? in(t * 2) / 2 : out(t * 2 - 1) / 2 + 0.5f;
}

// An In curve played backwards in time is its Out curve, so a reversed ease needs the partner to
// retrace the same motion.
EaseCurve mirrored(EaseCurve curve)
{
    switch (curve) {
    case EaseCurve::In: return EaseCurve::Out;
    case EaseCurve::Out: return EaseCurve::In;
    case EaseCurve::ExponentialIn: return EaseCurve::ExponentialOut;
    case EaseCurve::ExponentialOut: return EaseCurve::ExponentialIn;
    case EaseCurve::SineIn: return EaseCurve::SineOut;
    case EaseCurve::SineOut: return EaseCurve::SineIn;
    case EaseCurve::ElasticIn: return EaseCurve::ElasticOut;
    case EaseCurve::ElasticOut: return EaseCurve::ElasticIn;
    case EaseCurve::BounceIn: return EaseCurve::BounceOut;
    case EaseCurve::BounceOut: return EaseCurve::BounceIn;
    case EaseCurve::BackIn: return EaseCurve::BackOut;
    case EaseCurve::BackOut: return EaseCurve::BackIn;
    default: return curve; // the in-out curves are their own mirror
    }
}

} // namespace

float easeValue(EaseCurve curve, float t, float parameter)
{
    // One parameter serves as the exponent or as the elastic period, depending on the curve; zero
    // or less picks the default, and the other curves ignore it.
    const float rate = parameter > 0 ? parameter : kDefaultRate;
    const float period = parameter > 0 ? parameter : kDefaultPeriod;
    switch (curve) {
    case EaseCurve::In: return std::pow(t, rate);
    case EaseCurve::Out: return 1 - std::pow(1 - t, rate);
    case EaseCurve::InOut:
        return inOut(t, [rate](float u) { return std::pow(u, rate); },
                     [rate](float u) { return 1 - std::pow(1 - u, rate); });
    case EaseCurve::ExponentialIn: return t <= 0 ? 0 : (t >= 1 ? 1 : std::pow(2.0f, 10 * (t - 1)));
    case EaseCurve::ExponentialOut: return t >= 1 ? 1 : (t <= 0 ? 0 : 1 - std::pow(2.0f, -10 * t));
    case EaseCurve::ExponentialInOut:
        if (t <= 0 || t >= 1)
            return t <= 0 ? 0 : 1;
        return t < 0.5f ? std::pow(2.0f, 10 * (2 * t - 1)) / 2 : (2 - std::pow(2.0f, -10 * (2 * t - 1))) / 2;
    case EaseCurve::SineIn: return 1 - std::cos(t * kPi / 2);
    case EaseCurve::SineOut: return std::sin(t * kPi / 2);
    case EaseCurve::SineInOut: return (1 - std::cos(t * kPi)) / 2;
    case EaseCurve::ElasticIn: return elasticIn(t, period);
    case EaseCurve::ElasticOut: return elasticOut(t, period);
    case EaseCurve::ElasticInOut:
        return inOut(t, [period](float u) { return elasticIn(u, period); },
                     [period](float u) { return elasticOut(u, period); });
    // The Out bounce turned about both axes, so the small bounces come first.
    case EaseCurve::BounceIn: return 1 - bounceOut(1 - t);
    case EaseCurve::BounceOut: return bounceOut(t);
    case EaseCurve::BounceInOut:
        return inOut(t, [](float u) { return 1 - bounceOut(1 - u); }, bounceOut);
    case EaseCurve::BackIn: return backIn(t);
    case EaseCurve::BackOut: return backOut(t);
    case EaseCurve::BackInOut: return inOut(t, backIn, backOut);
    }
    // A value outside the listed curves leaves the progress linear.
    return t;
}

ActionEase* ActionEase::create(ActionInterval* action, EaseCurve curve, float parameter)
{
    auto* ease = new ActionEase();
    return finishCreate(ease, ease->initWithAction(action, curve, parameter));
}

bool ActionEase::initWithAction(ActionInterval* action, EaseCurve curve, float parameter)
{
    if (!action) {
        logError("ActionEase: no action to ease");
        return false;
    }
    initWithDuration(action->getDuration());
    m_inner = action;
    m_curve = curve;
    m_parameter = parameter;
    return true;
}

ActionEase* ActionEase::clone() const
{
    // The inner action is cloned as well, so the two eases do not share one running state.
    return create(m_inner->clone(), m_curve, m_parameter);
}

ActionEase* ActionEase::reverse() const
{
    ActionInterval* back = m_inner->reverse();
    // An inner action without a reverse leaves the ease without one.
    return back ? create(back, mirrored(m_curve), m_parameter) : nullptr;
}

void ActionEase::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void ActionEase::stop()
{
    m_inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t)
{
    // The eased value may leave 0..1, so the inner action must cope with it: ElasticOut with
    // period 0.3 gives about 1.35 at t = 0.15.
    if (m_target)
        m_inner->update(easeValue(m_curve, t, m_parameter));
}

} // namespace engine
