// EchoServer — a raw loopback echo server (one epoll thread that writes back every byte it reads),
// the baseline the load driver measures the game server's reply latency against. Owns its
// listening socket, its connections and its thread. start()/stop() from the owning thread.
#pragma once

#include <atomic>
#include <thread>

namespace server {

class EchoServer {
public:
    EchoServer() = default;
    ~EchoServer();
    EchoServer(const EchoServer&) = delete;
    EchoServer& operator=(const EchoServer&) = delete;

    // Listens on 127.0.0.1 on a port the system picks and starts the thread; false on failure.
    [[nodiscard]] bool start();
    void stop();
    int port() const { return m_port; }

private:
    void loop();
    int m_listen = -1;
    int m_epoll = -1;
    int m_wake = -1;
    int m_port = 0;
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};

} // namespace server
