// SocketBase: one socket descriptor, its IPv6 flag and the lock that lets CloseSocket wait for calls
// that other threads are making on it.
//
// Errors are reported, never thrown: a failing call builds a SocketException, passes it to the
// virtual OnDisconnect and returns a failure value. Threads: one thread may send while another
// receives and a third closes; CloseSocket shuts the socket down first, which wakes a blocked
// receive or send, then waits for those calls to leave before it closes the descriptor, so no call
// ever runs on a descriptor number that was closed and reused. No signal is sent to the process.
#pragma once

#include "net/IPAddress.h"
#include "net/SocketException.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <shared_mutex>

class SocketBase {
public:
    // How long Connect waits for a connection that does not complete at once.
    static constexpr std::chrono::milliseconds kConnectTimeout{8000};

    SocketBase(const SocketBase&) = delete;
    SocketBase& operator=(const SocketBase&) = delete;
    virtual ~SocketBase();

    // Told of every failing call. Does nothing here.
    virtual void OnDisconnect(const SocketException& error);

    // Starts a connection without blocking and waits up to timeout for it. Reports the mapped code
    // through OnDisconnect and returns false on failure; the descriptor is blocking again either way.
    [[nodiscard]] bool Connect(const IPAddress& address, int port,
                               std::chrono::milliseconds timeout = kConnectTimeout);
    // Wakes calls blocked on the socket, waits for them to return, then closes it. Idempotent.
    void CloseSocket();

    bool IsIPv6() const { return m_ipv6; }
    bool IsOpen() const { return m_socket.load() >= 0; }
    // The error met while creating the descriptor (errNone when it was created).
    SocketException::ErrorCodes GetCreateError() const { return m_createError; }

    // Socket options and I/O control, with the usual error mapping.
    [[nodiscard]] bool SetSocketOption(int level, int option, int value);
    [[nodiscard]] bool GetSocketOption(int level, int option, int& value);
    [[nodiscard]] bool IOControl(unsigned long request, int& argument);

protected:
    // Creates a descriptor; a failure is logged and leaves an invalid one (later calls give code 11).
    SocketBase(bool ipv6, int type, int protocol = 0);
    // Adopts a descriptor made elsewhere (an accepted connection).
    SocketBase(int descriptor, bool ipv6);

    // Runs fn(descriptor) while no CloseSocket can close it; fn sees -1 once the socket is closed.
    template <typename Fn>
    auto WithDescriptor(Fn&& fn) const
    {
        std::shared_lock<std::shared_mutex> lock(m_ioMutex);
        return fn(m_socket.load());
    }
    void Report(SocketException::ErrorCodes code, int systemError = 0);

private:
    std::atomic<int> m_socket{-1};
    bool m_ipv6 = false;
    SocketException::ErrorCodes m_createError = SocketException::errNone;
    mutable std::shared_mutex m_ioMutex; // shared by calls in flight, exclusive while closing
    std::mutex m_closeMutex;              // one closer at a time
};
