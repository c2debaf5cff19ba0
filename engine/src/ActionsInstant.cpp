/*
 * Actions that do their work in a single update: they show, hide, toggle, remove or place a node,
 * or call a function. update ignores the progress it is given and acts anew on each call, so
 * whatever runs the action should call it once per run. reverse gives the opposite action, the
 * same one again, or null where the effect cannot be undone.
 */
#include "engine/ActionsInstant.h"

#include "engine/Node.h"

namespace engine {

namespace {

template <typename T>
T* finish(T* action)
{
    action->autorelease();
    return action;
}

} // namespace

Show* Show::create()
{
    return finish(new Show());
}

Show* Show::clone() const
{
    return create();
}

ActionInstant* Show::reverse() const
{
    return Hide::create();
}

void Show::update(float /*t*/)
{
    if (m_target)
        m_target->setVisible(true);
}

Hide* Hide::create()
{
    return finish(new Hide());
}

Hide* Hide::clone() const
{
    return create();
}

ActionInstant* Hide::reverse() const
{
    return Show::create();
}

void Hide::update(float /*t*/)
{
    if (m_target)
        m_target->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create()
{
    return finish(new ToggleVisibility());
}

ToggleVisibility* ToggleVisibility::clone() const
{
    return create();
}

ToggleVisibility* ToggleVisibility::reverse() const
{
    return create();
}

// Two updates in one run would cancel each other out.
void ToggleVisibility::update(float /*t*/)
{
    if (m_target)
        m_target->setVisible(!m_target->isVisible());
}

RemoveSelf* RemoveSelf::create(bool cleanup)
{
    auto* action = new RemoveSelf();
    action->m_cleanup = cleanup;
    return finish(action);
}

RemoveSelf* RemoveSelf::clone() const
{
    return create(m_cleanup);
}

// A removal has no opposite here; the null makes the reverse of a Sequence or Spawn holding this
// action null too.
RemoveSelf* RemoveSelf::reverse() const
{
    Action::reverse();
    return nullptr;
}

void RemoveSelf::update(float /*t*/)
{
    if (m_target)
        m_target->removeFromParentAndCleanup(m_cleanup);
}

Place* Place::create(const Vec2& position)
{
    auto* action = new Place();
    action->m_position = position;
    return finish(action);
}

Place* Place::clone() const
{
    return create(m_position);
}

// The position the node had before is not recorded, so there is nothing to go back to.
Place* Place::reverse() const
{
    Action::reverse();
    return nullptr;
}

void Place::update(float /*t*/)
{
    if (m_target)
        m_target->setPosition(m_position);
}

CallFunc* CallFunc::create(std::function<void()> function)
{
    auto* action = new CallFunc();
    action->m_function = std::move(function);
    return finish(action);
}

// create takes just the function, so m_keepAlive has to be carried over by hand.
CallFunc* CallFunc::clone() const
{
    CallFunc* copy = create(m_function);
    copy->m_keepAlive = m_keepAlive;
    return copy;
}

CallFunc* CallFunc::reverse() const
{
    return clone();
}

void CallFunc::update(float /*t*/)
{
    if (m_function) {
        // The call may stop this action (and release it); keep the function alive meanwhile.
        RefPtr<Ref> self(this);
        // Calling a local copy keeps the function object whole even if m_function is changed
        // during the call.
        const std::function<void()> function = m_function;
        function();
    }
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function)
{
    auto* action = new CallFuncN();
    action->m_function = std::move(function);
    return finish(action);
}

CallFuncN* CallFuncN::clone() const
{
    CallFuncN* copy = create(m_function);
    copy->m_keepAlive = m_keepAlive;
    return copy;
}

CallFuncN* CallFuncN::reverse() const
{
    return clone();
}

void CallFuncN::update(float /*t*/)
{
    if (m_function) {
        RefPtr<Ref> self(this);
        const std::function<void(Node*)> function = m_function;
        // The target is read at the moment of the call and passed on as it is, null included.
        function(m_target);
    }
}

} // namespace engine
