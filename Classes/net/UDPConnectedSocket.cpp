/*
 * Fixes the peer in the constructor, so sending and receiving pass no address; both report errors
 * through the base class helpers.
 */
#include "net/UDPConnectedSocket.h"

UDPConnectedSocket::UDPConnectedSocket(const IPAddress& address, int port)
    : UDPSocket(address.GetAddressFamily() == AF_INET6)
{
    m_connected = ConnectTo(address, port);
}

ssize_t UDPConnectedSocket::Send(const void* data, size_t length)
{
    return sendOn(data, length, nullptr, 0);
}

ssize_t UDPConnectedSocket::Receive(void* buffer, size_t size)
{
    return receiveOn(buffer, size, nullptr, nullptr);
}
