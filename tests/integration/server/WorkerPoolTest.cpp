// The hashing pool: work of a cancelled tag never runs, running work is not disturbed by a cancel,
// and the queue refuses work past its bound.
#include "WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// Holds the pool's one thread inside a piece of work until released.
class Gate {
public:
    void enterAndWait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_entered = true;
        m_cv.notify_all();
        m_cv.wait(lock, [this] { return m_open; });
    }
    void awaitEntered()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cv.wait(lock, [this] { return m_entered; });
    }
    void open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_cv.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_entered = false;
    bool m_open = false;
};

class PoolTest : public ::testing::Test {
protected:
    ~PoolTest() override { ::close(m_wake); }

    // Takes finished work until `count` finishes have run.
    std::set<uint64_t> finishes(server::WorkerPool& pool, size_t count)
    {
        std::set<uint64_t> tags;
        while (tags.size() < count) {
            uint64_t value = 0;
            (void)!::read(m_wake, &value, sizeof value); // blocks until a piece of work ends
            for (server::WorkerPool::Done& done : pool.takeDone()) {
                done.finish();
                tags.insert(done.tag);
            }
        }
        return tags;
    }

    int m_wake = eventfd(0, EFD_CLOEXEC);
};

} // namespace

TEST_F(PoolTest, CancelledWorkNeverRunsAndTheRestRunsInOrder)
{
    server::WorkerPool pool(1, m_wake);
    Gate gate;
    std::mutex ranMutex;
    std::vector<uint64_t> ran;
    auto work = [&](uint64_t tag) {
        return [&, tag] {
            std::lock_guard<std::mutex> lock(ranMutex);
            ran.push_back(tag);
        };
    };
    ASSERT_TRUE(pool.submit(1, [&] { gate.enterAndWait(); }, [] {}));
    gate.awaitEntered(); // tag 1 runs; everything below waits in the queue
    for (uint64_t tag : { 2, 3, 2, 4, 5 })
        ASSERT_TRUE(pool.submit(tag, work(tag), [] {}));

    EXPECT_EQ(pool.cancel(2), 2u);
    EXPECT_EQ(pool.cancel(1), 0u) << "running work is not in the queue";
    EXPECT_EQ(pool.cancel(9), 0u);
    gate.open();

    EXPECT_EQ(finishes(pool, 4), (std::set<uint64_t> { 1, 3, 4, 5 }));
    std::lock_guard<std::mutex> lock(ranMutex);
    EXPECT_EQ(ran, (std::vector<uint64_t> { 3, 4, 5 }));
}

TEST_F(PoolTest, TheQueueRefusesWorkPastItsBoundAndTakesMoreOnceItShrinks)
{
    server::WorkerPool pool(1, m_wake, 3);
    EXPECT_EQ(pool.maxQueued(), 3u);
    Gate gate;
    ASSERT_TRUE(pool.submit(1, [&] { gate.enterAndWait(); }, [] {}));
    gate.awaitEntered(); // the running work does not count against the bound
    std::atomic<int> ran { 0 };
    for (uint64_t tag : { 2, 3, 4 })
        EXPECT_TRUE(pool.submit(tag, [&] { ++ran; }, [] {})) << tag;
    EXPECT_FALSE(pool.submit(5, [&] { ++ran; }, [] {}));
    EXPECT_EQ(pool.cancel(3), 1u);
    EXPECT_TRUE(pool.submit(6, [&] { ++ran; }, [] {}));
    gate.open();
    EXPECT_EQ(finishes(pool, 4), (std::set<uint64_t> { 1, 2, 4, 6 }));
    EXPECT_EQ(ran.load(), 3);
}
