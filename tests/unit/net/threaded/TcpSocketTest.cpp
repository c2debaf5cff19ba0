// The socket classes on real loopback sockets.
#include "LoopbackPeer.h"

#include "net/TCPClientSocket.h"
#include "net/TCPServerSocket.h"
#include "net/UDPConnectedSocket.h"
#include "net/UDPServerSocket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

namespace {

IPAddress loopback()
{
    return IPAddress();
}

TEST(TCPClientSocket, RefusedConnectReportsCode14)
{
    const int port = testsupport::closedLoopbackPort();
    // The constructor itself connects. A failure is not thrown but kept in the object, to be read
    // with GetLastError.
    TCPClientSocket socket(loopback(), port);
    const SocketException error = socket.GetLastError();
    EXPECT_EQ(error.GetErrorCode(), SocketException::errConnectionRefused);
    EXPECT_EQ(error.GetMessage(), "Server refused the Connection\n");
    EXPECT_FALSE(socket.IsConnected());
}

TEST(TCPClientSocket, ConnectGivesUpAfterTheInjectedLimit)
{
    // Backlog 0 holds one connection that is never accepted; the next handshake cannot finish.
    nettest::LoopbackPeer full(0);
    TCPClientSocket filler(loopback(), full.port());
    ASSERT_EQ(filler.GetLastError().GetErrorCode(), SocketException::errNone);

    // The steady clock is not moved by changes to the system time, so the measured span is
    // reliable.
    const auto start = std::chrono::steady_clock::now();
    TCPClientSocket late(loopback(), full.port(), std::chrono::milliseconds(200));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(late.GetLastError().GetErrorCode(), SocketException::errConnectionTimedOut);
    EXPECT_FALSE(late.IsConnected());
    // The short limit was used, not the default 8 s.
    EXPECT_LT(elapsed, std::chrono::seconds(6));
}

TEST(TCPClientSocket, ReceiveAfterThePeerClosedReturnsZero)
{
    nettest::LoopbackPeer peer;
    TCPClientSocket socket(loopback(), peer.port());
    ASSERT_TRUE(peer.accept());
    ASSERT_TRUE(peer.write("hi"));
    peer.closeClient();
    char buffer[8];
    // Bytes sent before the close are still delivered; only then does a receive return 0, which
    // means an orderly end and not an error.
    EXPECT_EQ(socket.RecvData(buffer, sizeof(buffer)), 2);
    EXPECT_EQ(socket.RecvData(buffer, sizeof(buffer)), 0);
}

TEST(TCPClientSocket, CloseWakesABlockedReceiveWithoutASignal)
{
    nettest::LoopbackPeer peer;
    TCPClientSocket socket(loopback(), peer.port());
    ASSERT_TRUE(peer.accept());
    std::atomic<bool> returned{false};
    // Starts at a value the 8-byte receive cannot return, so the check below also notices a result
    // that was never stored.
    std::atomic<long> result{99};
    std::thread reader([&] {
        char buffer[8];
        result = socket.RecvData(buffer, sizeof(buffer));
        // Set after the result, so whoever sees true can also read the final result.
        returned = true;
    });
    // Give the reader time to block; closing works whether or not it got there first.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    socket.CloseSocket();
    EXPECT_TRUE(nettest::waitFor([&] { return returned.load(); }));
    reader.join();
    // A receive that was already blocked may end with 0, while one that starts after the close
    // gets -1; both are right here.
    EXPECT_LE(result.load(), 0);
    EXPECT_FALSE(socket.IsOpen());
    // After the close every call fails cleanly.
    char buffer[4];
    EXPECT_EQ(socket.SendData("x", 1), -1);
    EXPECT_EQ(socket.RecvData(buffer, sizeof(buffer)), -1);
}

// Counts broken-pipe signals instead of letting them end the process, as they would in the client,
// which does not ignore them.
std::atomic<int> g_brokenPipeSignals{0};
// Does nothing but raise an atomic counter, since very little is allowed inside a signal handler.
void countBrokenPipe(int)
{
    ++g_brokenPipeSignals;
}

TEST(TCPClientSocket, SendAfterThePeerClosedFailsWithCode29AndRaisesNoSignal)
{
    struct sigaction counting {};
    counting.sa_handler = countBrokenPipe;
    sigemptyset(&counting.sa_mask);
    struct sigaction previous {};
    // Keeps the earlier handling so that it can be restored after the sends.
    ASSERT_EQ(sigaction(SIGPIPE, &counting, &previous), 0);
    g_brokenPipeSignals = 0;

    nettest::LoopbackPeer peer;
    TCPClientSocket socket(loopback(), peer.port());
    ASSERT_TRUE(peer.accept());
    peer.closeClient();
    // The first write after the close may still be taken; the peer answers it with a reset, and
    // the next write meets the broken pipe.
    ssize_t result = 0;
    // Bounds the loop in case no send ever fails; the result then stays at 0 or above and the
    // check below reports it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (result >= 0 && std::chrono::steady_clock::now() < deadline) {
        result = socket.SendData("ping", 4);
        if (result >= 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Signal handling belongs to the whole process, so later tests must find it as it was.
    sigaction(SIGPIPE, &previous, nullptr);

    EXPECT_EQ(result, -1);
    EXPECT_EQ(socket.GetLastError().GetErrorCode(), SocketException::errNotConnected);
    EXPECT_FALSE(socket.IsConnected());
    EXPECT_EQ(g_brokenPipeSignals.load(), 0) << "a send raised SIGPIPE, which ends the client";
}

TEST(TCPClientSocket, ReceiveWhenNotConnectedReportsCode29)
{
    TCPClientSocket socket(loopback(), testsupport::closedLoopbackPort());
    char buffer[4];
    // The failed connect left code 14 behind; this receive replaces it with 29, so GetLastError
    // speaks of the latest failure.
    EXPECT_EQ(socket.RecvData(buffer, sizeof(buffer)), -1);
    EXPECT_EQ(socket.GetLastError().GetErrorCode(), SocketException::errNotConnected);
}

TEST(TCPServerSocket, AcceptsAndCarriesNumbersAndText)
{
    // Port 0 lets the system pick a free port, which GetLocalPort then reports. A fixed number
    // could already be in use.
    TCPServerSocket server(loopback(), 0);
    ASSERT_TRUE(server.IsListening());
    const int port = server.GetLocalPort();
    ASSERT_GT(port, 0);
    // The system completes the handshake through the backlog, so connecting before AcceptClient
    // works on a single thread.
    TCPClientSocket client(loopback(), port);
    ASSERT_TRUE(client.IsConnected());
    auto accepted = server.AcceptClient();
    ASSERT_NE(accepted, nullptr);
    // Both ends must describe the same connection: the client's local port is the remote port seen
    // by the server.
    EXPECT_EQ(accepted->GetRemotePort(), client.GetLocalPort());
    EXPECT_EQ(client.GetRemoteAddress().GetAddressString(), "127.0.0.1");

    // The bytes of each number differ, so a wrong byte order would be noticed: 0xBEEF would arrive
    // as 0xEFBE.
    ASSERT_TRUE(client.SendBinary16Bits(0xBEEF));
    ASSERT_TRUE(client.SendBinary32Bits(0xDEADBEEF));
    ASSERT_TRUE(client.SendASCII("hello"));
    uint16_t small = 0;
    uint32_t large = 0;
    char text[16];
    ASSERT_TRUE(accepted->RecvBinary16Bits(small));
    ASSERT_TRUE(accepted->RecvBinary32Bits(large));
    // The return value counts the five letters only; the buffer is terminated as well, which the
    // string comparison below relies on.
    EXPECT_EQ(accepted->RecvASCII(text, sizeof(text)), 5);
    EXPECT_EQ(small, 0xBEEF);
    EXPECT_EQ(large, 0xDEADBEEFu);
    EXPECT_STREQ(text, "hello");
}

TEST(TCPServerSocket, BindingABusyPortReportsCode18)
{
    TCPServerSocket first(loopback(), 0);
    ASSERT_TRUE(first.IsListening());
    // Asks for the port the first server is still listening on, so the bind has to fail.
    TCPServerSocket second(loopback(), first.GetLocalPort());
    EXPECT_FALSE(second.IsListening());
    EXPECT_EQ(second.GetLastError().GetErrorCode(), SocketException::errAddressInUse);
}

TEST(UDPSocket, DatagramsTravelOnLoopback)
{
    UDPServerSocket server(loopback(), 0);
    ASSERT_TRUE(server.IsBound());
    const int port = server.GetLocalPort();
    // Connecting a UDP socket sends nothing; it only fixes the address that Send goes to and that
    // Receive accepts from.
    UDPConnectedSocket client(loopback(), port);
    ASSERT_TRUE(client.IsConnected());
    ASSERT_EQ(client.Send("ping", 4), 4);

    char buffer[16] = {};
    IPAddress from;
    int fromPort = 0;
    ASSERT_EQ(server.ReceiveDatagram(buffer, sizeof(buffer), from, fromPort), 4);
    // A datagram carries no terminating zero, so the text is built from the received length.
    EXPECT_EQ(std::string(buffer, 4), "ping");
    EXPECT_EQ(from.GetAddressString(), "127.0.0.1");
    EXPECT_EQ(fromPort, client.GetLocalPort());

    // The reply goes to the address and port taken from the datagram, as the server socket has no
    // fixed partner.
    ASSERT_EQ(server.SendDatagram("pong", 4, from, fromPort), 4);
    ASSERT_EQ(client.Receive(buffer, sizeof(buffer)), 4);
    EXPECT_EQ(std::string(buffer, 4), "pong");
}

} // namespace
