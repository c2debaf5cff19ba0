#include "WorkerPool.h"

#include <unistd.h>

namespace server {

WorkerPool::WorkerPool(int threads, int wakeFd)
    : m_wakeFd(wakeFd)
{
    for (int i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { loop(); });
}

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

void WorkerPool::submit(uint64_t tag, std::function<void()> work, std::function<void()> finish)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back({ tag, std::move(work), std::move(finish) });
    }
    m_cv.notify_one();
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
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done.push_back({ job.tag, std::move(job.finish) });
        }
        const uint64_t one = 1;
        (void)!::write(m_wakeFd, &one, sizeof one);
    }
}

} // namespace server
