/*
 * Moves bytes over a stream socket and looks up its two addresses. SendData and RecvData make the
 * system calls inside WithDescriptor and report failures; sendAll and recvAll repeat them until a
 * whole value is through, and the typed methods build on those two. RecvASCII reads through
 * RecvData directly because its length is not known beforehand. Address look-ups share
 * queryAddress.
 */
#include "net/TCPSocket.h"

#include "net/SocketAddress.h"

#include "engine/Log.h"

#include <arpa/inet.h>
#include <cerrno>
#include <sys/socket.h>

TCPSocket::TCPSocket(bool ipv6) : SocketBase(ipv6, SOCK_STREAM) {}

TCPSocket::TCPSocket(int descriptor, bool ipv6) : SocketBase(descriptor, ipv6)
{
    SetConnected(true);
    RecordLocalAddress();
    SocketAddress remote;
    if (queryAddress(false, remote))
        m_remote = remote.GetIPAddress();
}

ssize_t TCPSocket::SendData(const void* data, size_t length, int flags)
{
    if (!IsConnected())
        Report(SocketException::errNotConnected);
    int err = 0;
    const ssize_t sent = WithDescriptor([&](int fd) -> ssize_t {
        if (fd < 0) {
            err = EBADF;
            return -1;
        }
        const ssize_t n = ::send(fd, data, length, flags | MSG_NOSIGNAL);
        // Saved straight after the call, since later library calls may overwrite errno before it
        // is mapped.
        err = n < 0 ? errno : 0;
        return n;
    });
    if (sent >= 0)
        return sent;
    Report(SocketException::MapSendError(err), err);
    return -1;
}

ssize_t TCPSocket::RecvData(void* buffer, size_t size, int flags)
{
    if (!IsConnected()) {
        Report(SocketException::errNotConnected);
        return -1;
    }
    int err = 0;
    const ssize_t got = WithDescriptor([&](int fd) -> ssize_t {
        // A negative descriptor never reaches the system; it is treated as EBADF, the error a
        // closed descriptor would give.
        if (fd < 0) {
            err = EBADF;
            return -1;
        }
        const ssize_t n = ::recvfrom(fd, buffer, size, flags, nullptr, nullptr);
        err = n < 0 ? errno : 0;
        return n;
    });
    if (got >= 0)
        return got;
    if (err == EBADF)
        engine::logDebug("have disconnect socket");
    // The order matters to a client socket: it stores each report over the one before, so the
    // specific error is replaced by errNotConnected, which also clears its connected flag.
    Report(SocketException::MapReceiveError(err), err);
    Report(SocketException::errNotConnected);
    return -1;
}

bool TCPSocket::sendAll(const void* data, size_t length)
{
    const char* bytes = static_cast<const char*>(data);
    while (length > 0) {
        const ssize_t n = SendData(bytes, length);
        // Zero counts as failure too, otherwise the loop could spin without progress. Bytes from
        // earlier passes have already been sent by then.
        if (n <= 0)
            return false;
        bytes += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

bool TCPSocket::recvAll(void* buffer, size_t size)
{
    char* bytes = static_cast<char*>(buffer);
    while (size > 0) {
        const ssize_t n = RecvData(bytes, size);
        // Zero means the peer closed before the whole value arrived; the bytes read so far stay in
        // the buffer, but the caller gets false.
        if (n <= 0)
            return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool TCPSocket::SendBinary16Bits(uint16_t value)
{
    // Puts the high byte first on any machine: 0x1234 leaves as 12 34.
    const uint16_t wire = htons(value);
    return sendAll(&wire, sizeof(wire));
}

bool TCPSocket::SendBinary32Bits(uint32_t value)
{
    const uint32_t wire = htonl(value);
    return sendAll(&wire, sizeof(wire));
}

bool TCPSocket::SendASCII(const char* text)
{
    if (!text)
        return false;
    // The extra 1 sends the terminating zero, which RecvASCII needs to find the end of the text.
    return sendAll(text, std::char_traits<char>::length(text) + 1);
}

bool TCPSocket::RecvBinary16Bits(uint16_t& value)
{
    // Read into a local first, so value is left unchanged when the read fails.
    uint16_t wire = 0;
    if (!recvAll(&wire, sizeof(wire)))
        return false;
    value = ntohs(wire);
    return true;
}

bool TCPSocket::RecvBinary32Bits(uint32_t& value)
{
    uint32_t wire = 0;
    if (!recvAll(&wire, sizeof(wire)))
        return false;
    value = ntohl(wire);
    return true;
}

ssize_t TCPSocket::RecvASCII(char* buffer, size_t size)
{
    if (!buffer || size == 0)
        return -1;
    size_t used = 0;
    // Keeps one place for the terminator: a size of 8 takes at most 7 characters, and a size of 1
    // reads nothing and gives an empty string.
    while (used + 1 < size) {
        char c = 0;
        // Reads one byte at a time, so data following the zero byte stays in the socket for the
        // next read.
        const ssize_t n = RecvData(&c, 1);
        if (n < 0)
            return -1;
        if (n == 0 || c == '\0')
            break;
        buffer[used++] = c;
    }
    buffer[used] = '\0';
    return static_cast<ssize_t>(used);
}

bool TCPSocket::queryAddress(bool local, SocketAddress& out)
{
    const int err = WithDescriptor([&](int fd) {
        if (fd < 0)
            return EBADF;
        // Goes in as the room available and comes back as the length the system wrote, which
        // SetLength then records.
        socklen_t length = out.GetCapacity();
        const int rc = local ? ::getsockname(fd, out.GetAddress(), &length)
                             : ::getpeername(fd, out.GetAddress(), &length);
        out.SetLength(length);
        return rc == 0 ? 0 : errno;
    });
    if (err == 0)
        return true;
    // A missing peer gets the not-connected code, which makes a client socket clear its connected
    // flag.
    Report(err == ENOTCONN ? SocketException::errNotConnected : SocketException::MapOptionError(err), err);
    return false;
}

void TCPSocket::RecordLocalAddress()
{
    SocketAddress local;
    if (!queryAddress(true, local))
        return;
    m_local = local.GetIPAddress();
    m_localKnown = true;
}

IPAddress TCPSocket::GetLocalAddress()
{
    // Asked again only until one query succeeds; after that the stored address is returned without
    // a system call.
    if (!m_localKnown)
        RecordLocalAddress();
    return m_local;
}

int TCPSocket::GetLocalPort()
{
    SocketAddress local;
    return queryAddress(true, local) ? local.GetPort() : -1;
}

IPAddress TCPSocket::GetRemoteAddress()
{
    SocketAddress remote;
    // When the query fails, for example after the peer has gone, the last address found is
    // returned instead.
    if (queryAddress(false, remote))
        m_remote = remote.GetIPAddress();
    return m_remote;
}

int TCPSocket::GetRemotePort()
{
    SocketAddress remote;
    return queryAddress(false, remote) ? remote.GetPort() : -1;
}
