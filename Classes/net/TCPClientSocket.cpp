/*
 * Connects while being constructed, sets the connected flag only once that has worked, and keeps
 * the newest error passed to OnDisconnect.
 */
#include "net/TCPClientSocket.h"

TCPClientSocket::TCPClientSocket(const IPAddress& address, int port, std::chrono::milliseconds timeout)
    : TCPSocket(address.GetAddressFamily() == AF_INET6)
{
    if (!Connect(address, port, timeout))
        return;
    RecordLocalAddress();
    SetConnected(true);
}

void TCPClientSocket::OnDisconnect(const SocketException& error)
{
    {
        // Guards the whole copy, because the error holds a string that GetLastError may be
        // reading.
        std::lock_guard<std::mutex> lock(m_errorMutex);
        m_lastError = error;
    }
    if (error.GetErrorCode() == SocketException::errNotConnected)
        SetConnected(false);
}

SocketException TCPClientSocket::GetLastError() const
{
    std::lock_guard<std::mutex> lock(m_errorMutex);
    return m_lastError;
}
