// Work handed to the frame loop by other threads (HTTP results, decoded textures, host callbacks).
// `post` may be called from any thread; `drain` runs on the frame loop (the director calls it at the
// start of every frame) and runs each task posted before it began, in posting order.
//
// The one queue is made on first use and never destroyed: worker threads that end while the process
// exits (connection threads, loaders) may still post, and tasks left queued then are neither run nor
// destroyed, so none of them frees what its owner's static teardown has already freed.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    static MainThreadQueue& getInstance();

    void post(std::function<void()> task);
    // Runs the queued tasks; tasks posted while draining wait for the next drain. Returns how many ran.
    size_t drain();
    size_t pending() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::function<void()>> m_tasks;
};

} // namespace engine
