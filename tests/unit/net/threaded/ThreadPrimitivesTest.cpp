/*
 * Runs the thread wrappers with real threads: the life cycle of a ThreadBase subclass, a mutex
 * that reports misuse by throwing, a counting semaphore, and a condition that carries its own
 * lock. Each test joins its worker before it reads the final results, so the closing checks do not
 * depend on which thread ran first.
 */
#include "LoopbackPeer.h"

#include "net/Condition.h"
#include "net/MutualExclusion.h"
#include "net/Semaphore.h"
#include "net/ThreadBase.h"
#include "net/ThreadException.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

class RecordingThread : public ThreadBase {
public:
    explicit RecordingThread(int initResult) : m_initResult(initResult) {}
    int Initialise() override
    {
        m_trace += "I";
        // A non-zero value here makes the base skip Execute and becomes the thread's result: 3
        // gives the trace "IC" and GetResult() 3.
        return m_initResult;
    }
    int Execute() override
    {
        m_trace += "E";
        // Spins until StopThread ends IsRunning; the cap lets the thread finish even if no stop is
        // seen.
        while (IsRunning() && m_loops < 1000000)
            ++m_loops;
        return 7;
    }
    void CleanUp() override { m_trace += "C"; }
    std::string trace() const { return m_trace; }

private:
    int m_initResult;
    std::string m_trace;
    int m_loops = 0;
};

TEST(ThreadBase, RunsInitialiseExecuteCleanUpInOrder)
{
    RecordingThread thread(0);
    thread.LaunchThread();
    thread.StopThread();
    // m_trace has no lock, so it may be read only after this wait.
    thread.WaitThread();
    EXPECT_EQ(thread.trace(), "IEC");
    EXPECT_EQ(thread.GetResult(), 7);
    EXPECT_FALSE(thread.IsRunning());
}

TEST(ThreadBase, FailedInitialiseSkipsExecute)
{
    RecordingThread thread(3);
    thread.LaunchThread();
    thread.WaitThread();
    EXPECT_EQ(thread.trace(), "IC");
    EXPECT_EQ(thread.GetResult(), 3);
}

TEST(MutualExclusion, ErrorCheckingMutexReportsMisuse)
{
    MutualExclusion mutex;
    mutex.Lock();
    try {
        mutex.Lock();
        FAIL() << "second lock by the same thread";
    } catch (const ThreadException& e) {
        EXPECT_EQ(e.GetErrorCode(), ThreadException::errMutexAlreadyLocked);
    }
    std::atomic<bool> busy{false};
    // The attempt needs a second thread, as the first already owns the mutex; a refused TryLock
    // sets busy to true.
    std::thread other([&] { busy = !mutex.TryLock(); });
    other.join();
    EXPECT_TRUE(busy.load());
    mutex.Unlock();
#if !defined(__SANITIZE_THREAD__)
    // Unlocking a mutex one does not hold is the misuse itself, which ThreadSanitizer reports.
    try {
        mutex.Unlock();
        FAIL() << "unlock of a mutex nobody holds";
    } catch (const ThreadException& e) {
        EXPECT_EQ(e.GetErrorCode(), ThreadException::errMutexNotOwner);
    }
#endif
    // Succeeds only if the refused second Lock added no extra hold and the single Unlock really
    // freed the mutex.
    EXPECT_TRUE(mutex.TryLock());
    mutex.Unlock();
}

TEST(Semaphore, CountsPostsAndWaits)
{
    Semaphore semaphore(1);
    EXPECT_EQ(semaphore.GetValue(), 1);
    EXPECT_TRUE(semaphore.TryWait());
    EXPECT_FALSE(semaphore.TryWait());
    std::thread poster([&] { semaphore.Post(); });
    // The count is 0 here, so this blocks until the poster has raised it to 1, then takes it back
    // to 0.
    semaphore.Wait();
    poster.join();
    EXPECT_EQ(semaphore.GetValue(), 0);
}

TEST(Condition, SignalWakesAWaiter)
{
    Condition condition;
    bool ready = false;
    std::thread signaller([&] {
        condition.Lock();
        ready = true;
        condition.Signal();
        condition.Unlock();
    });
    condition.Lock();
    // If the signaller ran first, its signal is already gone, but ready is true and the wait is
    // skipped. The loop also covers a wake-up or timeout that comes before the flag is set.
    while (!ready)
        (void)condition.TimedWait(5000);
    condition.Unlock();
    signaller.join();
    EXPECT_TRUE(ready);

    condition.Lock();
    // Nobody signals any more, so the wait runs out and reports false.
    EXPECT_FALSE(condition.TimedWait(10));
    condition.Unlock();
}

} // namespace
