// Plain system-call helpers for the tests' own loopback peers (never the library under test): a
// listening socket on 127.0.0.1 at a port the system picks, a port where nothing listens, and the
// four-digit length frame the game's connection uses. No state; any thread.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace testsupport {

// A socket listening on 127.0.0.1 at a port the system picks; `port` receives it. Returns the
// socket, or -1 (port 0) when it cannot be set up.
inline int listenOnLoopback(int& port, int backlog = 16)
{
    port = 0;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, backlog) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

// A port on 127.0.0.1 where nothing listens: picked by the system, then closed again.
inline int closedLoopbackPort()
{
    int port = 0;
    const int fd = listenOnLoopback(port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

// The body behind its length as four decimal digits ("0002{}").
inline std::string frame(const std::string& body)
{
    char header[8];
    std::snprintf(header, sizeof header, "%04zu", body.size());
    return header + body;
}

} // namespace testsupport
