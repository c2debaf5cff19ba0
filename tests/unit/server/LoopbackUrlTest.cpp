// The development provider only ever notifies an address on this machine.
#include "LoopbackHttpClient.h"

#include <gtest/gtest.h>

TEST(LoopbackUrl, AcceptsOnlyHttpOnTheLoopbackNetwork)
{
    const struct { const char* url; bool ok; int port; const char* path; } cases[] = {
        { "http://127.0.0.1:17080/pay/notify", true, 17080, "/pay/notify" },
        { "http://127.1.2.3:80", true, 80, "/" },
        { "http://10.0.0.1:80/pay/notify", false, 0, "" },
        { "http://localhost:80/", false, 0, "" },
        { "https://127.0.0.1:443/", false, 0, "" },
        { "http://127.0.0.1/", false, 0, "" },
        { "http://127.0.0.1:0/", false, 0, "" },
        { "http://127.0.0.1:65536/", false, 0, "" },
        { "http://127.0.0.1:80/a b", false, 0, "" },
        { "http://127.0.0.1:80/a\r\nX: y", false, 0, "" },
        { "http://127.0.0.1@10.0.0.1:80/", false, 0, "" },
    };
    for (const auto& c : cases) {
        server::LoopbackUrl url;
        ASSERT_EQ(server::parseLoopbackUrl(c.url, url), c.ok) << c.url;
        // Port and path are compared only for accepted addresses; the values in the refused rows
        // are fillers.
        if (c.ok) {
            EXPECT_EQ(url.port, c.port) << c.url;
            EXPECT_EQ(url.path, c.path) << c.url;
        }
    }
}
