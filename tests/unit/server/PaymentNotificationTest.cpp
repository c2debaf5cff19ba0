// The notification body's parser: what a provider sends parses back to itself, and every kind of
// bad body is refused with a reason.
#include "PaymentNotification.h"

#include <gtest/gtest.h>

using namespace server::payment;

TEST(PaymentNotification, ABuiltBodyParsesBackToItself)
{
    Notification n;
    n.notifyId = "dev-0a1b2c";
    n.oid = "00112233445566778899aabbccddeeff";
    n.amount = 328;
    n.timestampSeconds = 1700000000;
    const std::string body = notificationBody(n);
    // The text is compared byte for byte: keys in alphabetical order, no spaces, and "paid" as the
    // status although the test never sets one. The signature covers these exact bytes, so a change
    // of order or spacing also changes the tag.
    EXPECT_EQ(body, R"({"amount":328,"notifyid":"dev-0a1b2c","oid":"00112233445566778899aabbccddeeff","status":"paid","timestamp":1700000000})");
    Notification back;
    std::string error;
    // The error text is printed if parsing fails, which shows the reason for the refusal.
    ASSERT_TRUE(parseNotification(body, back, error)) << error;
    EXPECT_EQ(back.notifyId, n.notifyId);
    EXPECT_EQ(back.oid, n.oid);
    EXPECT_EQ(back.amount, n.amount);
    EXPECT_EQ(back.timestampSeconds, n.timestampSeconds);
}

TEST(PaymentNotification, RefusesEveryMalformedBody)
{
    // Holds the valid fields except the amount, without braces, so that a row can put a bad amount
    // in front and leave the rest correct. The refusal then comes from that one fault.
    const std::string good = R"("notifyid":"n1","oid":"ab","status":"paid","timestamp":1700000000)";
    // Most rows break one rule each. The 65-character notifyid is refused for its length,
    // 99999999999 is beyond 32 bits, and the last row passes 4096 bytes through its pad of 4100
    // characters alone.
    const struct { const char* name; std::string body; } bad[] = {
        { "empty", "" },
        { "not JSON", "amount=6&oid=ab" },
        { "an array", "[1,2]" },
        { "no amount", "{" + good + "}" },
        { "amount as text", R"({"amount":"6",)" + good + "}" },
        { "amount zero", R"({"amount":0,)" + good + "}" },
        { "amount negative", R"({"amount":-6,)" + good + "}" },
        { "amount a fraction", R"({"amount":6.5,)" + good + "}" },
        { "amount huge", R"({"amount":99999999999,)" + good + "}" },
        { "no notifyid", R"({"amount":6,"oid":"ab","status":"paid","timestamp":1700000000})" },
        { "notifyid with a quote", R"({"amount":6,"notifyid":"n\"1","oid":"ab","status":"paid","timestamp":1700000000})" },
        { "notifyid too long", R"({"amount":6,"notifyid":")" + std::string(65, 'n') + R"(","oid":"ab","status":"paid","timestamp":1})" },
        { "oid a number", R"({"amount":6,"notifyid":"n1","oid":12,"status":"paid","timestamp":1700000000})" },
        { "status failed", R"({"amount":6,"notifyid":"n1","oid":"ab","status":"failed","timestamp":1700000000})" },
        { "timestamp as text", R"({"amount":6,"notifyid":"n1","oid":"ab","status":"paid","timestamp":"1700000000"})" },
        { "timestamp negative", R"({"amount":6,"notifyid":"n1","oid":"ab","status":"paid","timestamp":-1})" },
        { "over 4096 bytes", R"({"amount":6,)" + good + R"(,"pad":")" + std::string(4100, 'x') + "\"}" },
    };
    for (const auto& b : bad) {
        Notification n;
        std::string error;
        EXPECT_FALSE(parseNotification(b.body, n, error)) << b.name;
        // A refusal has to come with a reason, so a false result with an empty error also fails.
        EXPECT_FALSE(error.empty()) << b.name;
    }
}
