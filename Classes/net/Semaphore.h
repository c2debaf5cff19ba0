// Semaphore: a POSIX counting semaphore. Failures throw ThreadException code 3, and a Post that
// would pass the largest count throws code 4. Any thread.
#pragma once

#include <semaphore.h>

class Semaphore {
public:
    explicit Semaphore(unsigned int initial = 0);
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;
    ~Semaphore();

    void Wait();
    [[nodiscard]] bool TryWait(); // false when the count is 0
    void Post();
    int GetValue();

private:
    sem_t m_semaphore;
};
