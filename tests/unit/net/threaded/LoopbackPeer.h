// The threaded connection tests' helpers: the shared loopback peer (a test's own server made of
// plain system calls, not the library under test), the frame writer, and a wait that drains the
// frame-loop queue.
#pragma once

#include "engine/MainThreadQueue.h"
#include "support/LoopbackPeer.h"

#include <chrono>
#include <functional>
#include <thread>

namespace nettest {

using testsupport::frame;
using testsupport::LoopbackPeer;

// Polls pred, draining the frame-loop queue in between, until it holds or 5 s pass.
inline bool waitFor(const std::function<bool()>& pred,
                    std::chrono::milliseconds limit = std::chrono::milliseconds(5000))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        engine::MainThreadQueue::getInstance().drain();
        if (pred())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    engine::MainThreadQueue::getInstance().drain();
    return pred();
}

} // namespace nettest
