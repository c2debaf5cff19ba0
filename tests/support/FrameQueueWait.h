// Waiting in a test for work that worker threads hand to the frame loop: the frame-loop queue is
// drained, then the condition checked, until it holds or the time limit passes (a hung worker then
// fails the test instead of hanging it). Main (test) thread only, as the queue's drain is.
#pragma once

#include "engine/MainThreadQueue.h"

#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

// Returns whether `done` held in time; it is checked once more after the last drain at the limit.
inline bool waitFor(const std::function<bool()>& done,
                    std::chrono::milliseconds limit = std::chrono::milliseconds(5000))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        engine::MainThreadQueue::getInstance().drain();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    engine::MainThreadQueue::getInstance().drain();
    return done();
}

} // namespace testsupport
