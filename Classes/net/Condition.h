// Condition: a POSIX condition variable with the mutex it waits on. Lock, test the predicate,
// Wait (or TimedWait) in a loop, Unlock; Signal or Broadcast from another thread. Failures throw
// ThreadException code 6. Any thread.
#pragma once

#include "net/MutualExclusion.h"

#include <pthread.h>

class Condition {
public:
    Condition();
    Condition(const Condition&) = delete;
    Condition& operator=(const Condition&) = delete;
    ~Condition();

    void Lock() { m_mutex.Lock(); }
    void Unlock() { m_mutex.Unlock(); }
    // Call with the lock held; it is held again on return. Spurious wake-ups are possible.
    void Wait();
    // False when the time ran out.
    [[nodiscard]] bool TimedWait(unsigned int milliseconds);
    void Signal();
    void Broadcast();

private:
    MutualExclusion m_mutex;
    pthread_cond_t m_condition;
};
