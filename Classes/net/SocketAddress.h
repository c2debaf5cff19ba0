// SocketAddress: a system socket address (IPv4 or IPv6) made from an IPAddress and a port, or read
// back from the system. Plain value type.
#pragma once

#include "net/IPAddress.h"

#include <sys/socket.h>

class SocketAddress {
public:
    SocketAddress() = default;
    SocketAddress(const IPAddress& address, int port);

    const sockaddr* GetAddress() const { return reinterpret_cast<const sockaddr*>(&m_storage); }
    sockaddr* GetAddress() { return reinterpret_cast<sockaddr*>(&m_storage); }
    socklen_t GetLength() const { return m_length; }
    // For system calls that fill the address in: the whole storage, then SetLength with the result.
    socklen_t GetCapacity() const { return sizeof(m_storage); }
    void SetLength(socklen_t length) { m_length = length; }

    int GetFamily() const { return m_storage.ss_family; }
    int GetPort() const;
    IPAddress GetIPAddress() const;

private:
    sockaddr_storage m_storage{};
    socklen_t m_length = 0;
};
