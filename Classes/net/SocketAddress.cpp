/*
 * Builds the IPv4 or IPv6 structure that socket calls expect inside one sockaddr_storage, and
 * reads the port and address back out. The stored family selects the layout in both directions.
 * Ports are swapped between host and network byte order, while address bytes are copied as they
 * stand.
 */
#include "net/SocketAddress.h"

#include <arpa/inet.h>
#include <cstring>

SocketAddress::SocketAddress(const IPAddress& address, int port)
{
    if (address.GetAddressFamily() == AF_INET6) {
        auto* sin6 = reinterpret_cast<sockaddr_in6*>(&m_storage);
        sin6->sin6_family = AF_INET6;
        // The cast keeps the low 16 bits, so the port must lie in 0 to 65535.
        sin6->sin6_port = htons(static_cast<uint16_t>(port));
        std::memcpy(&sin6->sin6_addr, address.GetAddressBytes(), 16);
        m_length = sizeof(sockaddr_in6);
        return;
    }
    auto* sin = reinterpret_cast<sockaddr_in*>(&m_storage);
    sin->sin_family = AF_INET;
    sin->sin_port = htons(static_cast<uint16_t>(port));
    std::memcpy(&sin->sin_addr, address.GetAddressBytes(), 4);
    m_length = sizeof(sockaddr_in);
}

int SocketAddress::GetPort() const
{
    if (m_storage.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6*>(&m_storage)->sin6_port);
    if (m_storage.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in*>(&m_storage)->sin_port);
    // A default-constructed object has family 0 and ends here.
    return 0;
}

IPAddress SocketAddress::GetIPAddress() const
{
    // Returned as its constructor made it when the stored family is neither IPv4 nor IPv6.
    IPAddress address;
    if (m_storage.ss_family == AF_INET6)
        address.SetAddress(reinterpret_cast<const sockaddr_in6*>(&m_storage)->sin6_addr);
    else if (m_storage.ss_family == AF_INET)
        address.SetAddress(reinterpret_cast<const sockaddr_in*>(&m_storage)->sin_addr);
    return address;
}
