// Where the desktop's development payment channel sends a confirmed payment: only to an http
// address on the loopback network, the setting first, else beside the order's notification address.
#include "DevPaymentClient.h"

#include <gtest/gtest.h>

TEST(DevPaymentClient, TheProviderIsTheSettingOrThePayPathBesideTheNotificationAddress)
{
    const struct { const char* setting; const char* callback; const char* provider; } cases[] = {
        {"", "http://127.0.0.1:17080/pay/notify", "http://127.0.0.1:17080/devpay/pay"},
        {"", "http://127.0.0.1:17080", "http://127.0.0.1:17080/devpay/pay"},
        {"http://127.0.0.2:9000/pay", "http://127.0.0.1:17080/pay/notify", "http://127.0.0.2:9000/pay"},
        {"", "", ""},
        {"", "https://cb.test/", ""},
        {"", "http://10.0.0.1:80/pay/notify", ""},
        {"", "http://localhost:80/pay/notify", ""},
        {"", "http://127.0.0.1/pay/notify", ""},
        {"", "http://127.0.0.1:80/pay notify", ""},
        {"http://example.com:80/devpay/pay", "http://127.0.0.1:17080/pay/notify", ""},
        {"http://127.0.0.1:x/devpay/pay", "http://127.0.0.1:17080/pay/notify", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(devPaymentProviderUrl(c.setting, c.callback), c.provider) << c.setting << " | " << c.callback;
}
