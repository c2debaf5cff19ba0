// Actions that act at once: show, hide, toggle visibility, remove the node, place it, and calls.
//
// CallFunc keeps what it calls: a std::function, or a target object and a member function, in which
// case the target is retained by the action until the action goes (so a target cannot vanish before
// its call comes). CallFuncN passes the node the action runs on. Frame-loop only.
#pragma once

#include "engine/Action.h"
#include "engine/Ref.h"
#include "engine/RefPtr.h"
#include "engine/Types.h"

#include <functional>
#include <type_traits>

namespace engine {

class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
    ActionInstant* reverse() const override; // a Hide
    void update(float t) override;

private:
    Show() = default;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
    ActionInstant* reverse() const override; // a Show
    void update(float t) override;

private:
    Hide() = default;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    ToggleVisibility* clone() const override;
    ToggleVisibility* reverse() const override; // itself again
    void update(float t) override;

private:
    ToggleVisibility() = default;
};

// Takes the node out of its parent (with cleanup by default, which also ends this action).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override; // none
    void update(float t) override;

private:
    RemoveSelf() = default;
    bool m_cleanup = true;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    Place* clone() const override;
    Place* reverse() const override; // none
    void update(float t) override;

private:
    Place() = default;
    Vec2 m_position;
};

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    // Calls (target->*method)(); the target is retained by the action.
    template <typename T>
    static CallFunc* create(T* target, void (T::*method)())
    {
        static_assert(std::is_base_of<Ref, T>::value, "the target of a member call is an engine object");
        CallFunc* action = create([target, method] { (target->*method)(); });
        if (action)
            action->m_keepAlive = target;
        return action;
    }
    CallFunc* clone() const override;
    CallFunc* reverse() const override; // the same call
    void update(float t) override;

protected:
    CallFunc() = default;
    std::function<void()> m_function;
    RefPtr<Ref> m_keepAlive;
};

class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> function);
    // Calls (target->*method)(node); the target is retained by the action.
    template <typename T, typename N>
    static CallFuncN* create(T* target, void (T::*method)(N*))
    {
        static_assert(std::is_base_of<Ref, T>::value, "the target of a member call is an engine object");
        CallFuncN* action = create([target, method](Node* node) { (target->*method)(static_cast<N*>(node)); });
        if (action)
            action->m_keepAlive = target;
        return action;
    }
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override; // the same call
    void update(float t) override;

private:
    CallFuncN() = default;
    std::function<void(Node*)> m_function;
    RefPtr<Ref> m_keepAlive;
};

} // namespace engine
