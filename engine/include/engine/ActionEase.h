// Easings: an action that runs another one with its progress reshaped by a curve f(t), f(0) = 0 and
// f(1) = 1 (elastic and back curves overshoot on the way). The curves, with t in 0..1:
//   In/Out/InOut (rate r)  t^r, 1 - (1 - t)^r, and the two halves joined
//   Exponential            In: 2^(10(t - 1)); Out: 1 - 2^(-10t); exact 0 and 1 at the ends
//   Sine                   In: 1 - cos(t pi/2); Out: sin(t pi/2); InOut: (1 - cos(t pi)) / 2
//   Elastic (period p=0.3) In: -2^(10(t-1)) sin((t - 1 - p/4) 2pi/p); Out: 2^(-10t) sin((t - p/4) 2pi/p) + 1
//   Bounce                 Out: the usual four falling arcs (7.5625 t^2 ...); In: 1 - Out(1 - t)
//   Back (overshoot 1.70158) In: t^2 ((s + 1) t - s); Out: (t-1)^2 ((s + 1)(t-1) + s) + 1
// The reverse of an eased action is the mirrored easing of the reversed action (In <-> Out).
// Frame-loop only.
#pragma once

#include "engine/Action.h"
#include "engine/RefPtr.h"

namespace engine {

enum class EaseCurve {
    In, Out, InOut,
    ExponentialIn, ExponentialOut, ExponentialInOut,
    SineIn, SineOut, SineInOut,
    ElasticIn, ElasticOut, ElasticInOut,
    BounceIn, BounceOut, BounceInOut,
    BackIn, BackOut, BackInOut,
};

// The curve's value at t; `parameter` is the rate (In/Out/InOut) or the period (Elastic).
float easeValue(EaseCurve curve, float t, float parameter = 0);

class ActionEase : public ActionInterval {
public:
    static ActionEase* create(ActionInterval* action, EaseCurve curve, float parameter = 0);
    ActionEase* clone() const override;
    ActionEase* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return m_inner.get(); }
    EaseCurve getCurve() const { return m_curve; }

protected:
    ActionEase() = default;
    bool initWithAction(ActionInterval* action, EaseCurve curve, float parameter);

    RefPtr<ActionInterval> m_inner;
    EaseCurve m_curve = EaseCurve::In;
    float m_parameter = 0;
};

// Named easings: EaseSineIn::create(action), EaseElasticIn::create(action, 0.3f), ...
template <EaseCurve Curve>
class Ease : public ActionEase {
public:
    static ActionEase* create(ActionInterval* action) { return ActionEase::create(action, Curve, 0); }
    static ActionEase* create(ActionInterval* action, float parameter)
    {
        return ActionEase::create(action, Curve, parameter);
    }
};

using EaseIn = Ease<EaseCurve::In>;
using EaseOut = Ease<EaseCurve::Out>;
using EaseInOut = Ease<EaseCurve::InOut>;
using EaseExponentialIn = Ease<EaseCurve::ExponentialIn>;
using EaseExponentialOut = Ease<EaseCurve::ExponentialOut>;
using EaseExponentialInOut = Ease<EaseCurve::ExponentialInOut>;
using EaseSineIn = Ease<EaseCurve::SineIn>;
using EaseSineOut = Ease<EaseCurve::SineOut>;
using EaseSineInOut = Ease<EaseCurve::SineInOut>;
using EaseElasticIn = Ease<EaseCurve::ElasticIn>;
using EaseElasticOut = Ease<EaseCurve::ElasticOut>;
using EaseElasticInOut = Ease<EaseCurve::ElasticInOut>;
using EaseBounceIn = Ease<EaseCurve::BounceIn>;
using EaseBounceOut = Ease<EaseCurve::BounceOut>;
using EaseBounceInOut = Ease<EaseCurve::BounceInOut>;
using EaseBackIn = Ease<EaseCurve::BackIn>;
using EaseBackOut = Ease<EaseCurve::BackOut>;
using EaseBackInOut = Ease<EaseCurve::BackInOut>;

} // namespace engine
