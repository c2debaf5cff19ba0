// ThreadBase: one POSIX thread running Initialise, then Execute (when Initialise returned 0), then
// CleanUp. A subclass's Execute loops while IsRunning(); StopThread clears the flag and the loop
// ends on its next test.
//
// The running flag is set by LaunchThread before the thread starts, so a stop requested right after
// the launch is never lost. WaitThread joins; the destructor joins too (or detaches when called on
// the thread itself), so a thread object is never freed while its thread still runs. LaunchThread
// throws ThreadException(errThreadCreate) when no thread can be made. Launch, stop, wait and
// destroy from the owning thread; IsRunning from any thread.
#pragma once

#include <atomic>
#include <pthread.h>

class ThreadBase {
public:
    ThreadBase() = default;
    ThreadBase(const ThreadBase&) = delete;
    ThreadBase& operator=(const ThreadBase&) = delete;
    virtual ~ThreadBase();

    virtual int Initialise() { return 0; }
    virtual int Execute() { return 0; }
    virtual void CleanUp() {}

    void LaunchThread();
    void StopThread() { m_running = false; }
    // Blocks until the thread has ended; returns at once when it never started or was waited for.
    void WaitThread();
    bool IsRunning() const { return m_running.load(); }
    // The value ThreadMain returned (the last of Initialise / Execute); valid after WaitThread.
    int GetResult() const { return m_result.load(); }

private:
    static void* ThreadMain(void* self);

    std::atomic<bool> m_running{false};
    std::atomic<int> m_result{0};
    pthread_t m_thread{};
    bool m_joinable = false;
};
