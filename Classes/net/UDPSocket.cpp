/*
 * Sends and receives datagrams, with or without an explicit address. The public calls turn an
 * address and port into a SocketAddress and pass it to sendOn or receiveOn, which a connected
 * subclass calls with null instead. System calls run inside WithDescriptor, their errno is carried
 * out as a plain number, and a failure is mapped by the kind of operation and reported.
 */
#include "net/UDPSocket.h"

#include "net/SocketAddress.h"

#include <cerrno>
#include <sys/socket.h>

UDPSocket::UDPSocket(bool ipv6) : SocketBase(ipv6, SOCK_DGRAM) {}

ssize_t UDPSocket::sendOn(const void* data, size_t length, const sockaddr* to, socklen_t toLength)
{
    int err = 0;
    const ssize_t sent = WithDescriptor([&](int fd) -> ssize_t {
        if (fd < 0) {
            err = EBADF;
            return -1;
        }
        // With a null address the datagram goes to the peer set by ConnectTo; without such a peer
        // the call fails.
        const ssize_t n = ::sendto(fd, data, length, MSG_NOSIGNAL, to, toLength);
        err = n < 0 ? errno : 0;
        return n;
    });
    if (sent < 0) {
        // A broadcast without the flag set fails with EACCES.
        Report(err == EACCES ? SocketException::errBroadcastNotEnabled : SocketException::MapSendError(err), err);
    }
    return sent;
}

ssize_t UDPSocket::receiveOn(void* buffer, size_t size, sockaddr* from, socklen_t* fromLength)
{
    int err = 0;
    const ssize_t got = WithDescriptor([&](int fd) -> ssize_t {
        if (fd < 0) {
            err = EBADF;
            return -1;
        }
        // One call takes one datagram, and whatever does not fit in size is lost. A result of 0 is
        // an empty datagram, not a closed peer.
        const ssize_t n = ::recvfrom(fd, buffer, size, 0, from, fromLength);
        err = n < 0 ? errno : 0;
        return n;
    });
    if (got < 0)
        Report(SocketException::MapReceiveError(err), err);
    return got;
}

ssize_t UDPSocket::SendDatagram(const void* data, size_t length, const IPAddress& address, int port)
{
    const SocketAddress to(address, port);
    return sendOn(data, length, to.GetAddress(), to.GetLength());
}

ssize_t UDPSocket::ReceiveDatagram(void* buffer, size_t size, IPAddress& from, int& port)
{
    SocketAddress sender;
    // Must start as the full capacity, because the system reads it as the room for the sender's
    // address and then overwrites it with the real length.
    socklen_t length = sender.GetCapacity();
    const ssize_t got = receiveOn(buffer, size, sender.GetAddress(), &length);
    // On failure from and port keep their old values.
    if (got < 0)
        return got;
    sender.SetLength(length);
    from = sender.GetIPAddress();
    port = sender.GetPort();
    return got;
}

bool UDPSocket::SetBroadcast(bool enabled)
{
    return SetSocketOption(SOL_SOCKET, SO_BROADCAST, enabled ? 1 : 0);
}

bool UDPSocket::Bind(const IPAddress& address, int port)
{
    const SocketAddress local(address, port);
    const int err = WithDescriptor([&](int fd) {
        if (fd < 0)
            return EBADF;
        return ::bind(fd, local.GetAddress(), local.GetLength()) == 0 ? 0 : errno;
    });
    if (err == 0)
        return true;
    Report(SocketException::MapBindError(err), err);
    return false;
}

bool UDPSocket::ConnectTo(const IPAddress& address, int port)
{
    const SocketAddress peer(address, port);
    const int err = WithDescriptor([&](int fd) {
        if (fd < 0)
            return EBADF;
        // On a datagram socket this sends nothing: it only sets the default peer and limits
        // receiving to that peer. Success therefore does not show that anyone is listening there.
        return ::connect(fd, peer.GetAddress(), peer.GetLength()) == 0 ? 0 : errno;
    });
    if (err == 0)
        return true;
    Report(SocketException::MapConnectError(err), err);
    return false;
}

int UDPSocket::GetLocalPort()
{
    SocketAddress local;
    const int err = WithDescriptor([&](int fd) {
        if (fd < 0)
            return EBADF;
        socklen_t length = local.GetCapacity();
        const int rc = ::getsockname(fd, local.GetAddress(), &length);
        // The port is read from the filled address, so a socket bound to port 0 shows the one the
        // system chose.
        local.SetLength(length);
        return rc == 0 ? 0 : errno;
    });
    if (err != 0) {
        Report(SocketException::MapOptionError(err), err);
        return -1;
    }
    return local.GetPort();
}
