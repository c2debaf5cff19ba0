/*
 * Binds and listens in the constructor, then turns each waiting connection into a TCPSocket of its
 * own. Failures of either step go through Report and end up in m_lastError; m_listening becomes
 * true only when both bind and listen have worked.
 */
#include "net/TCPServerSocket.h"

#include "net/SocketAddress.h"

#include "engine/Log.h"

#include <cerrno>
#include <sys/socket.h>

namespace {

// A TCPSocket around a descriptor from accept.
class AcceptedSocket : public TCPSocket {
public:
    AcceptedSocket(int fd, bool ipv6) : TCPSocket(fd, ipv6) {}
};

} // namespace

TCPServerSocket::TCPServerSocket(const IPAddress& address, int port, int backlog)
    : TCPSocket(address.GetAddressFamily() == AF_INET6)
{
    const SocketAddress local(address, port);
    // Tells which call failed: 0 until bind has succeeded, 1 from then on. A missing descriptor
    // leaves it at 0 and is therefore mapped as a bind error.
    int stage = 0;
    const int err = WithDescriptor([&](int fd) {
        if (fd < 0)
            return EBADF;
        // Must be set before bind to have effect there; it allows a port whose old connections are
        // still in TIME_WAIT to be bound again.
        const int reuse = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
        if (::bind(fd, local.GetAddress(), local.GetLength()) != 0)
            return errno;
        stage = 1;
        return ::listen(fd, backlog) == 0 ? 0 : errno;
    });
    if (err != 0) {
        if (stage == 0)
            Report(SocketException::MapBindError(err), err);
        else
            Report(err == EOPNOTSUPP ? SocketException::errCantListen : SocketException::errUnknown, err);
        return;
    }
    m_listening = true;
    RecordLocalAddress();
}

void TCPServerSocket::OnDisconnect(const SocketException& error)
{
    m_lastError = error;
}

std::unique_ptr<TCPSocket> TCPServerSocket::AcceptClient()
{
    int err = 0;
    const int client = WithDescriptor([&](int fd) {
        if (fd < 0) {
            err = EBADF;
            return -1;
        }
        int accepted = -1;
        do {
            // A signal may interrupt the wait, which is no reason to fail, so the call is
            // repeated. The close-on-exec flag keeps the new descriptor out of programs started
            // later.
            accepted = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
        } while (accepted < 0 && errno == EINTR);
        err = accepted < 0 ? errno : 0;
        return accepted;
    });
    if (client < 0) {
        Report(SocketException::MapAcceptError(err), err);
        return nullptr;
    }
    return std::make_unique<AcceptedSocket>(client, IsIPv6());
}
