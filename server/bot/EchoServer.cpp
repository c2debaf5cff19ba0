/*
 * Echoes raw bytes over loopback: start() sets up the listening socket, an epoll instance and an
 * eventfd, then hands them to one thread running loop(). That thread accepts connections and
 * writes back what it reads, with no framing of its own. stop() raises a flag, wakes the thread
 * through the eventfd and joins it before closing the descriptors both sides use.
 */
#include "EchoServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <unordered_map>

namespace server {

EchoServer::~EchoServer()
{
    stop();
}

bool EchoServer::start()
{
    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (m_listen < 0 || bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(m_listen, 1024) != 0)
        return false;
    socklen_t len = sizeof addr;
    getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_epoll = epoll_create1(EPOLL_CLOEXEC);
    m_wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_event ev {};
    ev.events = EPOLLIN;
    ev.data.fd = m_listen;
    epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_listen, &ev);
    ev.data.fd = m_wake;
    epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &ev);
    m_thread = std::thread([this] { loop(); });
    return true;
}

void EchoServer::stop()
{
    if (m_thread.joinable()) {
        // The flag goes up before the wake, so the loop sees it once epoll_wait() returns; the
        // write spares stop() the rest of the 200 ms wait.
        m_stop = true;
        const uint64_t one = 1;
        (void)!::write(m_wake, &one, sizeof one);
        m_thread.join();
    }
    // -1 marks a closed descriptor, so a second stop(), such as the destructor's, closes nothing
    // twice.
    for (int* fd : { &m_listen, &m_epoll, &m_wake }) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

void EchoServer::loop()
{
    std::unordered_map<int, std::string> pending; // bytes not yet written back, per connection
    epoll_event events[128];
    while (!m_stop) {
        const int n = epoll_wait(m_epoll, events, 128, 200);
        for (int i = 0; i < n; ++i) {
            const int fd = events[i].data.fd;
            if (fd == m_wake)
                continue;
            if (fd == m_listen) {
                int client;
                // One event can stand for several connections, so this accepts until the
                // non-blocking listener has none left and returns -1.
                while ((client = accept4(m_listen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0) {
                    const int one = 1;
                    // Without TCP_NODELAY, Nagle's algorithm could hold back small echoes and
                    // inflate the baseline.
                    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                    epoll_event ev {};
                    ev.events = EPOLLIN;
                    ev.data.fd = client;
                    epoll_ctl(m_epoll, EPOLL_CTL_ADD, client, &ev);
                }
                continue;
            }
            char buffer[16384];
            const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0) {
                if (got < 0 && (errno == EAGAIN || errno == EINTR))
                    continue;
                epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
                ::close(fd);
                // The system reuses descriptor numbers, so a stale entry would hand its bytes to a
                // later connection.
                pending.erase(fd);
                continue;
            }
            std::string& out = pending[fd];
            out.append(buffer, static_cast<size_t>(got));
            const ssize_t sent = ::send(fd, out.data(), out.size(), MSG_NOSIGNAL);
            if (sent > 0)
                out.erase(0, static_cast<size_t>(sent));
        }
    }
    for (auto& [fd, out] : pending)
        ::close(fd);
}

} // namespace server
