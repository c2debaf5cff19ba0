/*
 * Checks base64 encoding and decoding against known pairs, then the line breaks the encoder
 * inserts and the irregular input the decoder accepts. The two fit together because the decoder
 * skips the breaks that the encoder adds, so long text survives the round trip. One form of
 * Decode() takes a length and adds the number of decoded bytes to a counter owned by the caller.
 */
#include "data/ZBase64.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Vector {
    const char* plain;
    const char* encoded;
};

// RFC 4648, section 10.
const Vector kRfcVectors[] = {
    {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
};

TEST(ZBase64, RfcVectorsBothWays)
{
    for (const Vector& v : kRfcVectors) {
        EXPECT_EQ(ZBase64::Encode(v.plain), v.encoded) << v.plain;
        size_t count = 0;
        const std::string encoded = v.encoded;
        EXPECT_EQ(ZBase64::Decode(encoded.data(), encoded.size(), count), v.plain) << v.encoded;
        EXPECT_EQ(count, std::string(v.plain).size());
    }
}

TEST(ZBase64, LineBreakAfterEvery76Characters)
{
    // 57 bytes are 19 groups of three and fill exactly 76 characters. The break is added even
    // though no text follows, hence 78.
    const std::string bytes57(57, '\xAB');
    const std::string encoded = ZBase64::Encode(bytes57);
    ASSERT_EQ(encoded.size(), 78u);
    EXPECT_EQ(encoded.substr(76), "\r\n");
    EXPECT_EQ(encoded.find_first_of("\r\n"), 76u);

    // The 58th byte opens a second line with a padded group of four characters.
    const std::string encoded58 = ZBase64::Encode(std::string(58, 'x'));
    EXPECT_EQ(encoded58.size(), 76u + 2u + 4u);
    EXPECT_EQ(encoded58.substr(76, 2), "\r\n");
    EXPECT_EQ(encoded58.substr(78), "eA==");

    const std::string encoded56 = ZBase64::Encode(std::string(56, 'x'));
    EXPECT_EQ(encoded56.find('\r'), std::string::npos);
}

TEST(ZBase64, EveryByteValueRoundTripsThroughLongText)
{
    // These 1280 bytes encode to many lines, and include values above 127, which are negative
    // where char is signed.
    std::string bytes;
    for (int round = 0; round < 5; ++round)
        for (int b = 0; b < 256; ++b)
            bytes += static_cast<char>(b);
    const std::string encoded = ZBase64::Encode(bytes);
    EXPECT_EQ(ZBase64::Decode(encoded), bytes);
}

TEST(ZBase64, DecodingToleratesLineBreaksPaddingAndStrayBytes)
{
    struct Case {
        const char* text;
        const char* plain;
    };
    const Case cases[] = {
        {"Zm9v\r\nYmFy", "foobar"},
        {"Zm9v\nYmFy\n", "foobar"},
        {"Zm\r\n9vYg==\r\n", "foob"},
        {"Zg", "f"},           // padding left out
        {"Zm8", "fo"},
        {"Zg==Zm8=", "ffo"},   // padding ends a group, the next one starts afresh
        {"Zg=", "f"},
        {"====", ""},
        {"Zm 9v*", "foo"},     // bytes outside the alphabet are skipped
        {"Z", ""},             // a lone sextet holds no whole byte
    };
    for (const Case& c : cases) {
        size_t count = 10;
        const std::string text = c.text;
        EXPECT_EQ(ZBase64::Decode(text.data(), text.size(), count), c.plain) << c.text;
        EXPECT_EQ(count, 10 + std::string(c.plain).size()) << c.text; // added to, not replaced
    }
}

TEST(ZBase64, DecodeReadsOnlyTheGivenLength)
{
    const char text[] = "Zm9vYmFy";
    size_t count = 0;
    // Only the first four characters, "Zm9v", may be used. A null pointer gives empty text even
    // when the length is not zero.
    EXPECT_EQ(ZBase64::Decode(text, 4, count), "foo");
    EXPECT_EQ(ZBase64::Decode(nullptr, 4, count), "");
    EXPECT_EQ(ZBase64::Encode(nullptr, 3), "");
}

} // namespace
