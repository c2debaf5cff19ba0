// TCPClientSocket: a TCP connection made at construction, keeping the last error reported on it.
//
// The constructor connects with a time limit (8 s unless given) and never throws; test
// GetLastError().GetErrorCode() (errNone after a successful connect). Code 29 (not connected)
// clears the connected flag. The last error is guarded, so the send and receive threads may report
// while the owner reads it.
#pragma once

#include "net/TCPSocket.h"

#include <mutex>

class TCPClientSocket : public TCPSocket {
public:
    TCPClientSocket(const IPAddress& address, int port,
                    std::chrono::milliseconds timeout = kConnectTimeout);

    void OnDisconnect(const SocketException& error) override;
    SocketException GetLastError() const;

private:
    mutable std::mutex m_errorMutex;
    SocketException m_lastError;
};
