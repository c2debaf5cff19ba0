// LoopbackPeer — a test's own peer made of plain system calls (not the library under test): it
// listens on 127.0.0.1 at a port the system picks, accepts one connection at a time, and writes and
// reads raw bytes or length-framed bodies on it. Owns both sockets and the bytes received but not
// yet read. One thread at a time. Every wait gives up after five seconds, so a missing connection
// or answer fails the test instead of hanging it.
#pragma once

#include "support/Loopback.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace testsupport {

class LoopbackPeer {
public:
    explicit LoopbackPeer(int backlog = 8) { m_listen = listenOnLoopback(m_port, backlog); }
    ~LoopbackPeer() { shutDown(); }
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    int port() const { return m_port; }
    int listenFd() const { return m_listen; }

    // Waits for a connection and keeps it in place of the one before (which is closed).
    bool accept()
    {
        pollfd entry{m_listen, POLLIN, 0};
        if (::poll(&entry, 1, kWaitMs) != 1)
            return false;
        closeClient();
        m_client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (m_client < 0)
            return false;
        const int one = 1;
        ::setsockopt(m_client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        return true;
    }
    // True when a connection waits to be accepted.
    bool hasPendingConnection() const
    {
        pollfd entry{m_listen, POLLIN, 0};
        return ::poll(&entry, 1, 0) == 1;
    }
    // Closes the connection; bytes received but not read are dropped.
    void closeClient()
    {
        if (m_client >= 0)
            ::close(m_client);
        m_client = -1;
        m_received.clear();
    }
    // Stops listening too: the port refuses connections from now on.
    void shutDown()
    {
        closeClient();
        if (m_listen >= 0)
            ::close(m_listen);
        m_listen = -1;
    }

    // Writes all the bytes as they are (several frames go in one write when joined).
    bool write(const std::string& bytes)
    {
        if (m_client < 0)
            return false;
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::send(m_client, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }
    bool writeFrame(const std::string& body) { return write(frame(body)); }

    // Exactly `count` bytes; fewer when the stream ends or the time runs out.
    std::string read(size_t count)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        while (m_received.size() < count && std::chrono::steady_clock::now() < deadline) {
            if (receiveSome() < 0)
                break;
        }
        std::string out = m_received.substr(0, count);
        m_received.erase(0, out.size());
        return out;
    }
    // The body of the next frame; "" when none came whole.
    std::string readFrame()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        while (std::chrono::steady_clock::now() < deadline) {
            if (m_received.size() >= 4) {
                const size_t length = std::strtoul(m_received.substr(0, 4).c_str(), nullptr, 10);
                if (m_received.size() >= 4 + length) {
                    std::string body = m_received.substr(4, length);
                    m_received.erase(0, 4 + length);
                    return body;
                }
            }
            if (receiveSome() < 0)
                return "";
        }
        return "";
    }
    // Everything until the other side closes; `ended` tells whether the close was seen in time.
    std::string readToEnd(bool& ended)
    {
        ended = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        while (std::chrono::steady_clock::now() < deadline) {
            if (receiveSome() < 0) {
                ended = true;
                break;
            }
        }
        std::string out;
        out.swap(m_received);
        return out;
    }

private:
    static constexpr int kWaitMs = 5000;

    // Waits up to 100 ms for bytes and keeps them: the count received, 0 when none came in that
    // time, -1 when the stream ended or failed.
    int receiveSome()
    {
        pollfd entry{m_client, POLLIN, 0};
        if (::poll(&entry, 1, 100) != 1)
            return 0;
        char buffer[16384];
        const ssize_t n = ::recv(m_client, buffer, sizeof buffer, 0);
        if (n <= 0)
            return -1;
        m_received.append(buffer, static_cast<size_t>(n));
        return static_cast<int>(n);
    }

    int m_listen = -1;
    int m_client = -1;
    int m_port = 0;
    std::string m_received;
};

} // namespace testsupport
