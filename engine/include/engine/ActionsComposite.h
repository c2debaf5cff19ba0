// Actions made of actions: one after another (Sequence), together (Spawn), a number of times
// (Repeat), without end (RepeatForever), and at another speed (Speed).
//
// A composite owns (retains) its parts and runs them on its own target; a part must not also run on
// its own. Null parts given to create are skipped; an empty list gives a zero-length action.
// Frame-loop only.
#pragma once

#include "engine/Action.h"
#include "engine/RefPtr.h"

#include <vector>

namespace engine {

class Sequence : public ActionInterval {
public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    // Sequence::create(a, b, c) or the same with a trailing nullptr.
    template <typename... Rest>
    static Sequence* create(FiniteTimeAction* first, Rest... rest)
    {
        return create(std::vector<FiniteTimeAction*>{first, static_cast<FiniteTimeAction*>(rest)...});
    }
    Sequence* clone() const override;
    // The parts reversed, in reverse order.
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    ~Sequence() override;

private:
    // A part and its end time within the sequence, side by side: the frame reads both.
    struct Part {
        RefPtr<FiniteTimeAction> action;
        float end = 0;
    };

    Sequence() = default;

    // m_count parts, cut from the action heap right after the sequence itself, so a running
    // sequence, its parts list and (usually) its parts share a few neighbouring cache lines.
    Part* m_parts = nullptr;
    unsigned m_count = 0;
    int m_current = -1;        // the part started last, -1 before the first
    bool m_currentRunning = false;
};

class Spawn : public ActionInterval {
public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <typename... Rest>
    static Spawn* create(FiniteTimeAction* first, Rest... rest)
    {
        return create(std::vector<FiniteTimeAction*>{first, static_cast<FiniteTimeAction*>(rest)...});
    }
    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Spawn() = default;

    std::vector<RefPtr<FiniteTimeAction>> m_actions;
    std::vector<bool> m_running;
};

// Plays the action `times` times (times 0 does nothing).
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    bool isDone() const override;
    FiniteTimeAction* getInnerAction() const { return m_inner.get(); }

private:
    Repeat() = default;

    RefPtr<FiniteTimeAction> m_inner;
    unsigned m_times = 1;
    unsigned m_completed = 0;
    bool m_innerRunning = false;
};

// Restarts the action each time it ends, carrying the overshoot into the next round. Never done;
// it ends only when stopped or removed.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    ActionInterval* getInnerAction() const { return m_inner.get(); }

private:
    RepeatForever() = default;

    RefPtr<ActionInterval> m_inner;
};

// Runs the action `speed` times as fast (0 halts it).
class Speed : public Action {
public:
    static Speed* create(ActionInterval* action, float speed);
    Speed* clone() const override;
    Speed* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;
    float getSpeed() const { return m_speed; }
    void setSpeed(float speed) { m_speed = speed; }

private:
    Speed() = default;

    RefPtr<ActionInterval> m_inner;
    float m_speed = 1;
};

} // namespace engine
