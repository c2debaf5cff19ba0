/*
 * Binds during construction and keeps the result for IsBound.
 */
#include "net/UDPServerSocket.h"

UDPServerSocket::UDPServerSocket(const IPAddress& address, int port)
    : UDPSocket(address.GetAddressFamily() == AF_INET6)
{
    m_bound = Bind(address, port);
}
