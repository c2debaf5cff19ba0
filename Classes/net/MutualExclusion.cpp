/*
 * Wraps a pthread mutex whose kind is fixed at construction. Lock, Unlock and TryLock turn the
 * pthread result into success, a plain false or a ThreadException. The cause is taken from the
 * return value, because these pthread calls do not report through errno.
 */
#include "net/MutualExclusion.h"

#include "net/ThreadException.h"

#include <cerrno>

MutualExclusion::MutualExclusion(int type)
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, type);
    pthread_mutex_init(&m_mutex, &attributes);
    // The mutex keeps its own settings, so the attributes can go once it is initialised.
    pthread_mutexattr_destroy(&attributes);
}

MutualExclusion::~MutualExclusion()
{
    pthread_mutex_destroy(&m_mutex);
}

void MutualExclusion::Lock()
{
    const int rc = pthread_mutex_lock(&m_mutex);
    if (rc == 0)
        return;
    throw ThreadException(rc == EDEADLK ? ThreadException::errMutexAlreadyLocked
                                        : ThreadException::errMutexUnknown);
}

void MutualExclusion::Unlock()
{
    const int rc = pthread_mutex_unlock(&m_mutex);
    if (rc == 0)
        return;
    throw ThreadException(rc == EPERM ? ThreadException::errMutexNotOwner
                                      : ThreadException::errMutexUnknown);
}

bool MutualExclusion::TryLock()
{
    const int rc = pthread_mutex_trylock(&m_mutex);
    if (rc == 0)
        return true;
    // An error-checking mutex gives EBUSY here even to the thread that holds it.
    if (rc == EBUSY)
        return false;
    throw ThreadException(ThreadException::errMutexUnknown);
}
