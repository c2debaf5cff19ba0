// The one-way delay estimate: half the smallest of the recent round trips, capped, and the
// kernel's round trip of a real loopback connection.
#include "LinkDelay.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

TEST(LinkDelay, HalfTheSmallestRecentRoundTripCapped)
{
    server::LinkDelay link;
    EXPECT_EQ(link.oneWayMs(250), 0) << "no sample yet";
    for (int rtt : { 300, 180, 900 })
        link.addRoundTrip(rtt);
    // The smallest of 300, 180 and 900 is 180, and half of it is 90, below the cap of 250. With
    // the cap of 50 on the next line the same samples give 50.
    EXPECT_EQ(link.oneWayMs(250), 90) << "a queued round trip does not count against the player";
    EXPECT_EQ(link.oneWayMs(50), 50) << "capped";
    link.addRoundTrip(-5);
    EXPECT_EQ(link.sampleCount(), 3u) << "a bad sample is dropped";
    // The smallest sample ages out after eight newer ones.
    for (int i = 0; i < 8; ++i)
        link.addRoundTrip(1000);
    // Eight samples of 1000 have pushed out the 180, so the estimate rises to 500; the cap of 1000
    // does not touch it.
    EXPECT_EQ(link.oneWayMs(1000), 500);
}

TEST(LinkDelay, ReadsTheKernelsRoundTripOfALoopbackConnection)
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    // The port stays 0 from the initialisation, so bind picks a free one. getsockname must read it
    // back into addr before the client can connect.
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    socklen_t len = sizeof addr;
    getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    const int client = socket(AF_INET, SOCK_STREAM, 0);
    // One thread is enough: the kernel completes the handshake for a listening socket, so connect
    // returns before accept is called.
    ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    const int served = accept(listener, nullptr, nullptr);
    ASSERT_GE(served, 0);
    const std::optional<int> rtt = server::LinkDelay::tcpRoundTripMs(served);
    ASSERT_TRUE(rtt.has_value());
    EXPECT_GE(*rtt, 0);
    EXPECT_LT(*rtt, 1000) << "loopback";
    // An invalid descriptor gives an empty result, not a round trip of 0.
    EXPECT_FALSE(server::LinkDelay::tcpRoundTripMs(-1).has_value());
    ::close(served);
    ::close(client);
    ::close(listener);
}

} // namespace
