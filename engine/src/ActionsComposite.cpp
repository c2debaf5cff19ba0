/*
 * Builds actions out of other actions: parts run one after another, side by side, a set number of
 * times, without end, or at another rate. Sequence, Spawn and Repeat turn the progress t given to
 * update into progress for their parts, while RepeatForever and Speed pass time on through step.
 * The first three also record what is running, so that stop reaches just that. A part's update may
 * stop or restart the composite that called it, so this state is read again after such calls.
 * clone and reverse build new composites through create.
 */
#include "engine/ActionsComposite.h"

#include "engine/Log.h"

#include <algorithm>
#include <cfloat>
#include <new>

namespace engine {

namespace {

// Nulls are dropped, so the result can be shorter than the input, or empty.
std::vector<RefPtr<FiniteTimeAction>> keepParts(const std::vector<FiniteTimeAction*>& actions)
{
    std::vector<RefPtr<FiniteTimeAction>> parts;
    for (FiniteTimeAction* action : actions) {
        if (action)
            parts.emplace_back(action);
    }
    return parts;
}

std::vector<FiniteTimeAction*> cloneParts(const std::vector<RefPtr<FiniteTimeAction>>& parts)
{
    std::vector<FiniteTimeAction*> copies;
    for (const auto& part : parts)
        copies.push_back(part->clone());
    return copies;
}

// Replaces each part by its reverse, in the order given. False, with a warning naming the
// composite, when a part has none: then the composite has none either.
bool reverseEach(std::vector<FiniteTimeAction*>& parts, const char* composite)
{
    // The list is changed in place, so after a failure it holds a mix of reversed and untouched
    // parts and must not be used.
    for (FiniteTimeAction*& part : parts) {
        part = part->reverse();
        if (!part) {
            logWarning("%s: a part has no reverse, so the whole has none", composite);
            return false;
        }
    }
    return true;
}

} // namespace

// --- Sequence ---

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions)
{
    auto* sequence = new Sequence();
    // Nulls are left out both here and in the loop below, so the block has room for exactly the
    // m_count parts built in it.
    const size_t count = static_cast<size_t>(
        std::count_if(actions.begin(), actions.end(), [](const FiniteTimeAction* a) { return a != nullptr; }));
    if (count > 0)
        sequence->m_parts = static_cast<Part*>(allocateStorage(count * sizeof(Part)));
    // Running total of the durations: parts of 1 and 2 seconds get the ends 1 and 3, and the last
    // total is the duration of the whole.
    float end = 0;
    for (FiniteTimeAction* action : actions) {
        if (!action)
            continue;
        end += action->getDuration();
        new (&sequence->m_parts[sequence->m_count++]) Part{RefPtr<FiniteTimeAction>(action), end};
    }
    sequence->setDuration(end);
    sequence->autorelease();
    return sequence;
}

// The parts were built by placement new in raw storage, so their destructors are called by hand
// before the block goes back with the size it was asked for. A sequence without parts has no
// block.
Sequence::~Sequence()
{
    for (size_t i = 0; i < m_count; ++i)
        m_parts[i].~Part();
    if (m_parts)
        freeStorage(m_parts, m_count * sizeof(Part));
}

Sequence* Sequence::clone() const
{
    std::vector<FiniteTimeAction*> copies;
    for (size_t i = 0; i < m_count; ++i)
        copies.push_back(m_parts[i].action->clone());
    return create(copies);
}

// Both the order and the parts are turned round: A then B becomes reversed B, then reversed A.
Sequence* Sequence::reverse() const
{
    std::vector<FiniteTimeAction*> backwards;
    for (size_t i = m_count; i-- > 0;)
        backwards.push_back(m_parts[i].action.get());
    return reverseEach(backwards, "Sequence") ? create(backwards) : nullptr;
}

void Sequence::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // -1 means that no part has begun; part 0 is started by the first update, not here.
    m_current = -1;
    m_currentRunning = false;
}

// Finished parts were stopped in update and later ones were never started, so just the running one
// is left to stop. Clearing the flag also tells an update still on the call stack to leave.
void Sequence::stop()
{
    if (m_currentRunning && m_current >= 0)
        m_parts[static_cast<size_t>(m_current)].action->stop();
    m_currentRunning = false;
    ActionInterval::stop();
}

// One call can pass several parts. With parts of 1 and 2 seconds, t = 0.5 gives now = 1.5: the
// first gets update(1) and stop, then the second starts and gets (1.5 - 1) / 2 = 0.25.
void Sequence::update(float t)
{
    const float now = t * m_duration;
    const int count = static_cast<int>(m_count);
    // Finish every part whose end has passed, start the next, and set the one we are in.
    while (m_target) {
        if (!m_currentRunning) {
            if (m_current + 1 >= count)
                return; // all parts done
            ++m_current;
            m_currentRunning = true;
            m_parts[static_cast<size_t>(m_current)].action->startWithTarget(m_target);
        }
        const size_t index = static_cast<size_t>(m_current);
        FiniteTimeAction& part = *m_parts[index].action;
        const float end = m_parts[index].end;
        const float start = end - part.getDuration();
        if (now >= end) {
            part.update(1);
            if (!m_currentRunning || static_cast<size_t>(m_current) != index)
                return; // the part's call restarted or stopped us
            part.stop();
            m_currentRunning = false;
            continue;
        }
        // The lower bound keeps the division defined for a part without duration.
        part.update((now - start) / std::max(part.getDuration(), FLT_EPSILON));
        return;
    }
}

// --- Spawn ---

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions)
{
    auto* spawn = new Spawn();
    spawn->m_actions = keepParts(actions);
    // The longest part sets the duration; without parts it stays 0.
    float longest = 0;
    for (const auto& part : spawn->m_actions)
        longest = std::max(longest, part->getDuration());
    spawn->setDuration(longest);
    spawn->autorelease();
    return spawn;
}

Spawn* Spawn::clone() const
{
    return create(cloneParts(m_actions));
}

Spawn* Spawn::reverse() const
{
    std::vector<FiniteTimeAction*> parts;
    for (const auto& part : m_actions)
        parts.push_back(part.get());
    return reverseEach(parts, "Spawn") ? create(parts) : nullptr;
}

void Spawn::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_running.assign(m_actions.size(), true);
    for (auto& part : m_actions)
        part->startWithTarget(target);
}

// Parts that ended early were already stopped in update and are passed over. The size test covers
// a stop before the first start, when m_running may still be empty.
void Spawn::stop()
{
    for (size_t i = 0; i < m_actions.size(); ++i) {
        if (i < m_running.size() && m_running[i])
            m_actions[i]->stop();
    }
    m_running.assign(m_actions.size(), false);
    ActionInterval::stop();
}

void Spawn::update(float t)
{
    const float now = t * m_duration;
    for (size_t i = 0; i < m_actions.size() && m_target; ++i) {
        if (!m_running[i])
            continue;
        FiniteTimeAction& part = *m_actions[i];
        const float local = part.getDuration() > 0 ? std::min(1.0f, now / part.getDuration()) : 1.0f;
        part.update(local);
        // The flag is read again because the update may have stopped the whole spawn, and this
        // part with it.
        if (local >= 1 && m_running[i]) {
            part.stop();
            m_running[i] = false;
        }
    }
}

// --- Repeat ---

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times)
{
    if (!action) {
        logError("Repeat: no action to repeat");
        return nullptr;
    }
    auto* repeat = new Repeat();
    repeat->m_inner = action;
    repeat->m_times = times;
    repeat->setDuration(action->getDuration() * static_cast<float>(times));
    repeat->autorelease();
    return repeat;
}

Repeat* Repeat::clone() const
{
    return create(m_inner->clone(), m_times);
}

Repeat* Repeat::reverse() const
{
    FiniteTimeAction* back = m_inner->reverse();
    return back ? create(back, m_times) : nullptr;
}

void Repeat::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_completed = 0;
    // With 0 times the inner action is never started, and isDone holds at once.
    m_innerRunning = m_times > 0;
    if (m_innerRunning)
        m_inner->startWithTarget(target);
}

void Repeat::stop()
{
    if (m_innerRunning)
        m_inner->stop();
    m_innerRunning = false;
    ActionInterval::stop();
}

// A long step can close several rounds in one call. With 3 times and t = 0.9, rounds is 2.7: two
// rounds are finished, each followed by a restart, and the third gets 0.7.
void Repeat::update(float t)
{
    // Progress counted in rounds: 2.5 means two rounds done and half of the third.
    const double rounds = static_cast<double>(t) * m_times;
    while (m_target && m_innerRunning && m_completed < m_times &&
           (rounds >= m_completed + 1 || (t >= 1 && m_completed + 1 == m_times))) {
        m_inner->update(1);
        // The inner update may have stopped this action; going on would stop the inner one twice
        // and start it again.
        if (!m_innerRunning)
            return;
        m_inner->stop();
        ++m_completed;
        m_innerRunning = m_completed < m_times;
        if (m_innerRunning)
            m_inner->startWithTarget(m_target);
    }
    if (m_target && m_innerRunning)
        m_inner->update(static_cast<float>(rounds - m_completed));
}

bool Repeat::isDone() const
{
    return m_completed >= m_times || ActionInterval::isDone();
}

// --- RepeatForever ---

RepeatForever* RepeatForever::create(ActionInterval* action)
{
    if (!action) {
        logError("RepeatForever: no action to repeat");
        return nullptr;
    }
    auto* repeat = new RepeatForever();
    repeat->m_inner = action;
    repeat->autorelease();
    return repeat;
}

RepeatForever* RepeatForever::clone() const
{
    return create(m_inner->clone());
}

RepeatForever* RepeatForever::reverse() const
{
    ActionInterval* back = m_inner->reverse();
    return back ? create(back) : nullptr;
}

void RepeatForever::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void RepeatForever::stop()
{
    m_inner->stop();
    ActionInterval::stop();
}

// Works on time, not progress, as an endless run has no end to measure against. With an inner
// duration of 1 and 1.25 elapsed, the new round begins 0.25 in, so the rhythm does not drift.
void RepeatForever::step(float dt)
{
    if (!m_target)
        return;
    m_inner->step(dt);
    if (!m_target || !m_inner->isDone())
        return;
    // One restart per frame: the overshoot goes into the new round.
    const float overshoot = std::max(0.0f, m_inner->getElapsed() - m_inner->getDuration());
    m_inner->stop();
    m_inner->startWithTarget(m_target);
    if (overshoot > 0)
        m_inner->step(overshoot);
}

// --- Speed ---

Speed* Speed::create(ActionInterval* action, float speed)
{
    if (!action) {
        logError("Speed: no action");
        return nullptr;
    }
    auto* wrapper = new Speed();
    wrapper->m_inner = action;
    wrapper->m_speed = speed;
    wrapper->autorelease();
    return wrapper;
}

Speed* Speed::clone() const
{
    return create(m_inner->clone(), m_speed);
}

Speed* Speed::reverse() const
{
    ActionInterval* back = m_inner->reverse();
    return back ? create(back, m_speed) : nullptr;
}

// Calls Action directly: a Speed keeps no progress of its own and is done when the inner action
// is.
void Speed::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void Speed::stop()
{
    m_inner->stop();
    Action::stop();
}

// At speed 2 a step of 0.1 moves the inner action on by 0.2; at speed 0 it stands still.
void Speed::step(float dt)
{
    if (m_target)
        m_inner->step(dt * m_speed);
}

bool Speed::isDone() const
{
    return m_inner->isDone();
}

} // namespace engine
