/*
 * Wraps an unnamed POSIX semaphore shared by the threads of one process. Post raises the count,
 * Wait blocks until it can lower it, and TryWait lowers it without blocking. The sem_ calls return
 * -1 on failure and leave the cause in errno.
 */
#include "net/Semaphore.h"

#include "net/ThreadException.h"

#include <cerrno>

Semaphore::Semaphore(unsigned int initial)
{
    if (sem_init(&m_semaphore, 0, initial) != 0)
        throw ThreadException(errno == EINVAL ? ThreadException::errSemaphoreOverflow
                                              : ThreadException::errSemaphoreUnknown);
}

Semaphore::~Semaphore()
{
    sem_destroy(&m_semaphore);
}

void Semaphore::Wait()
{
    int rc = 0;
    // A signal handler can end sem_wait with EINTR before a count is taken, so the wait is
    // repeated.
    do {
        rc = sem_wait(&m_semaphore);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0)
        throw ThreadException(ThreadException::errSemaphoreUnknown);
}

bool Semaphore::TryWait()
{
    if (sem_trywait(&m_semaphore) == 0)
        return true;
    if (errno == EAGAIN)
        return false;
    throw ThreadException(ThreadException::errSemaphoreUnknown);
}

void Semaphore::Post()
{
    if (sem_post(&m_semaphore) == 0)
        return;
    throw ThreadException(errno == EOVERFLOW ? ThreadException::errSemaphoreOverflow
                                             : ThreadException::errSemaphoreUnknown);
}

int Semaphore::GetValue()
{
    int value = 0;
    if (sem_getvalue(&m_semaphore, &value) != 0)
        throw ThreadException(ThreadException::errSemaphoreUnknown);
    // Other threads may change the count before the caller uses it.
    return value;
}
