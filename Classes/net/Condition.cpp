/*
 * Wraps a pthread condition variable and its mutex, turning a failed wait, signal or broadcast
 * into a ThreadException. A wait releases the mutex while it blocks and takes it again before
 * returning, so the caller must hold the lock.
 */
#include "net/Condition.h"

#include "net/ThreadException.h"

#include <cerrno>
#include <ctime>

Condition::Condition()
{
    pthread_condattr_t attributes;
    pthread_condattr_init(&attributes);
    // TimedWait computes its deadline on this clock; both must use the same one, and a change of
    // the wall clock then leaves waits alone.
    pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    const int rc = pthread_cond_init(&m_condition, &attributes);
    pthread_condattr_destroy(&attributes);
    if (rc != 0)
        throw ThreadException(ThreadException::errUnknown);
}

Condition::~Condition()
{
    pthread_cond_destroy(&m_condition);
}

void Condition::Wait()
{
    if (pthread_cond_wait(&m_condition, m_mutex.GetHandle()) != 0)
        throw ThreadException(ThreadException::errUnknown);
}

bool Condition::TimedWait(unsigned int milliseconds)
{
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += milliseconds / 1000;
    deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    // tv_nsec must stay below one second: 1500 ms added at 0.7 s gives 1200000000 ns, carried as
    // one more second and 200000000 ns.
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    const int rc = pthread_cond_timedwait(&m_condition, m_mutex.GetHandle(), &deadline);
    if (rc == 0)
        return true;
    if (rc == ETIMEDOUT)
        return false;
    throw ThreadException(ThreadException::errUnknown);
}

void Condition::Signal()
{
    if (pthread_cond_signal(&m_condition) != 0)
        throw ThreadException(ThreadException::errUnknown);
}

void Condition::Broadcast()
{
    if (pthread_cond_broadcast(&m_condition) != 0)
        throw ThreadException(ThreadException::errUnknown);
}
