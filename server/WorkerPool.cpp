/*
 * Runs queued jobs on a fixed set of threads and hands their completions back to the owner. A job
 * moves from m_jobs through loop() to m_done, both guarded by m_mutex, and a write to m_wakeFd
 * tells the owner to collect with takeDone(). Work runs outside the lock, and the finish functions
 * are only passed on, not called here.
 */
#include "WorkerPool.h"

#include <algorithm>
#include <unistd.h>

namespace server {

WorkerPool::WorkerPool(int threads, int wakeFd, size_t maxQueued)
    : m_wakeFd(wakeFd)
    , m_maxQueued(maxQueued > 0 ? maxQueued : static_cast<size_t>(std::max(threads, 1)) * kQueuedPerThread)
{
    for (int i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { loop(); });
}

// Jobs still queued are discarded, but a running one is waited for and still writes to m_wakeFd,
// so that descriptor must stay open until this returns.
WorkerPool::~WorkerPool()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_cv.notify_all();
    for (std::thread& t : m_threads)
        t.join();
}

bool WorkerPool::submit(uint64_t tag, std::function<void()> work, std::function<void()> finish)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Counts waiting jobs only, not those a thread has already taken.
        if (m_jobs.size() >= m_maxQueued)
            return false;
        m_jobs.push_back({ tag, std::move(work), std::move(finish) });
    }
    m_cv.notify_one();
    return true;
}

size_t WorkerPool::cancel(uint64_t tag)
{
    std::deque<Job> dropped; // destroyed outside the lock: the closures may own sizeable captures
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_jobs.begin(); it != m_jobs.end();) {
            if (it->tag == tag) {
                dropped.push_back(std::move(*it));
                it = m_jobs.erase(it);
            } else {
                ++it;
            }
        }
    }
    return dropped.size();
}

std::vector<WorkerPool::Done> WorkerPool::takeDone()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<Done> done;
    done.swap(m_done);
    return done;
}

void WorkerPool::loop()
{
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_cv.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
            if (m_stop)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job.work();
        {
            // The entry is stored before the wake-up write, so a woken loop thread is sure to find
            // it.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done.push_back({ job.tag, std::move(job.finish) });
        }
        const uint64_t one = 1;
        (void)!::write(m_wakeFd, &one, sizeof one);
    }
}

} // namespace server
