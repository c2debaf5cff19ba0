// Framing one HTTP request: a POST is complete only with all of its announced body, whatever the
// split of the bytes, and every over-long or unframed request has its own answer.
#include "HttpRequestReader.h"

#include <gtest/gtest.h>

using server::frameHttpRequest;
using server::HttpFraming;
using server::HttpRequest;

TEST(HttpRequestReader, APostIsCompleteOnlyWithItsWholeBodyAtEverySplit)
{
    const std::string body = R"({"oid":"ab"})";
    // The header name is mixed-case and its value has spaces around it, while the lookup below
    // uses lower case and expects "abc": names match without regard to case and values are
    // trimmed.
    const std::string bytes = "POST /pay/notify HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Shelvio-Signature:  abc \r\nContent-Length: "
        + std::to_string(body.size()) + "\r\n\r\n" + body;
    // Each proper prefix is tried, from no bytes up to one byte short, including cuts inside the
    // blank line that ends the head.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        HttpRequest r;
        EXPECT_EQ(frameHttpRequest(bytes.substr(0, cut), 4096, r), HttpFraming::NeedMore) << "cut at " << cut;
    }
    HttpRequest r;
    ASSERT_EQ(frameHttpRequest(bytes, 4096, r), HttpFraming::Complete);
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/pay/notify");
    EXPECT_EQ(r.header("x-shelvio-signature"), "abc");
    EXPECT_EQ(r.body, body);
}

TEST(HttpRequestReader, UnframedOrOversizedRequestsAreRefused)
{
    // The limit passed below is 4096, so 4097 is refused from the head alone, before a body byte
    // arrives. The twenty nines do not fit in 64 bits and count as malformed, not as too large.
    // The 9000-byte head has no end yet, but must be refused and not answered with NeedMore.
    const struct { const char* name; std::string bytes; HttpFraming expected; } cases[] = {
        { "a GET ends with its head", "GET /x HTTP/1.1\r\nHost: a\r\n\r\n", HttpFraming::Complete },
        { "no length", "POST /pay/notify HTTP/1.1\r\n\r\n{}", HttpFraming::LengthRequired },
        { "chunked", "POST /p HTTP/1.1\r\nTransfer-Encoding: chunked\r\nContent-Length: 2\r\n\r\n{}", HttpFraming::LengthRequired },
        { "length not digits", "POST /p HTTP/1.1\r\nContent-Length: -2\r\n\r\n{}", HttpFraming::Malformed },
        { "length over the limit", "POST /p HTTP/1.1\r\nContent-Length: 4097\r\n\r\n", HttpFraming::BodyTooLarge },
        { "length absurd", "POST /p HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\n", HttpFraming::Malformed },
        { "no request line", "hello\r\n\r\n", HttpFraming::Malformed },
        { "header without a colon", "POST /p HTTP/1.1\r\nnonsense\r\n\r\n", HttpFraming::Malformed },
        { "head too long", "POST /p HTTP/1.1\r\nX: " + std::string(9000, 'a'), HttpFraming::HeadTooLarge },
    };
    for (const auto& c : cases) {
        HttpRequest r;
        EXPECT_EQ(frameHttpRequest(c.bytes, 4096, r), c.expected) << c.name;
    }
}
