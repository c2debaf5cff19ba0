#include "net/FrameSplitter.h"

#include "support/Loopback.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::frame;

// Feeds the pieces in order and returns every body produced.
std::vector<std::string> split(const std::vector<std::string>& pieces, FrameSplitter* keep = nullptr)
{
    FrameSplitter local;
    FrameSplitter& splitter = keep ? *keep : local;
    std::vector<std::string> bodies;
    for (const std::string& piece : pieces)
        splitter.Feed(piece.data(), piece.size(), [&](std::unique_ptr<RecvCommand> command) {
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
    const Case cases[] = {{"0025", 25}, {"0000", 0}, {"9999", 9999}, {"0100", 100},
                          {"12ab", -1}, {"-123", -1}, {" 123", -1}, {"+999", -1}, {"1 23", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(FrameSplitter::ParseHeader(c.header), c.length) << c.header;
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
    EXPECT_EQ(split({"0000" + frame("next")}), (std::vector<std::string>{"", "next"}));
}

TEST(FrameSplitter, BadHeaderYieldsAnEmptyCommandAndReadsNoBody)
{
    const std::string cases[] = {"12ab", "-123", " 123", "\xff\xff\xff\xff", std::string("\0\0\0\0", 4)};
    for (const std::string& bad : cases) {
        FrameSplitter splitter;
        const auto bodies = split({bad + frame("ok")}, &splitter);
        EXPECT_EQ(bodies, (std::vector<std::string>{"", "ok"})) << bad;
        EXPECT_FALSE(splitter.IsMidFrame());
    }
}

TEST(FrameSplitter, TwoFramesInOnePieceComeOutInOrder)
{
    EXPECT_EQ(split({frame("{\"a\":1}\n") + frame("{\"b\":2}\n")}),
              (std::vector<std::string>{"{\"a\":1}\n", "{\"b\":2}\n"}));
}

TEST(FrameSplitter, StreamSplitAtEveryOffsetGivesTheSameFrames)
{
    const std::vector<std::string> expected = {"{\"msgid\":2,\"result\":0}\n", "", "x", "", "{}"};
    const std::string stream = frame(expected[0]) + "0000" + frame("x") + "zz!?" + frame("{}");
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        EXPECT_EQ(split({stream.substr(0, cut), stream.substr(cut)}), expected) << "cut at " << cut;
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
        EXPECT_EQ(command->getSize(), 3);
        EXPECT_STREQ(command->getData(), "abc");
    });
}

} // namespace
