// UDPSocket: a datagram socket that sends to and receives from any address. Keeps the last error
// reported on it. Same threading rules as SocketBase.
#pragma once

#include "net/SocketBase.h"

#include <cstddef>
#include <sys/types.h>

class UDPSocket : public SocketBase {
public:
    explicit UDPSocket(bool ipv6 = false);

    void OnDisconnect(const SocketException& error) override { m_lastError = error; }
    SocketException GetLastError() const { return m_lastError; }

    // Bytes sent, or -1.
    ssize_t SendDatagram(const void* data, size_t length, const IPAddress& address, int port);
    // Bytes received (the sender's address and port filled in), or -1.
    ssize_t ReceiveDatagram(void* buffer, size_t size, IPAddress& from, int& port);
    // Sending to a broadcast address needs this first.
    [[nodiscard]] bool SetBroadcast(bool enabled);
    int GetLocalPort();

protected:
    // Binds to a local address and port; false with the mapped bind error reported.
    [[nodiscard]] bool Bind(const IPAddress& address, int port);
    // Fixes the peer, after which the plain Send/Receive of UDPConnectedSocket work.
    [[nodiscard]] bool ConnectTo(const IPAddress& address, int port);
    ssize_t sendOn(const void* data, size_t length, const sockaddr* to, socklen_t toLength);
    ssize_t receiveOn(void* buffer, size_t size, sockaddr* from, socklen_t* fromLength);

private:
    SocketException m_lastError;
};
