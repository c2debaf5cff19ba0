// TCPSocket: a stream socket with its connected flag and its local and remote addresses.
//
// SendData and RecvData make one system call each and return its byte count or -1, reporting the
// mapped error through OnDisconnect. A receive error is followed by a second report with code 29
// (not connected). Sends never raise SIGPIPE. One thread may send while another receives.
#pragma once

#include "net/SocketAddress.h"
#include "net/SocketBase.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <sys/types.h>

class TCPSocket : public SocketBase {
public:
    // Bytes written by one send call, or -1. Reports code 29 first when not connected, then tries.
    ssize_t SendData(const void* data, size_t length, int flags = 0);
    // Bytes read by one receive call (0 when the peer closed), or -1. Not connected: -1 at once.
    ssize_t RecvData(void* buffer, size_t size, int flags = 0);

    // Whole values in network byte order and zero-terminated text; true when all of it went through.
    [[nodiscard]] bool SendBinary16Bits(uint16_t value);
    [[nodiscard]] bool SendBinary32Bits(uint32_t value);
    [[nodiscard]] bool SendASCII(const char* text);
    [[nodiscard]] bool RecvBinary16Bits(uint16_t& value);
    [[nodiscard]] bool RecvBinary32Bits(uint32_t& value);
    // Reads up to a zero byte (not stored) or size - 1 bytes; always zero-terminates. Bytes read or -1.
    ssize_t RecvASCII(char* buffer, size_t size);

    bool IsConnected() const { return m_connected.load(); }
    IPAddress GetLocalAddress();
    int GetLocalPort();
    IPAddress GetRemoteAddress();
    int GetRemotePort();

protected:
    explicit TCPSocket(bool ipv6);
    TCPSocket(int descriptor, bool ipv6); // an accepted, connected stream
    void SetConnected(bool connected) { m_connected = connected; }
    // Reads the local address once the socket is bound or connected.
    void RecordLocalAddress();

private:
    [[nodiscard]] bool sendAll(const void* data, size_t length);
    [[nodiscard]] bool recvAll(void* buffer, size_t size);
    bool queryAddress(bool local, SocketAddress& out);

    std::atomic<bool> m_connected{false};
    bool m_localKnown = false;
    IPAddress m_local;
    IPAddress m_remote;
};
