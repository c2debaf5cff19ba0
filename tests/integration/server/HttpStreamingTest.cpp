// Package downloads under clients that read badly: one that sends requests without reading its
// replies, one that reads slowly for longer than the request deadline, one that stops reading, and
// a package that shrinks while it is sent.
#include "ServerFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

using namespace servertest;

namespace {

// A package of `size` bytes that no two offsets repeat within a short run, so a byte out of place
// shows.
std::string packageBytes(size_t size)
{
    std::string bytes(size, '\0');
    uint32_t x = 2463534242u;
    for (size_t i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = static_cast<char>(x);
    }
    return bytes;
}

// One raw loopback HTTP connection that reads exactly as the test says.
class RawHttp {
public:
    // `receiveBuffer` > 0 shrinks the socket's receive buffer, so that little of a reply can wait
    // in the client's kernel.
    explicit RawHttp(int port, int receiveBuffer = 0)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (receiveBuffer > 0)
            setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        timeval tv { 10, 0 };
        setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port));
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~RawHttp() { ::close(m_fd); }
    RawHttp(const RawHttp&) = delete;
    RawHttp& operator=(const RawHttp&) = delete;

    bool connected() const { return m_connected; }

    bool sendText(const std::string& text)
    {
        return ::send(m_fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
    }

    bool get(const std::string& target) { return sendText("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"); }

    // Blocks until the first reply byte is there, without taking it.
    bool awaitFirstByte()
    {
        char c;
        return ::recv(m_fd, &c, 1, MSG_PEEK) == 1;
    }

    // Reads until the server closes: `chunk` bytes at a time with `pause` between reads. The
    // result says how the stream ended: true for an orderly close or a reset, false for a time-out.
    bool readToEnd(std::string& into, size_t chunk = 65536, std::chrono::milliseconds pause = std::chrono::milliseconds(0))
    {
        std::string buffer(chunk, '\0');
        for (;;) {
            const ssize_t got = ::recv(m_fd, buffer.data(), buffer.size(), 0);
            if (got == 0)
                return true;
            if (got < 0)
                return errno == ECONNRESET;
            into.append(buffer.data(), static_cast<size_t>(got));
            if (pause.count() > 0)
                std::this_thread::sleep_for(pause);
        }
    }

private:
    int m_fd = -1;
    bool m_connected = false;
};

size_t countOf(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

std::string bodyOf(const std::string& reply)
{
    const size_t split = reply.find("\r\n\r\n");
    return split == std::string::npos ? std::string() : reply.substr(split + 4);
}

} // namespace

class HttpStreaming : public ServerFixture {
protected:
    // Short limits, so that each shows within a test: the request within 1 s, then a reply may
    // take as long as it needs while no second goes by without the client taking bytes.
    void adjust(server::ServerOptions& o) override
    {
        o.httpDeadlineSeconds = 1;
        o.httpStallSeconds = 1;
    }

    // A listed package "big.zip" of `size` bytes.
    const std::string& writeBigPackage(size_t size)
    {
        m_package = packageBytes(size);
        writeFile(dir() + "/packages/big.zip", m_package);
        writeFile(dir() + "/packages/packages.json", R"({"packages":[{"file":"big.zip","version":12}]})");
        return m_package;
    }

    std::string m_package;
};

// The client waits for its reply to start, then asks four more times and only then reads. Every
// request past the first stays unread: one reply with one copy of the file, then the close.
TEST_F(HttpStreaming, AClientThatAsksAgainWithoutReadingGetsOneReply)
{
    const std::string& package = writeBigPackage(8u << 20);
    RawHttp client(httpPort());
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.get("/packages/get?file=big.zip"));
    ASSERT_TRUE(client.awaitFirstByte());
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(client.get("/packages/get?file=big.zip"));

    std::string reply;
    EXPECT_TRUE(client.readToEnd(reply));
    EXPECT_EQ(countOf(reply, "HTTP/1.1 200 OK"), 1u);
    const std::string body = bodyOf(reply);
    EXPECT_EQ(body.size(), package.size());
    EXPECT_TRUE(body == package) << "the body differs from the package";
}

// The request deadline is 1 s; this client needs about 3 s for the file, with only a small
// receive buffer, and still gets all of it, byte for byte.
TEST_F(HttpStreaming, ASlowReaderGetsTheWholeFile)
{
    const std::string& package = writeBigPackage(12u << 20);
    RawHttp client(httpPort(), 64 * 1024);
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.get("/packages/get?file=big.zip"));
    std::string reply;
    EXPECT_TRUE(client.readToEnd(reply, 256 * 1024, std::chrono::milliseconds(20)));
    EXPECT_NE(reply.find("Content-Length: " + std::to_string(package.size()) + "\r\n"), std::string::npos);
    const std::string body = bodyOf(reply);
    EXPECT_EQ(body.size(), package.size());
    EXPECT_TRUE(body == package) << "the body differs from the package";
}

// A client that takes no byte for longer than the stall limit loses the connection: what was
// already in the sockets still arrives, then the close, well short of the file.
TEST_F(HttpStreaming, AReplyTheClientStopsTakingIsDropped)
{
    const std::string& package = writeBigPackage(32u << 20);
    RawHttp client(httpPort(), 64 * 1024);
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.get("/packages/get?file=big.zip"));
    ASSERT_TRUE(client.awaitFirstByte());
    std::this_thread::sleep_for(std::chrono::milliseconds(2500)); // past the stall limit and a sweep
    std::string reply;
    EXPECT_TRUE(client.readToEnd(reply)) << "the server kept the stalled reply open";
    EXPECT_LT(bodyOf(reply).size(), package.size());
}

// A package cut short while it is on its way ends the connection early instead of leaving the
// client waiting for bytes that will never come; the next request gets the new file whole.
TEST_F(HttpStreaming, APackageThatShrinksWhileSentCutsTheDownload)
{
    const std::string& package = writeBigPackage(32u << 20);
    RawHttp client(httpPort(), 64 * 1024);
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.get("/packages/get?file=big.zip"));
    ASSERT_TRUE(client.awaitFirstByte());
    std::filesystem::resize_file(dir() + "/packages/big.zip", 1u << 20);
    std::string reply;
    EXPECT_TRUE(client.readToEnd(reply));
    EXPECT_LT(bodyOf(reply).size(), package.size());

    RawHttp again(httpPort());
    ASSERT_TRUE(again.get("/packages/get?file=big.zip"));
    std::string whole;
    EXPECT_TRUE(again.readToEnd(whole));
    EXPECT_TRUE(bodyOf(whole) == package.substr(0, 1u << 20));
}

// HEAD gets the headers of the file and no body.
TEST_F(HttpStreaming, HeadAnswersTheSizeWithoutTheFile)
{
    writeBigPackage(100000);
    RawHttp client(httpPort());
    ASSERT_TRUE(client.sendText("HEAD /packages/get?file=big.zip HTTP/1.1\r\n\r\n"));
    std::string reply;
    EXPECT_TRUE(client.readToEnd(reply));
    EXPECT_EQ(reply.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << reply;
    EXPECT_NE(reply.find("Content-Length: 100000\r\n"), std::string::npos) << reply;
    EXPECT_EQ(bodyOf(reply), "");
}
