// The notification signature: HMAC-SHA256 against published vectors, and a verify that takes only
// the exact lower-case tag of the exact body.
#include "PaymentSignature.h"

#include <gtest/gtest.h>

using namespace server::payment;

TEST(PaymentSignature, MatchesPublishedHmacSha256Vectors)
{
    // RFC 4231, test cases 1 and 2.
    EXPECT_EQ(sign(std::string(20, '\x0b'), "Hi There"), "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
    // Fixed published results tie sign to the standard and not merely to verify, which could agree
    // with it on a wrong tag. The expected form is lower-case hex.
    EXPECT_EQ(sign("Jefe", "what do ya want for nothing?"), "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

TEST(PaymentSignature, VerifyTakesOnlyTheExactTagOfTheExactBody)
{
    const std::string key = "0123456789abcdef0123456789abcdef";
    const std::string body = R"({"amount":6,"notifyid":"n1","oid":"ab","status":"paid","timestamp":1700000000})";
    const std::string tag = sign(key, body);
    // The 32-byte digest is written as 64 hex digits. This is a fatal check because index 63 is
    // written to below.
    ASSERT_EQ(tag.size(), 64u);
    EXPECT_TRUE(verify(key, body, tag));

    std::string upper = tag;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string flipped = tag;
    // Swaps the last digit for another valid one that surely differs: 0 becomes 1 and anything
    // else becomes 0.
    flipped[63] = flipped[63] == '0' ? '1' : '0';
    // Each row changes only one of key, body and tag. A single added space in the body is enough
    // to make the tag wrong.
    const struct { const char* name; std::string key, body, tag; } wrong[] = {
        { "empty tag", key, body, "" },
        { "last digit changed", key, body, flipped },
        { "cut short", key, body, tag.substr(0, 63) },
        { "one digit more", key, body, tag + "0" },
        { "upper-case digits", key, body, upper },
        { "other key", key + "x", body, tag },
        { "body changed", key, body + " ", tag },
    };
    for (const auto& w : wrong)
        EXPECT_FALSE(verify(w.key, w.body, w.tag)) << w.name;
}
