/*
 * Runs per-frame updates and keyed timers for targets known only by their address. update() scales
 * the time, runs updates in priority order, then timers target by target, and finally merges
 * updates added meanwhile and sweeps out dead entries. During a tick, removal only marks entries
 * dead, so callbacks can schedule and unschedule while the loops walk the vectors. Entries are
 * held by unique_ptr, so raw pointers to them survive a growing vector; m_targetIndex leads to a
 * target's live entry.
 */
#include "engine/Scheduler.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Slack in seconds, so that rounding in the summed frame times does not put a firing off by a
// frame: 0.9999995 counts as having reached 1.
constexpr double kTolerance = 1e-6;
}

struct Scheduler::Timer {
    std::string key;
    SchedulerCallback callback;
    double interval = 0;
    double delay = 0;
    // Time since the last firing, or since scheduling if there was none, less what was already
    // counted.
    double elapsed = 0;
    // Firings after the first: 2 means three calls in all. kRepeatForever sets no limit.
    unsigned repeat = 0;
    unsigned fired = 0;
    bool waitingForDelay = false;
    bool dead = false;
};

struct Scheduler::UpdateEntry {
    TargetEntry* owner = nullptr;
    int priority = 0;
    SchedulerCallback callback;
    bool dead = false;
};

struct Scheduler::TargetEntry {
    const void* target = nullptr;
    bool paused = false;
    // A dead entry has left m_targetIndex, so scheduling the same target again makes a new entry
    // beside it until the sweep.
    bool dead = false;
    std::vector<std::unique_ptr<Timer>> timers;
    UpdateEntry* update = nullptr; // owned by m_updates / m_addedUpdates
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::TargetEntry* Scheduler::findTarget(const void* target) const
{
    const auto it = m_targetIndex.find(target);
    return it == m_targetIndex.end() ? nullptr : it->second;
}

// The paused flag counts only for a new entry; a target already known keeps its present state.
Scheduler::TargetEntry& Scheduler::targetFor(const void* target, bool paused)
{
    if (TargetEntry* entry = findTarget(target))
        return *entry;
    auto entry = std::make_unique<TargetEntry>();
    entry->target = target;
    entry->paused = paused;
    TargetEntry* raw = entry.get();
    m_targets.push_back(std::move(entry));
    m_targetIndex[target] = raw;
    return *raw;
}

Scheduler::Timer* Scheduler::findTimer(const TargetEntry& entry, const std::string& key) const
{
    for (const auto& timer : entry.timers) {
        if (!timer->dead && timer->key == key)
            return timer.get();
    }
    return nullptr;
}

// A paused entry is kept even when empty, or the pause would be forgotten before something is
// scheduled for the target.
void Scheduler::dropTargetIfEmpty(TargetEntry& entry)
{
    if (entry.dead || entry.paused || entry.update)
        return;
    for (const auto& timer : entry.timers) {
        if (!timer->dead)
            return;
    }
    entry.dead = true;
    m_targetIndex.erase(entry.target);
    noteGarbage();
    if (!m_ticking)
        maybeCollectGarbage();
}

void Scheduler::scheduleUpdate(const void* target, int priority, bool paused, SchedulerCallback callback)
{
    TargetEntry& entry = targetFor(target, paused);
    if (entry.update) {
        // The old entry is retired, not overwritten, because its callback may be the one running
        // now.
        entry.update->dead = true;
        noteGarbage();
    }
    auto update = std::make_unique<UpdateEntry>();
    update->owner = &entry;
    update->priority = priority;
    update->callback = std::move(callback);
    entry.update = update.get();
    // Inserting into m_updates now would shift the entries that runUpdates() is stepping through.
    if (m_ticking) {
        m_addedUpdates.push_back(std::move(update));
        return;
    }
    insertUpdate(std::move(update));
    maybeCollectGarbage();
}

void Scheduler::insertUpdate(std::unique_ptr<UpdateEntry> update)
{
    // Lower priorities run first, and equal ones in the order they were added: a new 0 among 0, 0,
    // 5 goes third.
    const auto at = std::upper_bound(m_updates.begin(), m_updates.end(), update->priority,
                                     [](int p, const std::unique_ptr<UpdateEntry>& e) { return p < e->priority; });
    m_updates.insert(at, std::move(update));
}

void Scheduler::unscheduleUpdate(const void* target)
{
    TargetEntry* entry = findTarget(target);
    if (!entry || !entry->update)
        return;
    entry->update->dead = true;
    entry->update = nullptr;
    noteGarbage();
    // This may sweep and free the entry outside a tick, so it is not used afterwards.
    dropTargetIfEmpty(*entry);
    if (!m_ticking)
        maybeCollectGarbage();
}

bool Scheduler::hasUpdate(const void* target) const
{
    const TargetEntry* entry = findTarget(target);
    return entry && entry->update;
}

void Scheduler::schedule(SchedulerCallback callback, const void* target, const std::string& key, float interval,
                         unsigned repeat, float delay, bool paused)
{
    TargetEntry& entry = targetFor(target, paused);
    // A live timer of the key is retired rather than changed in place: it may be the one running now.
    if (Timer* old = findTimer(entry, key)) {
        old->dead = true;
        noteGarbage();
    }
    auto timer = std::make_unique<Timer>();
    timer->key = key;
    timer->callback = std::move(callback);
    // Negative intervals and delays count as zero. An interval of zero fires once in each tick.
    timer->interval = std::max(0.0f, interval);
    timer->delay = std::max(0.0f, delay);
    timer->repeat = repeat;
    timer->waitingForDelay = delay > 0;
    entry.timers.push_back(std::move(timer));
    if (!m_ticking)
        maybeCollectGarbage();
}

void Scheduler::unschedule(const std::string& key, const void* target)
{
    TargetEntry* entry = findTarget(target);
    if (!entry)
        return;
    Timer* timer = findTimer(*entry, key);
    if (!timer)
        return;
    timer->dead = true;
    noteGarbage();
    dropTargetIfEmpty(*entry);
    if (!m_ticking)
        maybeCollectGarbage();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const
{
    const TargetEntry* entry = findTarget(target);
    return entry && findTimer(*entry, key);
}

// Dead timers can remain in the vector until a sweep, so its size would count too many.
size_t Scheduler::timerCount(const void* target) const
{
    const TargetEntry* entry = findTarget(target);
    if (!entry)
        return 0;
    return static_cast<size_t>(std::count_if(entry->timers.begin(), entry->timers.end(),
                                             [](const std::unique_ptr<Timer>& t) { return !t->dead; }));
}

// Forgets the target altogether, including its pause; if scheduled again it starts from a new
// entry.
void Scheduler::unscheduleAllForTarget(const void* target)
{
    TargetEntry* entry = findTarget(target);
    if (!entry)
        return;
    for (auto& timer : entry->timers)
        timer->dead = true;
    if (entry->update) {
        entry->update->dead = true;
        entry->update = nullptr;
    }
    entry->dead = true;
    m_targetIndex.erase(target);
    noteGarbage();
    if (!m_ticking)
        maybeCollectGarbage();
}

void Scheduler::unscheduleAll()
{
    for (auto& entry : m_targets) {
        if (entry->dead)
            continue;
        for (auto& timer : entry->timers)
            timer->dead = true;
        // Updates at system priority survive, and with them their target's entry, though that
        // target's timers are gone. Other entries go even if paused.
        if (entry->update && entry->update->priority != kPrioritySystem) {
            entry->update->dead = true;
            entry->update = nullptr;
        }
        if (!entry->update) {
            entry->dead = true;
            m_targetIndex.erase(entry->target);
        }
    }
    noteGarbage();
    if (!m_ticking)
        maybeCollectGarbage();
}

// Makes an entry for an unknown target, so a pause also holds for what is scheduled later.
void Scheduler::pauseTarget(const void* target)
{
    targetFor(target, true).paused = true;
}

void Scheduler::resumeTarget(const void* target)
{
    TargetEntry* entry = findTarget(target);
    if (!entry)
        return;
    entry->paused = false;
    // An entry that was kept only for its pause can go now.
    dropTargetIfEmpty(*entry);
}

bool Scheduler::isTargetPaused(const void* target) const
{
    const TargetEntry* entry = findTarget(target);
    return entry && entry->paused;
}

// Fires the timer at most once, when its delay or interval has run out. The callback receives the
// whole time elapsed, including any overshoot.
void Scheduler::runTimer(Timer& timer, float dt)
{
    timer.elapsed += dt;
    const double due = timer.waitingForDelay ? timer.delay : timer.interval;
    if (timer.elapsed + kTolerance < due)
        return;
    const float sinceLast = static_cast<float>(timer.elapsed);
    // With an interval of 1 and 3.5 elapsed, 2.5 remain here and the remainder below makes that
    // 0.5; two missed firings are dropped. After a delay of 2 with 2.3 elapsed, 0.3 already counts
    // towards the first interval.
    timer.elapsed = std::max(0.0, timer.elapsed - due);
    // At most one firing per frame: whatever is left beyond one interval is dropped.
    if (timer.interval <= 0)
        timer.elapsed = 0;
    else if (timer.elapsed + kTolerance >= timer.interval)
        timer.elapsed = std::fmod(timer.elapsed, timer.interval);
    timer.waitingForDelay = false;
    // Tested before the count goes up, so a repeat of 0 makes the first firing the last.
    const bool last = timer.repeat != kRepeatForever && timer.fired >= timer.repeat;
    ++timer.fired;
    if (last) {
        timer.dead = true; // before the call, so the callback may schedule the same key again
        noteGarbage();
    }
    // Comes last, with the timer's state settled, because the callback may retire this timer or
    // schedule its key anew.
    timer.callback(sinceLast);
}

void Scheduler::update(float dt)
{
    dt *= m_timeScale;
    m_ticking = true;
    runUpdates(dt);
    runTimers(dt);
    // Must be cleared before the sweep, since collectGarbage() does nothing while it is set.
    m_ticking = false;
    for (auto& update : m_addedUpdates) {
        if (!update->dead)
            insertUpdate(std::move(update));
    }
    m_addedUpdates.clear();
    collectGarbage();
}

void Scheduler::runUpdates(float dt)
{
    // Updates scheduled during the tick wait in m_addedUpdates, so the count holds.
    const size_t updateCount = m_updates.size();
    for (size_t i = 0; i < updateCount; ++i) {
        UpdateEntry& update = *m_updates[i];
        if (!update.dead && !update.owner->paused)
            update.callback(dt);
    }
}

void Scheduler::runTimers(float dt)
{
    // Targets and timers scheduled during the tick are appended; they first run in the next one.
    const size_t targetCount = m_targets.size();
    for (size_t i = 0; i < targetCount; ++i) {
        TargetEntry& entry = *m_targets[i];
        const size_t timerCount = entry.timers.size();
        for (size_t j = 0; j < timerCount; ++j) {
            // Checked before each timer because the previous callback may have paused or removed
            // this target.
            if (entry.dead || entry.paused)
                break;
            Timer& timer = *entry.timers[j];
            if (!timer.dead)
                runTimer(timer, dt);
        }
        // A target whose last timer has just fired is let go here.
        if (!entry.dead)
            dropTargetIfEmpty(entry);
    }
}

void Scheduler::noteGarbage()
{
    m_garbage = true;
    ++m_garbageCount;
}

void Scheduler::maybeCollectGarbage()
{
    // Outside a tick, compact only once the dead entries outnumber the live ones, so removing many
    // targets one by one (a big subtree's cleanup) stays linear overall.
    if (m_garbageCount > 32 + m_targets.size() + m_updates.size())
        collectGarbage();
}

void Scheduler::collectGarbage()
{
    // A sweep during a tick could destroy the callback being run and move entries under the loops.
    if (!m_garbage || m_ticking)
        return;
    m_garbage = false;
    m_garbageCount = 0;
    m_updates.erase(std::remove_if(m_updates.begin(), m_updates.end(),
                                   [](const std::unique_ptr<UpdateEntry>& e) { return e->dead; }),
                    m_updates.end());
    for (auto& entry : m_targets) {
        auto& timers = entry->timers;
        timers.erase(std::remove_if(timers.begin(), timers.end(),
                                    [](const std::unique_ptr<Timer>& t) { return t->dead; }),
                     timers.end());
    }
    m_targets.erase(std::remove_if(m_targets.begin(), m_targets.end(),
                                   [](const std::unique_ptr<TargetEntry>& e) { return e->dead; }),
                    m_targets.end());
}

} // namespace engine
