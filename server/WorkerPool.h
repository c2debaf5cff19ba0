// WorkerPool — a few threads for the slow, self-contained work of the event loop (password
// hashing), so that one login never stalls every other player. Owns its threads and two queues.
//
// submit() and takeDone() are for the loop thread; the work functions run on the pool's threads
// and must touch nothing but what they captured. When a piece of work ends, the pool writes to the
// loop's wake-up eventfd; the loop then calls takeDone() and runs each finish on its own thread.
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

    WorkerPool(int threads, int wakeFd);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void submit(uint64_t tag, std::function<void()> work, std::function<void()> finish);
    std::vector<Done> takeDone();

private:
    struct Job {
        uint64_t tag;
        std::function<void()> work;
        std::function<void()> finish;
    };
    void loop();

    int m_wakeFd;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<Job> m_jobs;
    std::vector<Done> m_done;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

} // namespace server
