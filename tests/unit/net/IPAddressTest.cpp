/*
 * Checks how an address is set from numeric text, from a host name or from a system structure, and
 * how it converts between IPv4 and IPv6. Name look-ups go through a replaceable static resolver,
 * which tests use to count calls, return chosen error codes or supply a fixed answer. A common
 * rule runs through the failure cases: a refused or failed change leaves the previous address as
 * it was.
 */
#include "net/IPAddress.h"
#include "net/SocketAddress.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <netdb.h>

namespace {

// Every test that needs a failing or special look-up installs its own resolver, so no name ever
// reaches a name server.
class IPAddressTest : public ::testing::Test {
protected:
    // The resolver is static and the installed lambdas may capture a test's locals by reference,
    // so it is cleared before the next test runs.
    void TearDown() override { IPAddress::SetResolver(nullptr); }
};

TEST_F(IPAddressTest, NewAddressIsLocalhost)
{
    const IPAddress address;
    EXPECT_EQ(address.GetAddressFamily(), AF_INET);
    EXPECT_EQ(address.GetAddressString(), "127.0.0.1");
    EXPECT_EQ(address.GetHostName(), "localhost");
    EXPECT_EQ(address.GetAddressLength(), 4);
}

TEST_F(IPAddressTest, NumericAddressesNeedNoLookUp)
{
    int lookups = 0;
    // Counts look-ups and fails each one, so a numeric address that did reach the resolver would
    // show up in both the return code and the count.
    IPAddress::SetResolver([&](const std::string&, int, IPAddress::LookupResult&) { ++lookups; return EAI_FAIL; });
    IPAddress v4;
    ASSERT_EQ(v4.SetHostName("127.0.0.9", false), SocketException::errNone);
    EXPECT_EQ(v4.GetAddressString(), "127.0.0.9");
    IPAddress v6;
    ASSERT_EQ(v6.SetHostName("::1", true), SocketException::errNone);
    EXPECT_EQ(v6.GetAddressFamily(), AF_INET6);
    EXPECT_EQ(v6.GetAddressString(), "::1");
    EXPECT_EQ(lookups, 0);
}

TEST_F(IPAddressTest, LocalhostResolvesFromTheHostsFile)
{
    IPAddress address;
    ASSERT_TRUE(address.SetAddress("127.0.0.5"));
    ASSERT_EQ(address.SetHostName("localhost", false), SocketException::errNone);
    EXPECT_EQ(address.GetAddressString(), "127.0.0.1");
}

TEST_F(IPAddressTest, FailedLookUpReportsItsCodeAndKeepsTheAddress)
{
    struct Case {
        int eai;
        SocketException::ErrorCodes code;
    };
    const Case cases[] = {
        {EAI_NONAME, SocketException::errBadHostName},
        {EAI_NODATA, SocketException::errNoIPAddress},
        {EAI_AGAIN, SocketException::errDNSError},
    };
    for (const Case& c : cases) {
        IPAddress::SetResolver([&](const std::string&, int, IPAddress::LookupResult&) { return c.eai; });
        IPAddress address;
        // A non-default address shows that a failed look-up neither changes it nor resets it to
        // localhost.
        ASSERT_TRUE(address.SetAddress("127.0.0.7"));
        EXPECT_EQ(address.SetHostName("game.example", false), c.code) << "EAI " << c.eai;
        EXPECT_EQ(address.GetAddressString(), "127.0.0.7");
    }
}

TEST_F(IPAddressTest, ImpossibleNamesAreRefusedWithoutLookUp)
{
    int lookups = 0;
    // This resolver reports success, so a bad name that got past the check would not return
    // errBadHostName.
    IPAddress::SetResolver([&](const std::string&, int, IPAddress::LookupResult&) { ++lookups; return 0; });
    // The 64 letters are one more than a DNS label may have. The last case passes its length of 8
    // explicitly, because the constructor would otherwise stop at the embedded zero and see only
    // "nul".
    const std::string cases[] = {"", "bad host", "a..b", ".lead", "semi;colon", "x/y", std::string(64, 'a'),
                                 std::string("nul\0byte", 8)};
    for (const std::string& name : cases) {
        IPAddress address;
        EXPECT_EQ(address.SetHostName(name, false), SocketException::errBadHostName) << name;
        EXPECT_EQ(address.GetAddressString(), "127.0.0.1");
    }
    EXPECT_EQ(lookups, 0);
}

TEST_F(IPAddressTest, SuccessfulLookUpTakesNameAndFirstAddress)
{
    IPAddress::SetResolver([](const std::string& name, int family, IPAddress::LookupResult& out) {
        EXPECT_EQ(name, "game.example");
        // The false passed to SetHostName below asks for IPv4, and that reaches the resolver as
        // AF_INET.
        EXPECT_EQ(family, AF_INET);
        out.family = AF_INET;
        out.canonicalName = "canonical.example";
        const in_addr a{htonl(0x7f000063)};
        std::memcpy(out.address, &a, 4);
        out.length = 4;
        return 0;
    });
    IPAddress address;
    ASSERT_EQ(address.SetHostName("game.example", false), SocketException::errNone);
    EXPECT_EQ(address.GetAddressString(), "127.0.0.99");
    // The resolver's canonical name replaces the name that was asked for.
    EXPECT_EQ(address.GetHostName(), "canonical.example");
}

TEST_F(IPAddressTest, ConvertsBetweenIPv4AndMappedIPv6)
{
    IPAddress address;
    ASSERT_TRUE(address.SetAddress("127.1.2.3"));
    ASSERT_EQ(address.ConvertToAddressFamily(AF_INET6), SocketException::errNone);
    // An IPv4 address moves into IPv6 as the mapped form ::ffff:a.b.c.d, so converting back loses
    // nothing.
    EXPECT_EQ(address.GetAddressString(), "::ffff:127.1.2.3");
    EXPECT_EQ(address.GetUnmappedAddressString(), "127.1.2.3");
    ASSERT_EQ(address.ConvertToAddressFamily(AF_INET), SocketException::errNone);
    EXPECT_EQ(address.GetAddressString(), "127.1.2.3");

    IPAddress plain6;
    ASSERT_TRUE(plain6.SetAddress("::1"));
    // ::1 is a genuine IPv6 address without the ::ffff: prefix, so there is no IPv4 address inside
    // to extract. The conversion fails and the object stays IPv6.
    EXPECT_EQ(plain6.ConvertToAddressFamily(AF_INET), SocketException::errCannotConvertToIPv4);
    EXPECT_EQ(plain6.GetAddressString(), "::1");
}

TEST_F(IPAddressTest, ComparesWithTextAndSystemAddresses)
{
    IPAddress a;
    IPAddress b;
    EXPECT_TRUE(a == b);
    ASSERT_TRUE(b.SetAddress("127.0.0.2"));
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(b == std::string("127.0.0.2"));
    // INADDR_LOOPBACK is defined in host order, while in_addr holds network order.
    const in_addr raw{htonl(INADDR_LOOPBACK)};
    EXPECT_TRUE(a == raw);
    IPAddress c;
    c = raw;
    EXPECT_TRUE(c == a);
    EXPECT_FALSE(b.SetAddress("not an address"));
    EXPECT_EQ(b.GetAddressString(), "127.0.0.2");
}

TEST_F(IPAddressTest, SocketAddressCarriesAddressAndPort)
{
    IPAddress address;
    ASSERT_TRUE(address.SetAddress("127.0.0.3"));
    const SocketAddress socketAddress(address, 4321);
    EXPECT_EQ(socketAddress.GetFamily(), AF_INET);
    EXPECT_EQ(socketAddress.GetPort(), 4321);
    EXPECT_EQ(socketAddress.GetIPAddress().GetAddressString(), "127.0.0.3");
    // The length is that of the IPv4 structure, matching the family, because system socket calls
    // take it together with the address.
    EXPECT_EQ(socketAddress.GetLength(), sizeof(sockaddr_in));
}

} // namespace
