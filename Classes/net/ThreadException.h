// ThreadException: an error of the thread, mutex, semaphore and condition wrappers, with a code from
// a fixed table and its message. Thrown inside the networking library only; the connection catches
// it before it could reach the frame loop.
#pragma once

#include <exception>
#include <string>

class ThreadException : public std::exception {
public:
    enum ErrorCodes {
        errMutexUnknown = 0,
        errMutexAlreadyLocked = 1,
        errMutexNotOwner = 2,
        errSemaphoreUnknown = 3,
        errSemaphoreOverflow = 4,
        errThreadCreate = 5,
        errUnknown = 6,
    };

    explicit ThreadException(ErrorCodes code);

    ErrorCodes GetErrorCode() const { return m_code; }
    const std::string& GetMessage() const { return m_message; }
    const char* what() const noexcept override { return m_message.c_str(); }

    static const char* MessageFor(ErrorCodes code);

private:
    ErrorCodes m_code;
    std::string m_message;
};
