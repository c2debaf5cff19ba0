// The frame reader and the JSON wire form: exact bytes, every split of a stream, bad headers.
#include "FrameReader.h"
#include "GameSession.h"
#include "WireJson.h"

#include <gtest/gtest.h>

using server::FrameReader;

TEST(WireJson, WritesCompactSortedBodyWithLineFeed)
{
    // The members are set out of order on purpose. Sorting is by byte, so "Zeta" comes first: a
    // capital Z (0x5a) is below a small c (0x63).
    Json::Value v(Json::objectValue);
    v["msgid"] = 12;
    v["catalog"] = "XW";
    v["Zeta"] = "大";
    v["rights"] = 3;
    v["list"].append(1);
    v["list"].append(Json::Value(Json::objectValue));
    EXPECT_EQ(server::wire::write(v), "{\"Zeta\":\"大\",\"catalog\":\"XW\",\"list\":[1,{}],\"msgid\":12,\"rights\":3}\n");
}

TEST(WireJson, ReadsIntegersLeniently)
{
    // The lenient reader never fails: it takes the leading number of a text ("12abc" gives 12),
    // drops a fraction (3.9 gives 3), holds a too large number at 2147483647, and gives 0 for a
    // missing member or one with no number.
    const struct { const char* json; int expected; } cases[] = {
        { "{\"v\":12}", 12 }, { "{\"v\":\"12\"}", 12 }, { "{\"v\":\"12abc\"}", 12 }, { "{\"v\":\" -7\"}", -7 },
        { "{\"v\":\"abc\"}", 0 }, { "{\"v\":\"\"}", 0 }, { "{\"v\":3.9}", 3 }, { "{\"v\":true}", 1 },
        { "{\"v\":null}", 0 }, { "{\"v\":[1]}", 0 }, { "{\"v\":99999999999}", 2147483647 }, { "{}", 0 },
    };
    for (const auto& c : cases) {
        Json::Value v;
        ASSERT_TRUE(server::wire::parse(c.json, v)) << c.json;
        EXPECT_EQ(server::wire::readInt(v, "v"), c.expected) << c.json;
    }
}

TEST(WireJson, ReadsWholeNumbersStrictly)
{
    // The strict reader refuses much of what readInt accepts, such as "12abc", " 12", true and
    // null. 4.0 passes because it has no fraction, while 2147483648 is one past the int range.
    const struct { const char* json; bool ok; int expected; } cases[] = {
        { "{\"v\":12}", true, 12 }, { "{\"v\":\"12\"}", true, 12 }, { "{\"v\":\"-7\"}", true, -7 }, { "{\"v\":\"+3\"}", true, 3 },
        { "{\"v\":4.0}", true, 4 }, { "{\"v\":2147483647}", true, 2147483647 }, { "{\"v\":\"-2147483648\"}", true, -2147483647 - 1 },
        { "{}", false, 0 }, { "{\"v\":null}", false, 0 }, { "{\"v\":true}", false, 0 }, { "{\"v\":4.5}", false, 0 },
        { "{\"v\":\"12abc\"}", false, 0 }, { "{\"v\":\" 12\"}", false, 0 }, { "{\"v\":\"\"}", false, 0 }, { "{\"v\":\"-\"}", false, 0 },
        { "{\"v\":[1]}", false, 0 }, { "{\"v\":{\"v\":1}}", false, 0 }, { "{\"v\":2147483648}", false, 0 },
        { "{\"v\":\"99999999999\"}", false, 0 }, { "{\"v\":1e300}", false, 0 }, { "{\"v\":-9223372036854775808}", false, 0 },
    };
    for (const auto& c : cases) {
        Json::Value v;
        ASSERT_TRUE(server::wire::parse(c.json, v)) << c.json;
        // The 99 is a marker: after a refusal it must still be there, so a caller's default
        // survives a bad value. The expected number in refused rows is not used.
        int out = 99;
        EXPECT_EQ(server::wire::readWholeNumber(v, "v", out), c.ok) << c.json;
        EXPECT_EQ(out, c.ok ? c.expected : 99) << c.json;
    }
}

TEST(WireJson, RefusesWhatIsNotOneDocument)
{
    for (const char* text : { "", "{", "{}{}", "{\"a\":1} x", "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]" }) {
        Json::Value v;
        EXPECT_FALSE(server::wire::parse(text, v)) << text;
    }
}

TEST(FrameReader, EncodesFourDigitHeader)
{
    // The header counts the body's bytes in four decimal digits, so "access\n" with 7 bytes gets
    // 0007. The largest body is 9999 bytes, 10003 with its header; one byte more cannot be written
    // in four digits and gives an empty string.
    EXPECT_EQ(FrameReader::encode("access\n"), "0007access\n");
    EXPECT_EQ(FrameReader::encode("{}"), "0002{}");
    EXPECT_EQ(FrameReader::encode(std::string(9999, 'x')).size(), 10003u);
    EXPECT_EQ(FrameReader::encode(std::string(10000, 'x')), "");
}

TEST(FrameReader, SplitsAStreamAtEveryOffset)
{
    // The "0000" is a whole frame with an empty body, so it must come out as an empty string and
    // not be skipped.
    const std::string stream = "0002{}0000" "0013{\"msgid\":11}\n" "0007access\n";
    const std::vector<std::string> expected = { "{}", "", "{\"msgid\":11}\n", "access\n" };
    // Both ends are included, so the stream also arrives in one piece. With a cut at 5 the reader
    // holds "0002{" and gives no frame until the second append brings the brace.
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        FrameReader reader;
        std::vector<std::string> got;
        std::string body;
        reader.append(stream.data(), cut);
        while (reader.next(body) == FrameReader::Status::Frame)
            got.push_back(body);
        reader.append(stream.data() + cut, stream.size() - cut);
        while (reader.next(body) == FrameReader::Status::Frame)
            got.push_back(body);
        EXPECT_EQ(got, expected) << "split at " << cut;
        EXPECT_EQ(reader.pending(), 0u);
    }
}

TEST(FrameReader, BadHeaderBreaksTheReaderForGood)
{
    // The space and the minus sign matter because common number parsers accept them; the header
    // must be four digits and nothing else.
    for (const char* stream : { "00x2{}", " 002{}", "-001x", "abcd" }) {
        FrameReader reader;
        reader.append(stream, std::strlen(stream));
        std::string body;
        EXPECT_EQ(reader.next(body), FrameReader::Status::BadHeader) << stream;
        // After a bad header the reader cannot know where the next frame starts, so even a good
        // frame must not be read.
        reader.append("0002{}", 6);
        EXPECT_EQ(reader.next(body), FrameReader::Status::BadHeader) << stream;
    }
}

TEST(ReplyNumber, FollowsTheCatalogue)
{
    // Most replies are the request plus one, but 89 is answered by 891. The last two rows, 8 and
    // 0, come back unchanged.
    const std::pair<int, int> cases[] = { { 1, 2 }, { 7, 8 }, { 107, 108 }, { 89, 891 }, { 92, 93 }, { 44, 45 }, { 48, 49 }, { 50, 51 },
        { 90, 91 }, { 8, 8 }, { 0, 0 } };
    for (auto [request, reply] : cases)
        EXPECT_EQ(server::GameSession::replyNumber(request), reply) << request;
}
