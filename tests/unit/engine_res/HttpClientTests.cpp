/*
 * Runs the engine's HttpClient against a server on the loopback interface and checks what the
 * response callback is given. The fixture's fetch builds a request, sends it and pumps the
 * frame-loop queue until the callback has filled an Outcome, which the tests then compare. The
 * server belongs to the fixture, so each test gets a new one, while the client is one instance for
 * the whole process and a setting changed in one test must be put back.
 */
#include "LoopbackHttpServer.h"
#include "ResTestSupport.h"

#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/Ref.h"

#include <gtest/gtest.h>

#include <thread>

using namespace engine;

namespace {

// What the callback saw, copied out of the response. The code starts at -1 because a failed
// connection reports 0, so the two cases stay distinct.
struct Outcome {
    bool done = false;
    bool onFrameLoop = false;
    bool succeeded = false;
    long code = -1;
    std::string body;
    std::string error;
    std::string tag;
};

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override { Log::setStderrEnabled(false); }
    void TearDown() override
    {
        Log::setStderrEnabled(true);
        AutoreleasePool::getInstance().drain();
    }

    // Sends and pumps the frame-loop queue until the callback ran.
    Outcome fetch(const std::string& url, HttpRequest::Type type = HttpRequest::Type::Get, const std::string& body = "",
                  float timeout = 0)
    {
        Outcome outcome;
        // Taken before sending. pumpUntil drains the queue on this same thread, so a callback run
        // from a worker would show a different id.
        const auto frameLoop = std::this_thread::get_id();
        HttpRequest* request = HttpRequest::create();
        request->setUrl(url);
        request->setRequestType(type);
        request->setRequestData(body);
        // The server skips the name, the colon and one space, 8 characters in all, so "X-Test:
        // shelvio" is echoed as "shelvio".
        request->setHeaders({"X-Test: shelvio"});
        request->setTag("GET checkResourceRequest");
        request->setTimeout(timeout);
        request->setResponseCallback([&](HttpClient*, HttpResponse* response) {
            outcome.done = true;
            outcome.onFrameLoop = std::this_thread::get_id() == frameLoop;
            outcome.succeeded = response->isSucceed();
            outcome.code = response->getResponseCode();
            outcome.body = response->getResponseData();
            outcome.error = response->getErrorBuffer();
            outcome.tag = response->getHttpRequest()->getTag();
        });
        HttpClient::getInstance().send(request);
        // Nothing has drained the queue yet, so a callback that already ran was called directly by
        // send.
        EXPECT_FALSE(outcome.done) << "the callback ran inside send";
        EXPECT_TRUE(restest::pumpUntil([&] { return outcome.done; })) << url;
        return outcome;
    }

    restest::LoopbackHttpServer server;
};

TEST_F(HttpClientTest, StatusDecidesSuccess)
{
    struct Case { const char* path; bool succeeded; long code; const char* body; } cases[] = {
        {"/ok", true, 200, "hello"},
        {"/missing", false, 404, "no such page"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = fetch(server.url(c.path));
        EXPECT_TRUE(outcome.onFrameLoop) << c.path;
        EXPECT_EQ(outcome.succeeded, c.succeeded) << c.path;
        EXPECT_EQ(outcome.code, c.code) << c.path;
        EXPECT_EQ(outcome.body, c.body) << c.path;
        EXPECT_EQ(outcome.tag, "GET checkResourceRequest");
        // The error text must be empty exactly when the request succeeded, so a 404 needs one even
        // though its body arrived whole.
        EXPECT_EQ(outcome.error.empty(), c.succeeded) << c.path;
    }
}

TEST_F(HttpClientTest, SendsMethodHeadersAndBody)
{
    EXPECT_EQ(fetch(server.url("/echo"), HttpRequest::Type::Post, "a=1&b=2").body, "POST|shelvio|a=1&b=2");
    EXPECT_EQ(fetch(server.url("/echo")).body, "GET|shelvio|");
    EXPECT_EQ(fetch(server.url("/echo"), HttpRequest::Type::Put, "x").body, "PUT|shelvio|x");
}

TEST_F(HttpClientTest, RefusedConnectionIsAFailureWithoutStatus)
{
    const Outcome outcome = fetch("http://127.0.0.1:" + std::to_string(testsupport::closedLoopbackPort()) + "/ok");
    EXPECT_FALSE(outcome.succeeded);
    // 0 rather than the initial -1 shows that the callback ran and no status line was received.
    EXPECT_EQ(outcome.code, 0);
    EXPECT_FALSE(outcome.error.empty());
}

TEST_F(HttpClientTest, ASilentServerTimesOut)
{
    // The server holds this connection open without answering, so the 0.3 second timeout has to
    // end it, long before pumpUntil gives up after 20 seconds.
    const Outcome outcome = fetch(server.url("/silent"), HttpRequest::Type::Get, "", 0.3f);
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_EQ(outcome.code, 0);
    EXPECT_NE(outcome.error.find("timed out"), std::string::npos) << outcome.error;
}

TEST_F(HttpClientTest, OnlyWebUrlsAreFetched)
{
    // Refused URLs, the empty one included, must still reach the callback through the queue, since
    // fetch waits for it.
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "", "gopher://127.0.0.1"}) {
        const Outcome outcome = fetch(url);
        EXPECT_FALSE(outcome.succeeded) << url;
        EXPECT_EQ(outcome.body, "") << url;
        EXPECT_NE(outcome.error.find("only http"), std::string::npos) << url;
    }
}

TEST_F(HttpClientTest, BodiesOverTheLimitFail)
{
    HttpClient::getInstance().setMaxBodyBytes(1000);
    const Outcome big = fetch(server.url("/big"));
    // The limit lives in the shared client and would otherwise cut off later tests. The same
    // 4096-byte body that failed against 1000 must now arrive whole.
    HttpClient::getInstance().setMaxBodyBytes(64u * 1024u * 1024u);
    EXPECT_FALSE(big.succeeded);
    EXPECT_NE(big.error.find("larger than 1000"), std::string::npos) << big.error;
    EXPECT_EQ(fetch(server.url("/big")).body.size(), 4096u);
}

TEST_F(HttpClientTest, MemberCallbacksAndManyRequestsInFlight)
{
    struct Screen {
        int answers = 0;
        // Adds 1 for a success and 0 for a failure, so reaching 8 below means that all eight
        // requests succeeded. A single failure leaves the count at 7 and the wait runs into its
        // deadline.
        void onHttpRequestCompleted(HttpClient*, HttpResponse* response) { answers += response->isSucceed(); }
    } screen;
    for (int i = 0; i < 8; ++i) {
        HttpRequest* request = HttpRequest::create();
        request->setUrl(server.url("/ok"));
        request->setResponseCallback(&screen, &Screen::onHttpRequestCompleted);
        HttpClient::getInstance().send(request);
    }
    AutoreleasePool::getInstance().drain(); // the client keeps its own reference
    EXPECT_TRUE(restest::pumpUntil([&] { return screen.answers == 8; }));
}

} // namespace
