// UDPServerSocket: a datagram socket bound to a local address and port (0 lets the system choose).
// IsBound tells whether the bind worked; the error is in GetLastError.
#pragma once

#include "net/UDPSocket.h"

class UDPServerSocket : public UDPSocket {
public:
    UDPServerSocket(const IPAddress& address, int port);
    bool IsBound() const { return m_bound; }

private:
    bool m_bound = false;
};
