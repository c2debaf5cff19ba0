// A test's own loopback server made of plain system calls (not the library under test): listens on
// 127.0.0.1 at a port the system picks, accepts one connection, reads and writes raw bytes.
#pragma once

#include "engine/MainThreadQueue.h"
#include "support/Loopback.h"

#include <chrono>
#include <functional>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace nettest {

class LoopbackPeer {
public:
    explicit LoopbackPeer(int backlog = 8) { m_listen = testsupport::listenOnLoopback(m_port, backlog); }
    ~LoopbackPeer()
    {
        closeClient();
        if (m_listen >= 0)
            ::close(m_listen);
    }
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    int port() const { return m_port; }
    int listenFd() const { return m_listen; }

    // Waits up to 5 s for a connection.
    bool accept()
    {
        pollfd entry{m_listen, POLLIN, 0};
        if (::poll(&entry, 1, 5000) != 1)
            return false;
        m_client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        const int one = 1;
        ::setsockopt(m_client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        return m_client >= 0;
    }
    // True when a connection waits to be accepted.
    bool hasPendingConnection() const
    {
        pollfd entry{m_listen, POLLIN, 0};
        return ::poll(&entry, 1, 0) == 1;
    }

    bool write(const std::string& bytes)
    {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::send(m_client, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }
    // Reads exactly count bytes, waiting up to 5 s; fewer when the stream ends or the time runs out.
    std::string read(size_t count)
    {
        std::string bytes;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (bytes.size() < count && std::chrono::steady_clock::now() < deadline) {
            pollfd entry{m_client, POLLIN, 0};
            if (::poll(&entry, 1, 100) != 1)
                continue;
            char buffer[16384];
            const size_t want = std::min(sizeof(buffer), count - bytes.size());
            const ssize_t n = ::recv(m_client, buffer, want, 0);
            if (n <= 0)
                break;
            bytes.append(buffer, static_cast<size_t>(n));
        }
        return bytes;
    }
    // Everything until the peer closes (within 5 s); ended tells whether the close was seen.
    std::string readToEnd(bool& ended)
    {
        std::string bytes;
        ended = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd entry{m_client, POLLIN, 0};
            if (::poll(&entry, 1, 100) != 1)
                continue;
            char buffer[16384];
            const ssize_t n = ::recv(m_client, buffer, sizeof(buffer), 0);
            if (n <= 0) {
                ended = true;
                break;
            }
            bytes.append(buffer, static_cast<size_t>(n));
        }
        return bytes;
    }
    void closeClient()
    {
        if (m_client >= 0)
            ::close(m_client);
        m_client = -1;
    }

private:
    int m_listen = -1;
    int m_port = 0;
    int m_client = -1;
};

// Polls pred, draining the frame-loop queue in between, until it holds or 5 s pass.
inline bool waitFor(const std::function<bool()>& pred,
                    std::chrono::milliseconds limit = std::chrono::milliseconds(5000))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        engine::MainThreadQueue::getInstance().drain();
        if (pred())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    engine::MainThreadQueue::getInstance().drain();
    return pred();
}

using testsupport::frame;

} // namespace nettest
