/*
 * Gives actions their pooled storage and the default behaviour that concrete actions build on. An
 * interval action adds up the time passed to step, turns it into a progress from 0 to 1 and hands
 * that to update; an instant action passes 1 at once. The reverse defaults log a warning and
 * return null, so callers must check the result.
 */
#include "engine/Action.h"

#include "engine/Log.h"
#include "SlabPool.h"

#include <algorithm>
#include <cfloat>

namespace engine {

namespace {

SlabPool& actionPool()
{
    static SlabPool* pool = new SlabPool(); // never destroyed: actions may die during static destruction
    return *pool;
}

} // namespace

void* Action::operator new(size_t size)
{
    return actionPool().allocate(size);
}

void Action::operator delete(void* block, size_t size)
{
    actionPool().deallocate(block, size);
}

void* Action::allocateStorage(size_t bytes)
{
    return actionPool().allocate(bytes);
}

void Action::freeStorage(void* block, size_t bytes)
{
    actionPool().deallocate(block, bytes);
}

Action* Action::reverse() const
{
    logWarning("Action: this action has no reverse");
    return nullptr;
}

void Action::startWithTarget(Node* target)
{
    m_target = target;
    m_originalTarget = target;
}

// The original target stays set, since ActionManager::removeAction looks the action up by it.
void Action::stop()
{
    m_target = nullptr;
}

void Action::step(float /*dt*/)
{
}

void Action::update(float /*t*/)
{
}

FiniteTimeAction* FiniteTimeAction::reverse() const
{
    Action::reverse();
    return nullptr;
}

bool ActionInterval::initWithDuration(float duration)
{
    setDuration(duration);
    m_elapsed = 0;
    return true;
}

ActionInterval* ActionInterval::reverse() const
{
    Action::reverse();
    return nullptr;
}

void ActionInterval::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    m_elapsed = 0;
}

void ActionInterval::step(float dt)
{
    m_elapsed += dt;
    // The floor keeps a zero duration from dividing by zero: any real dt then clamps to 1 in the
    // first step.
    const float t = m_elapsed / std::max(m_duration, FLT_EPSILON);
    update(std::min(1.0f, std::max(0.0f, t)));
}

ActionInstant* ActionInstant::reverse() const
{
    Action::reverse();
    return nullptr;
}

void ActionInstant::step(float /*dt*/)
{
    update(1);
}

} // namespace engine
