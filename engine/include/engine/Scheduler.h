// Time-driven callbacks of the frame loop: every-frame updates ordered by priority, and timers keyed
// by a target and a key string. Targets are opaque addresses (usually a Node); the scheduler never
// retains them, so an owner unschedules everything of its own before it goes (Node does this).
//
// Timer rules:
//   - interval 0 fires every frame; otherwise a timer fires once its time since the last firing
//     reaches the interval. The remainder carries over, so a 1 s timer under 1/60 s steps keeps to
//     whole seconds.
//   - a timer fires AT MOST ONCE PER FRAME. After a long frame the surplus beyond one interval is
//     dropped rather than replayed in a burst: a countdown may lose ticks after a stall but never
//     fires several times in one frame.
//   - with a delay, the first firing comes after the delay and the next ones every interval after it;
//     without one the first firing comes after one interval.
//   - repeat counts the firings after the first: repeat 0 fires once, repeat N fires N + 1 times,
//     kRepeatForever never stops on its own. scheduleOnce is repeat 0.
//   - a tiny tolerance (1e-6 s) absorbs float rounding of fixed steps such as 0.1 s.
//
// Scheduling and unscheduling from inside any callback is safe, including a timer unscheduling
// itself or its whole target: removed entries stop at once and are freed after the tick; entries
// added during a tick start in the next one. Paused targets keep their timers' state and skip ticks.
// Frame-loop only.
#pragma once

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

using SchedulerCallback = std::function<void(float)>;

class Scheduler {
public:
    static constexpr unsigned kRepeatForever = UINT_MAX;
    // Engine systems (the action manager) update before everything else.
    static constexpr int kPrioritySystem = INT_MIN;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // An every-frame callback for the target (one per target; scheduling again replaces it and its
    // priority). Lower priorities run first; equal priorities in the order they were scheduled.
    void scheduleUpdate(const void* target, int priority, bool paused, SchedulerCallback callback);
    void unscheduleUpdate(const void* target);
    bool hasUpdate(const void* target) const;

    // A timer under (target, key); an existing live timer of that key gets the new callback and
    // timing. `paused` only applies when the target has nothing scheduled yet; otherwise the
    // target's current pause state holds.
    void schedule(SchedulerCallback callback, const void* target, const std::string& key, float interval,
                  unsigned repeat, float delay, bool paused);
    void schedule(SchedulerCallback callback, const void* target, const std::string& key, float interval,
                  bool paused)
    {
        schedule(std::move(callback), target, key, interval, kRepeatForever, 0, paused);
    }
    void scheduleOnce(SchedulerCallback callback, const void* target, const std::string& key, float delay,
                      bool paused)
    {
        schedule(std::move(callback), target, key, 0, 0, delay, paused);
    }
    void unschedule(const std::string& key, const void* target);
    bool isScheduled(const std::string& key, const void* target) const;
    // Timers and the update of a target.
    void unscheduleAllForTarget(const void* target);
    // Everything except the system-priority updates (the action manager).
    void unscheduleAll();

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Multiplies every dt (slow motion in tests and tools); 1 by default.
    void setTimeScale(float scale) { m_timeScale = scale; }
    float getTimeScale() const { return m_timeScale; }

    // One tick: updates in priority order, then timers in scheduling order.
    void update(float dt);

    // Live timers of a target (tests and diagnostics).
    size_t timerCount(const void* target) const;

private:
    struct Timer;
    struct UpdateEntry;
    struct TargetEntry;

    TargetEntry* findTarget(const void* target) const;
    TargetEntry& targetFor(const void* target, bool paused);
    Timer* findTimer(const TargetEntry& entry, const std::string& key) const;
    void insertUpdate(std::unique_ptr<UpdateEntry> update); // by priority, after equal ones
    void runUpdates(float dt);
    void runTimers(float dt);
    void runTimer(Timer& timer, float dt);
    void collectGarbage();
    void maybeCollectGarbage();
    void noteGarbage();
    void dropTargetIfEmpty(TargetEntry& entry);

    std::vector<std::unique_ptr<TargetEntry>> m_targets; // in order of first scheduling
    std::unordered_map<const void*, TargetEntry*> m_targetIndex; // live entries only
    std::vector<std::unique_ptr<UpdateEntry>> m_updates;  // sorted by priority, then arrival
    std::vector<std::unique_ptr<UpdateEntry>> m_addedUpdates; // scheduled during a tick
    float m_timeScale = 1;
    bool m_ticking = false;
    bool m_garbage = false;
    size_t m_garbageCount = 0; // entries marked dead since the last compaction
};

} // namespace engine
