// UDPConnectedSocket: a datagram socket fixed to one peer, so plain Send/Receive need no address.
// IsConnected tells whether fixing the peer worked.
#pragma once

#include "net/UDPSocket.h"

class UDPConnectedSocket : public UDPSocket {
public:
    UDPConnectedSocket(const IPAddress& address, int port);
    bool IsConnected() const { return m_connected; }

    ssize_t Send(const void* data, size_t length);
    ssize_t Receive(void* buffer, size_t size);

private:
    bool m_connected = false;
};
