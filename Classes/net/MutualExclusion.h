// MutualExclusion: a POSIX mutex of a chosen kind (PTHREAD_MUTEX_ERRORCHECK by default, so misuse is
// caught). Lock throws ThreadException code 1 on a self-deadlock and 0 on other errors; Unlock throws
// 2 when the caller does not own it and 0 otherwise; TryLock returns false while another holds it.
#pragma once

#include <pthread.h>

class MutualExclusion {
public:
    explicit MutualExclusion(int type = PTHREAD_MUTEX_ERRORCHECK);
    MutualExclusion(const MutualExclusion&) = delete;
    MutualExclusion& operator=(const MutualExclusion&) = delete;
    ~MutualExclusion();

    void Lock();
    void Unlock();
    [[nodiscard]] bool TryLock();

    pthread_mutex_t* GetHandle() { return &m_mutex; }

private:
    pthread_mutex_t m_mutex;
};
