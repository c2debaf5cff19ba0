// The base classes of actions: something that changes a node over time. An action is started on a
// target (Node::runAction), stepped by the ActionManager every frame, and stopped when done or
// removed. Timing: a running action's elapsed time grows by each frame's dt from the first frame
// after it was started, so a 1 s action started now is finished after exactly 1 s of frames.
//
// An action runs on one target at a time; to run the same motion on several nodes, clone it.
// `clone` and `reverse` return new auto-released actions that are not started. The target is not
// retained by the action (the action manager keeps it alive while it steps). Frame-loop only.
#pragma once

#include "engine/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // Actions are cut from their own slab heap, so a target's chain of actions lies together.
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);

    virtual Action* clone() const = 0;
    // The action that undoes this one; null (with a log line) for actions that have none.
    virtual Action* reverse() const;

    virtual void startWithTarget(Node* target);
    // Called when the action ends or is removed; the target is forgotten.
    virtual void stop();
    virtual bool isDone() const { return true; }
    // Advances by dt seconds.
    virtual void step(float dt);
    // Applies progress t, 0 at the start and 1 at the end (eased actions may overshoot).
    virtual void update(float t);

    Node* getTarget() const { return m_target; } // not owned
    void setTarget(Node* target) { m_target = target; }
    // The node the action was started on, kept after stop.
    Node* getOriginalTarget() const { return m_originalTarget; } // not owned
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    Action() = default;

    // Raw storage from the actions' heap, for what an action owns beside itself (a sequence's list
    // of parts), so it lies next to the action. `bytes` must match between the two calls.
    static void* allocateStorage(size_t bytes);
    static void freeStorage(void* block, size_t bytes);

    int m_tag = kInvalidTag; // first: it fills the tail padding of Ref, keeping every action 8 bytes smaller
    Node* m_target = nullptr;         // not owned
    Node* m_originalTarget = nullptr; // not owned
};

// An action with a length in seconds.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_duration; }
    void setDuration(float duration) { m_duration = duration < 0 ? 0 : duration; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override;

protected:
    float m_duration = 0;
};

// An action spread over its duration: step turns elapsed time into progress for update().
class ActionInterval : public FiniteTimeAction {
public:
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override;

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return m_elapsed >= m_duration; }
    float getElapsed() const { return m_elapsed; }

protected:
    bool initWithDuration(float duration);

    float m_elapsed = 0;
};

// An action that happens at once: its whole effect is update(1).
class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override;
    void step(float dt) override;
    bool isDone() const override { return true; }
};

} // namespace engine
