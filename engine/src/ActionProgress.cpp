/*
 * Moves a node's percentage evenly from one value to another over a duration. Starting looks up
 * the node's PercentageTarget side, and each update writes to it; ProgressTo shares that path and
 * differs in taking its starting value from the node.
 */
#include "engine/ActionProgress.h"

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/PercentageTarget.h"

namespace engine {

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage)
{
    auto* action = new ProgressFromTo();
    action->setDuration(duration);
    action->m_from = fromPercentage;
    action->m_to = toPercentage;
    action->autorelease();
    return action;
}

ProgressFromTo* ProgressFromTo::clone() const
{
    return create(m_duration, m_from, m_to);
}

ProgressFromTo* ProgressFromTo::reverse() const
{
    return create(m_duration, m_to, m_from);
}

void ProgressFromTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_progress = dynamic_cast<PercentageTarget*>(target);
    if (!m_progress)
        logWarning("ProgressFromTo: the node (tag %d) has no percentage; nothing to do", target->getTag());
}

void ProgressFromTo::update(float t)
{
    // From 20 to 80, t = 0.25 sets 35. An ease that overshoots carries the value past either end.
    if (m_target && m_progress)
        m_progress->setPercentage(m_from + (m_to - m_from) * t);
}

ProgressTo* ProgressTo::create(float duration, float percentage)
{
    auto* action = new ProgressTo();
    action->setDuration(duration);
    action->m_to = percentage;
    action->autorelease();
    return action;
}

ProgressTo* ProgressTo::clone() const
{
    return create(m_duration, m_to);
}

ProgressTo* ProgressTo::reverse() const
{
    // The starting percentage is read from the node at start, so no fixed way back is known here.
    Action::reverse();
    return nullptr;
}

void ProgressTo::startWithTarget(Node* target)
{
    ProgressFromTo::startWithTarget(target);
    // Must follow the base call, which sets m_progress.
    if (m_progress)
        m_from = m_progress->getPercentage();
}

} // namespace engine
