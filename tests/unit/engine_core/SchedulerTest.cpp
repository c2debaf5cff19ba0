/*
 * Drives a Scheduler by hand with fixed time steps and checks when its timers and per-frame
 * updates fire. Callbacks count or log their calls, and the addresses of local ints stand for the
 * targets. The later tests change the schedule from inside a running callback, where removals have
 * to take effect at once and additions must not disturb the step in progress.
 */
#include "engine/Scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine::test {
namespace {

// Runs the scheduler alone in fixed steps and records at which step each firing came.
struct Clock {
    Scheduler scheduler;
    int stepIndex = 0;

    void run(int steps, float dt)
    {
        for (int i = 0; i < steps; ++i) {
            // Counted up before the update, so a callback fired in the first step reads 1.
            ++stepIndex;
            scheduler.update(dt);
        }
    }
};

TEST(Scheduler, IntervalRepeatAndDelayUnderFixedSteps)
{
    struct Case {
        const char* name;
        float interval;
        unsigned repeat;
        float delay;
        float dt;
        int steps;
        std::vector<int> firedAt; // step numbers
    };
    const unsigned forever = Scheduler::kRepeatForever;
    // With a delay, the delay alone sets the first firing: 0.5 in steps of 0.1 fires at step 5,
    // and the one repeat follows 0.2 later at step 7. The 0.02 s timer carries its remainder over:
    // step 2 reaches 0.033 and keeps 0.013, so step 3 reaches 0.03 and fires again. Starting from
    // zero each time would fire at 2, 4 and 6 instead. In the countdown, rounding summed over 60
    // steps must not shift a firing by a step.
    const Case cases[] = {
        {"every frame", 0, forever, 0, 0.1f, 3, {1, 2, 3}},
        {"interval 0.3 in 0.1 steps", 0.3f, forever, 0, 0.1f, 7, {3, 6}},
        {"repeat 2 fires three times", 0.1f, 2, 0, 0.1f, 6, {1, 2, 3}},
        {"repeat 0 fires once", 0.2f, 0, 0, 0.1f, 6, {2}},
        {"delay then interval", 0.2f, 1, 0.5f, 0.1f, 10, {5, 7}},
        {"once after a delay", 0, 0, 0.3f, 0.1f, 6, {3}},
        {"1 s countdown at 60 fps", 1.0f, forever, 0, 1.0f / 60.0f, 180, {60, 120, 180}},
        // A stall of 2.5 intervals fires once; the rest of the stall is dropped, not replayed.
        {"no burst after a stall", 0.2f, forever, 0, 0.5f, 3, {1, 2, 3}},
        {"0.02 s timer at 60 fps", 0.02f, forever, 0, 1.0f / 60.0f, 6, {2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clock clock;
        std::vector<int> fired;
        int target = 0;
        clock.scheduler.schedule([&](float) { fired.push_back(clock.stepIndex); }, &target, "t", c.interval,
                                 c.repeat, c.delay, false);
        clock.run(c.steps, c.dt);
        EXPECT_EQ(fired, c.firedAt);
    }
}

TEST(Scheduler, CallbackGetsTheTimeSinceItsLastFiring)
{
    Clock clock;
    int target = 0;
    std::vector<float> seen;
    clock.scheduler.schedule([&](float dt) { seen.push_back(dt); }, &target, "t", 0.25f, false);
    // 0.125 and 0.25 are exact in binary, so the sums carry no rounding. Four steps make two
    // firings, each given the 0.25 gathered since the last one and not the step's 0.125.
    clock.run(4, 0.125f);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FLOAT_EQ(seen[0], 0.25f);
    EXPECT_FLOAT_EQ(seen[1], 0.25f);
}

TEST(Scheduler, PausedTargetsKeepTheirStateAndSkipTicks)
{
    Clock clock;
    int target = 0;
    int timerCalls = 0, updateCalls = 0;
    clock.scheduler.schedule([&](float) { ++timerCalls; }, &target, "t", 0.2f, false);
    clock.scheduler.scheduleUpdate(&target, 0, false, [&](float) { ++updateCalls; });
    clock.run(1, 0.1f);
    // The timer has gathered 0.1 of its 0.2 by now. The five paused steps must add nothing to
    // that, nor reset it.
    clock.scheduler.pauseTarget(&target);
    EXPECT_TRUE(clock.scheduler.isTargetPaused(&target));
    clock.run(5, 0.1f);
    EXPECT_EQ(timerCalls, 0);
    EXPECT_EQ(updateCalls, 1);
    clock.scheduler.resumeTarget(&target);
    clock.run(1, 0.1f); // the 0.1 s before the pause plus this one
    EXPECT_EQ(timerCalls, 1);
    EXPECT_EQ(updateCalls, 2);
}

TEST(Scheduler, SchedulingAPausedTargetJoinsItsPause)
{
    Clock clock;
    int target = 0;
    int calls = 0;
    // Nothing is scheduled on the target yet, so the scheduler has to remember the pause for the
    // timer that comes later.
    clock.scheduler.pauseTarget(&target);
    clock.scheduler.schedule([&](float) { ++calls; }, &target, "t", 0, false);
    clock.run(2, 0.1f);
    EXPECT_EQ(calls, 0);
    clock.scheduler.resumeTarget(&target);
    clock.run(1, 0.1f);
    EXPECT_EQ(calls, 1);
}

TEST(Scheduler, UpdatesRunByPriorityThenBySchedulingOrder)
{
    Clock clock;
    int targets[5];
    std::string order;
    const int priorities[5] = {0, -5, 10, 0, -5};
    // The index is captured by value because the loop variable is gone when the updates run.
    for (int i = 0; i < 5; ++i)
        clock.scheduler.scheduleUpdate(&targets[i], priorities[i], false,
                                       [&order, i](float) { order += std::to_string(i); });
    clock.run(1, 0.1f);
    // Lower priorities go first: 1 and 4 at -5, then 0 and 3 at 0, then 2 at 10.
    EXPECT_EQ(order, "14032");
}

TEST(Scheduler, ChangesFromInsideCallbacksAreSafe)
{
    Clock clock;
    int a = 0, b = 0;
    std::vector<std::string> log;
    // a's timer unschedules itself, b's timer and schedules a new one on b.
    clock.scheduler.schedule(
        [&](float) {
            log.push_back("a");
            // A key belongs to its target, so "t" on a and "t" on b are two timers. The callback
            // goes on using its captures after this call, so the scheduler has to keep it alive
            // until it returns.
            clock.scheduler.unschedule("t", &a);
            clock.scheduler.unschedule("t", &b);
            clock.scheduler.schedule([&](float) { log.push_back("b2"); }, &b, "t2", 0, false);
        },
        &a, "t", 0, false);
    clock.scheduler.schedule([&](float) { log.push_back("b"); }, &b, "t", 0, false);
    clock.run(1, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a"})); // b was removed before its turn; b2 starts next tick
    clock.run(1, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b2"}));
    EXPECT_FALSE(clock.scheduler.isScheduled("t", &a));
}

TEST(Scheduler, ATimerMayRescheduleItsOwnKey)
{
    Clock clock;
    int target = 0;
    int first = 0, second = 0;
    // The callback books a new timer under the key that is just firing. Clearing away the finished
    // one must not take the new one with it, or second would stay 0.
    clock.scheduler.scheduleOnce(
        [&](float) {
            ++first;
            clock.scheduler.scheduleOnce([&](float) { ++second; }, &target, "k", 0.1f, false);
        },
        &target, "k", 0.1f, false);
    clock.run(3, 0.1f);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(clock.scheduler.isScheduled("k", &target));
}

TEST(Scheduler, UnscheduleAllForTargetFromItsOwnUpdate)
{
    Clock clock;
    int target = 0;
    int updates = 0, timers = 0;
    clock.scheduler.scheduleUpdate(&target, 0, false, [&](float) {
        ++updates;
        clock.scheduler.unscheduleAllForTarget(&target);
    });
    // Interval 0 would fire this in the first step, so the zero count below relies on updates
    // running before timers.
    clock.scheduler.schedule([&](float) { ++timers; }, &target, "t", 0, false);
    clock.run(3, 0.1f);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(timers, 0);
    EXPECT_FALSE(clock.scheduler.hasUpdate(&target));
}

TEST(Scheduler, ReschedulingAKeyReplacesItsTimer)
{
    Clock clock;
    int target = 0;
    int oldCalls = 0, newCalls = 0;
    clock.scheduler.schedule([&](float) { ++oldCalls; }, &target, "k", 0, false);
    clock.scheduler.schedule([&](float) { ++newCalls; }, &target, "k", 0, false);
    clock.run(2, 0.1f);
    EXPECT_EQ(oldCalls, 0);
    EXPECT_EQ(newCalls, 2);
    // The second call took over the entry for the key instead of adding another beside it.
    EXPECT_EQ(clock.scheduler.timerCount(&target), 1u);
}

} // namespace
} // namespace engine::test
