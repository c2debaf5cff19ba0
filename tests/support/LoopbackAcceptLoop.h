// LoopbackAcceptLoop — the accepting half of a test's own small server: a socket listening on
// 127.0.0.1 at a port the system picks and one thread that accepts each connection and hands it
// to the handler, one at a time. The handler runs on that thread and owns the connection (it closes
// or keeps it). Owns the listening socket and the thread; stop() (or the destructor) joins it.
// Declare the loop after whatever its handler uses, so that it stops before that goes.
// Also here: reading an HTTP request's head and writing a whole buffer, which such servers share.
#pragma once

#include "support/Loopback.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace testsupport {

class LoopbackAcceptLoop {
public:
    using Handler = std::function<void(int connection)>;

    explicit LoopbackAcceptLoop(Handler handler) : m_handler(std::move(handler))
    {
        m_listener = listenOnLoopback(m_port);
        m_thread = std::thread([this] { run(); });
    }
    ~LoopbackAcceptLoop()
    {
        stop();
        if (m_listener >= 0)
            ::close(m_listener);
    }
    LoopbackAcceptLoop(const LoopbackAcceptLoop&) = delete;
    LoopbackAcceptLoop& operator=(const LoopbackAcceptLoop&) = delete;

    // Stops accepting and waits for the handler to return; further calls do nothing.
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    int port() const { return m_port; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

private:
    void run()
    {
        while (!m_stop) {
            pollfd waiting{m_listener, POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0)
                continue;
            const int connection = ::accept(m_listener, nullptr, nullptr);
            if (connection >= 0)
                m_handler(connection);
        }
    }

    Handler m_handler;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Reads from the connection until `request` holds a whole HTTP head (up to "\r\n\r\n"), waiting up
// to two seconds for each piece. Returns where the head ends, or npos when the connection ended or
// went silent first.
inline size_t readRequestHead(int connection, std::string& request)
{
    char buffer[4096];
    size_t headEnd = request.find("\r\n\r\n");
    while (headEnd == std::string::npos) {
        pollfd readable{connection, POLLIN, 0};
        if (::poll(&readable, 1, 2000) <= 0)
            return std::string::npos;
        const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0)
            return std::string::npos;
        request.append(buffer, static_cast<size_t>(got));
        headEnd = request.find("\r\n\r\n");
    }
    return headEnd;
}

// The target of a request line ("GET /ok HTTP/1.0" -> "/ok").
inline std::string requestPath(const std::string& request)
{
    const size_t start = request.find(' ') + 1;
    return request.substr(start, request.find(' ', start) - start);
}

// Writes all the bytes, or stops at the first failed write.
inline void sendAll(int connection, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t sent = ::send(connection, data, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return;
        data += sent;
        size -= static_cast<size_t>(sent);
    }
}

} // namespace testsupport
