/*
 * Wraps a POSIX thread whose life runs through ThreadMain. CleanUp runs even when Initialise
 * fails, and the running flag drops only after it.
 */
#include "net/ThreadBase.h"

#include "net/ThreadException.h"

#include "engine/Log.h"

ThreadBase::~ThreadBase()
{
    if (!m_joinable)
        return;
    // A thread cannot join itself, so it is detached and the system reclaims it when it ends.
    if (pthread_equal(pthread_self(), m_thread)) {
        pthread_detach(m_thread);
        return;
    }
    pthread_join(m_thread, nullptr);
}

void ThreadBase::LaunchThread()
{
    if (m_joinable)
        return;
    m_running = true;
    if (pthread_create(&m_thread, nullptr, &ThreadBase::ThreadMain, this) != 0) {
        m_running = false;
        throw ThreadException(ThreadException::errThreadCreate);
    }
    m_joinable = true;
}

void ThreadBase::WaitThread()
{
    if (!m_joinable || pthread_equal(pthread_self(), m_thread))
        return;
    pthread_join(m_thread, nullptr);
    // Prevents a second join, and allows LaunchThread to start a new thread.
    m_joinable = false;
}

void* ThreadBase::ThreadMain(void* self)
{
    auto* thread = static_cast<ThreadBase*>(self);
    int result = thread->Initialise();
    if (result == 0)
        result = thread->Execute();
    thread->m_result = result;
    thread->CleanUp();
    thread->m_running = false;
    return nullptr;
}
