/*
 * Checks how a byte stream is cut into frames, each a four-digit decimal length followed by that
 * many body bytes. Test streams are built with frame(), fed in pieces of various sizes, and the
 * bodies handed to the callback are compared in order. A splitter carries state between feeds: a
 * partly received frame, or the mark that framing is lost, which stays until Reset.
 */
#include "net/FrameSplitter.h"

#include "support/Loopback.h"

#include "engine/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::frame;

// Feeds the pieces in order and returns every body produced.
std::vector<std::string> split(const std::vector<std::string>& pieces, FrameSplitter* keep = nullptr)
{
    FrameSplitter local;
    // Tests that feed a stream in several calls or look at the state afterwards pass their own
    // splitter; otherwise each call starts fresh.
    FrameSplitter& splitter = keep ? *keep : local;
    std::vector<std::string> bodies;
    for (const std::string& piece : pieces)
        splitter.Feed(piece.data(), piece.size(), [&](std::unique_ptr<RecvCommand> command) {
            // The command is owned by the callback and dies with it, so its body is copied out, by
            // size rather than up to a zero byte.
            bodies.emplace_back(command->getData(), command->getSize());
        });
    return bodies;
}

TEST(FrameSplitter, ParsesFourDigitHeaders)
{
    struct Case {
        const char* header;
        int length;
    };
    // All four characters must be digits. Forms that a lenient number parser accepts, such as "
    // 123", "+999" or "12ab", give -1 instead of a length.
    const Case cases[] = {{"0025", 25}, {"0000", 0}, {"9999", 9999}, {"0100", 100},
                          {"12ab", -1}, {"-123", -1}, {" 123", -1}, {"+999", -1}, {"1 23", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(FrameSplitter::ParseHeader(c.header), c.length) << c.header;
    // Zero bytes are not the digit '0'. The array has no terminator after them, so parsing may
    // read just four bytes.
    const char zeros[4] = {0, 0, 0, 0};
    EXPECT_EQ(FrameSplitter::ParseHeader(zeros), -1);
}

TEST(FrameSplitter, BodyOf25BytesAfterItsHeader)
{
    const std::string body = "{\"msgid\":107,\"result\":0}\n";
    ASSERT_EQ(body.size(), 25u);
    ASSERT_EQ(frame(body).substr(0, 4), "0025");
    EXPECT_EQ(split({frame(body)}), std::vector<std::string>{body});
}

TEST(FrameSplitter, ZeroLengthFrameIsAnEmptyCommand)
{
    // A length of 0 still yields a command with an empty body, and the next header follows at
    // once.
    EXPECT_EQ(split({"0000" + frame("next")}), (std::vector<std::string>{"", "next"}));
}

TEST(FrameSplitter, BadHeaderLosesTheFramingForGood)
{
    // What came before the bad header stays; nothing from it on is a frame, not even a good one.
    const std::string cases[] = {"12ab", "-123", " 123", "\xff\xff\xff\xff", std::string("\0\0\0\0", 4),
                                 "HTTP"};
    for (const std::string& bad : cases) {
        FrameSplitter splitter;
        EXPECT_EQ(split({frame("before") + bad + frame("ok")}, &splitter), std::vector<std::string>{"before"})
            << bad;
        EXPECT_TRUE(splitter.IsFramingLost()) << bad;
        EXPECT_TRUE(split({frame("later")}, &splitter).empty()) << bad;
        // Reset starts a new stream.
        splitter.Reset();
        EXPECT_FALSE(splitter.IsFramingLost());
        EXPECT_EQ(split({frame("new")}, &splitter), std::vector<std::string>{"new"}) << bad;
    }
}

TEST(FrameSplitter, LostFramingIsLoggedWithTheHeaderBytesEscaped)
{
    engine::Log::startCapture();
    // The literal is split after \x01 because the hex escape would otherwise swallow the 'a'. The
    // header is then four bytes: 0x01, 'a', a backslash and 0xff. The backslash is logged as \x5c,
    // so it cannot be mistaken for the start of an escape.
    split({std::string("\x01" "a\\\xff") + frame("x")});
    const std::string log = engine::Log::stopCapture();
    EXPECT_NE(log.find("header \"\\x01a\\x5c\\xff\" is not four digits"), std::string::npos) << log;
}

TEST(FrameSplitter, TwoFramesInOnePieceComeOutInOrder)
{
    EXPECT_EQ(split({frame("{\"a\":1}\n") + frame("{\"b\":2}\n")}),
              (std::vector<std::string>{"{\"a\":1}\n", "{\"b\":2}\n"}));
}

TEST(FrameSplitter, StreamSplitAtEveryOffsetGivesTheSameFrames)
{
    // The stream ends in a bad header and a frame that must not come out.
    const std::vector<std::string> expected = {"{\"msgid\":2,\"result\":0}\n", "", "x", "{}"};
    const std::string stream = frame(expected[0]) + "0000" + frame("x") + frame("{}") + "zz!?" + frame("no");
    // Both ends are included, so one of the pieces is empty at cut 0 and at the full length. In
    // between, the cut falls inside headers, inside bodies and on frame borders.
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        FrameSplitter splitter;
        EXPECT_EQ(split({stream.substr(0, cut), stream.substr(cut)}, &splitter), expected) << "cut at " << cut;
        EXPECT_TRUE(splitter.IsFramingLost()) << "cut at " << cut;
    }
    // And byte by byte.
    std::vector<std::string> bytes;
    for (const char c : stream)
        bytes.emplace_back(1, c);
    EXPECT_EQ(split(bytes), expected);
}

TEST(FrameSplitter, LargestBodyFitsAndPartialFrameIsKept)
{
    const std::string body(9999, 'q');
    FrameSplitter splitter;
    const std::string stream = frame(body);
    // The first 5000 bytes are the 4-byte header and 4996 bytes of body, so nothing may come out
    // until the other 5003 arrive.
    EXPECT_TRUE(split({stream.substr(0, 5000)}, &splitter).empty());
    EXPECT_TRUE(splitter.IsMidFrame());
    EXPECT_EQ(split({stream.substr(5000)}, &splitter), std::vector<std::string>{body});
    EXPECT_FALSE(splitter.IsMidFrame());
}

TEST(FrameSplitter, CommandBodiesAreZeroTerminated)
{
    FrameSplitter splitter;
    const std::string stream = frame("abc");
    splitter.Feed(stream.data(), stream.size(), [](std::unique_ptr<RecvCommand> command) {
        // The size does not count the terminating zero.
        EXPECT_EQ(command->getSize(), 3);
        EXPECT_STREQ(command->getData(), "abc");
    });
}

} // namespace
