// Progress-bar actions: run a PercentageTarget's percentage to a value (from its current one) or
// from one value to another. On a node that is not a PercentageTarget they log once and do nothing.
// Frame-loop only.
#pragma once

#include "engine/Action.h"

namespace engine {

class PercentageTarget;

class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
    ProgressFromTo* clone() const override;
    ProgressFromTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ProgressFromTo() = default;
    float m_from = 0;
    float m_to = 100;
    PercentageTarget* m_progress = nullptr; // the target seen as a percentage; not owned
};

class ProgressTo : public ProgressFromTo {
public:
    static ProgressTo* create(float duration, float percentage);
    ProgressTo* clone() const override;
    ProgressTo* reverse() const override; // none
    void startWithTarget(Node* target) override;

private:
    ProgressTo() = default;
};

} // namespace engine
