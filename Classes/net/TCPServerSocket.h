// TCPServerSocket: a listening TCP socket bound to a local address and port (0 lets the system
// choose; GetLocalPort tells which). AcceptClient hands out each connection as its own TCPSocket.
// Owned by one thread; CloseSocket from another wakes a blocked accept.
#pragma once

#include "net/TCPSocket.h"

#include <memory>

class TCPServerSocket : public TCPSocket {
public:
    TCPServerSocket(const IPAddress& address, int port, int backlog = 16);

    void OnDisconnect(const SocketException& error) override;
    SocketException GetLastError() const { return m_lastError; }
    bool IsListening() const { return m_listening; }

    // The next connection, or nullptr with the mapped accept error reported.
    std::unique_ptr<TCPSocket> AcceptClient();

private:
    SocketException m_lastError;
    bool m_listening = false;
};
