// WorkerPool — a few threads for the slow, self-contained work of the event loop (password
// hashing), so that one login never stalls every other player. Owns its threads and two queues.
//
// submit(), cancel() and takeDone() are for the loop thread; the work functions run on the pool's
// threads and must touch nothing but what they captured. When a piece of work ends, the pool writes
// to the loop's wake-up eventfd; the loop then calls takeDone() and runs each finish on its own
// thread.
//
// The queue is bounded: a hash costs milliseconds, so work queued past a few seconds of it would
// only make every later login wait; submit() refuses it instead. Work whose requester is gone is
// taken out with cancel() before a thread spends time on it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace server {

class WorkerPool {
public:
    struct Done {
        uint64_t tag = 0;
        std::function<void()> finish;
    };

    // Work waiting per thread before submit() refuses more: about 4 s of waiting at the default
    // hash cost (20,000 PBKDF2 rounds, some 8 ms a hash), whatever the number of threads.
    static constexpr size_t kQueuedPerThread = 512;

    // `maxQueued` 0 means threads × kQueuedPerThread.
    WorkerPool(int threads, int wakeFd, size_t maxQueued = 0);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Queues the work; false (nothing queued) when the queue is full.
    [[nodiscard]] bool submit(uint64_t tag, std::function<void()> work, std::function<void()> finish);
    // Drops the queued work of `tag` that no thread has started; returns how many were dropped.
    // Work already running ends and its finish is still handed over.
    size_t cancel(uint64_t tag);
    std::vector<Done> takeDone();
    size_t maxQueued() const { return m_maxQueued; }

private:
    struct Job {
        uint64_t tag;
        std::function<void()> work;
        std::function<void()> finish;
    };
    void loop();

    int m_wakeFd;
    size_t m_maxQueued;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<Job> m_jobs;
    std::vector<Done> m_done;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

} // namespace server
