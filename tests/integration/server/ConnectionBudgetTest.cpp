// Each port's connection budget: silent game connections, half-open HTTP requests and silent
// gateway connections cannot keep new players out; logged-in players are never pushed out; one
// address's waiting connections are capped without touching another's; the login deadline closes
// a connection that never logs in.
#include "ConnectionBudget.h"
#include "ServerFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

using namespace servertest;
using server::ConnectionBudget;

namespace {

// A loopback connection that sends only what the test says, from a chosen loopback address.
class RawConnection {
public:
    // Binds to the source address before connecting, so the server sees that address as the peer
    // and counts the connection under it. Failures are not thrown, so callers have to check
    // connected().
    RawConnection(int port, const char* source = "127.0.0.1")
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The braces zero the whole struct. The local port stays 0, and the system picks a free
        // one at bind.
        sockaddr_in local {};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, source, &local.sin_addr);
        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port));
        // The chain stops at the first failure, so nothing is bound on an invalid descriptor and
        // nothing connects from an address that could not be bound.
        m_connected = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0
            && ::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~RawConnection()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor twice, which is why the lists below hold pointers.
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return m_connected; }
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // would end the process. A partial send counts as a failure.
    bool sendText(const std::string& text) { return ::send(m_fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size()); }

    // True once the server has closed its side (an end of stream or a reset is waiting), looking
    // for up to `waitMs`.
    bool closedByServer(int waitMs = 0)
    {
        pollfd p { m_fd, POLLIN, 0 };
        // Nothing to read within the time means still open, and so does a failed poll.
        if (::poll(&p, 1, waitMs) <= 0)
            return false;
        char byte;
        // Zero is an end of stream and a negative value an error such as a reset. MSG_PEEK leaves
        // a waiting byte in place, and unread data makes the connection count as open.
        return ::recv(m_fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) <= 0;
    }

    // Everything the server sends until it closes (5 s at most).
    std::string readAll()
    {
        std::string all;
        char buffer[65536];
        for (;;) {
            pollfd p { m_fd, POLLIN, 0 };
            // The five seconds limit each wait for more data, not the whole read. On a timeout the
            // bytes so far are returned.
            if (::poll(&p, 1, 5000) <= 0)
                return all;
            const ssize_t got = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                return all;
            all.append(buffer, static_cast<size_t>(got));
        }
    }

private:
    int m_fd = -1;
    bool m_connected = false;
};

// Connections are opened one after another, so index 0 is the oldest. The index ranges given to
// countClosed depend on this order.
std::vector<std::unique_ptr<RawConnection>> openSilent(int port, int count, const char* source = "127.0.0.1")
{
    std::vector<std::unique_ptr<RawConnection>> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(std::make_unique<RawConnection>(port, source));
        EXPECT_TRUE(out.back()->connected()) << "connection " << i << " from " << source;
    }
    return out;
}

// Counts over the range from `from` up to but not including `to`. It only peeks and never waits,
// so the callers first let another client be served, which gives the server time to close the ones
// it pushes out.
int countClosed(std::vector<std::unique_ptr<RawConnection>>& connections, size_t from, size_t to)
{
    int closed = 0;
    for (size_t i = from; i < to; ++i)
        closed += connections[i]->closedByServer();
    return closed;
}

// A new guest plays on: logs in and gets its shelves.
void expectNewPlayerServed(int gamePort)
{
    server::BotClient bot;
    bot.setTimeoutMs(5000);
    ASSERT_TRUE(bot.connect(gamePort)) << bot.lastError();
    ASSERT_TRUE(bot.login()) << bot.lastError();
    Json::Value shelves;
    ASSERT_TRUE(bot.request(7, object({ { "storeNo", 1 } }), 8, shelves)) << bot.lastError();
    EXPECT_EQ(resultOf(shelves), 0);
}

bool gatewayAnswers(int gatewayPort)
{
    // The port starts at 0, so the check also needs the gateway's answer to have filled in a real
    // one.
    server::BotClient bot;
    bot.setTimeoutMs(5000);
    int gamePort = 0;
    return bot.askGateway(gatewayPort, gamePort) && gamePort > 0;
}

} // namespace

// Works on the bookkeeping alone, without sockets. admit() only answers whether a newcomer may
// come in and who has to leave for it, with 0 for nobody; it changes no entry. That is why
// connection 10 can be named twice before the test settles it.
TEST(ConnectionBudgetRules, TheOldestWaitingConnectionMakesRoomAndSettledOnesNeverDo)
{
    constexpr uint32_t kHome = 0x7f000001;
    constexpr uint32_t kOther = 0x7f000002;
    // Four connections in all, and at most two waiting from one address.
    ConnectionBudget budget({ 4, 2 });
    budget.add(10, kHome);
    budget.add(11, kOther);
    EXPECT_TRUE(budget.admit(kHome).admitted);
    EXPECT_EQ(budget.admit(kHome).evict, 0u) << "room left";
    budget.add(12, kHome);
    // kHome has two waiting: a third from it pushes out its own oldest, not kOther's.
    EXPECT_EQ(budget.admit(kHome).evict, 10u);
    // kOther has one waiting connection and three of the four places are taken, so nobody has to
    // leave.
    EXPECT_EQ(budget.admit(kOther).evict, 0u);
    budget.add(13, kOther);
    // Full: the oldest waiting of any address goes.
    EXPECT_EQ(budget.admit(0x7f000003).evict, 10u);
    budget.settle(10);
    budget.settle(11);
    EXPECT_EQ(budget.admit(0x7f000003).evict, 12u) << "settled connections are skipped";
    budget.settle(12);
    budget.settle(13);
    EXPECT_FALSE(budget.admit(0x7f000003).admitted) << "a port full of settled connections refuses";
    // Connection 13 belongs to kOther but makes room for kHome: when the port itself is full, the
    // address does not matter.
    budget.unsettle(13);
    EXPECT_EQ(budget.admit(kHome).evict, 13u) << "waiting again after a refused login";
    budget.remove(13);
    // 10, 11 and 12 remain, all settled, so one of the four places is free again.
    EXPECT_EQ(budget.open(), 3u);
    EXPECT_EQ(budget.waiting(), 0u);
    EXPECT_TRUE(budget.admit(kOther).admitted);
    EXPECT_EQ(budget.admit(kOther).evict, 0u);
}

// The issue's numbers, with the default budgets: 4,100 silent game connections from one address.
class DefaultBudgets : public ServerFixture {};

TEST_F(DefaultBudgets, FourThousandSilentGameConnectionsDoNotStopANewLogin)
{
    constexpr int kSilent = 4100;
    rlimit files {};
    getrlimit(RLIMIT_NOFILE, &files);
    // A process may raise its soft limit as far as the hard limit without special rights.
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    // Each connection is counted with two descriptors, one for each end, plus 256 to spare: 2 *
    // 4100 + 256 = 8456.
    if (files.rlim_cur != RLIM_INFINITY && files.rlim_cur < 2 * kSilent + 256)
        GTEST_SKIP() << "needs " << 2 * kSilent + 256 << " descriptors, the limit is " << files.rlim_cur;
    auto silent = openSilent(gamePort(), kSilent);
    expectNewPlayerServed(gamePort());
    EXPECT_TRUE(gatewayAnswers(gatewayPort()));
    // The address's oldest waiting connections made room; its newest are still open.
    const size_t kept = static_cast<size_t>(server::ServerOptions().waitingPerAddress) - 1;
    EXPECT_EQ(countClosed(silent, kSilent - kept, kSilent), 0);
    EXPECT_GE(countClosed(silent, 0, 100), 99);
}

class SmallBudgets : public ServerFixture {
protected:
    void adjust(server::ServerOptions& o) override
    {
        o.maxGameConnections = 16;
        o.maxHttpConnections = 8;
        o.maxGatewayConnections = 8;
        o.waitingPerAddress = 0; // the ports' budgets alone
        // Zero turns the login deadline off, so a silent connection that gets closed in these
        // tests was closed to make room.
        o.loginDeadlineSeconds = 0;
        o.httpDeadlineSeconds = 30;
    }
};

TEST_F(SmallBudgets, SilentConnectionsMakeRoomForANewPlayerOldestFirst)
{
    auto silent = openSilent(gamePort(), 40);
    expectNewPlayerServed(gamePort());
    // 41 came to a port of 16: the 25 oldest silent ones were closed, the newest 15 wait on.
    EXPECT_EQ(countClosed(silent, 0, 25), 25);
    EXPECT_EQ(countClosed(silent, 25, 40), 0);
}

TEST_F(SmallBudgets, APortFullOfPlayersRefusesNewcomersAndKeepsItsPlayers)
{
    std::vector<std::unique_ptr<server::BotClient>> players;
    // Sixteen logged-in players take all sixteen places, and none of them is waiting, so nobody
    // can be pushed out for the newcomer.
    for (int i = 0; i < 16; ++i)
        players.push_back(guest());
    auto late = connected();
    EXPECT_TRUE(late->closedByPeer());
    for (auto& player : players) {
        Json::Value shelves;
        ASSERT_TRUE(player->request(7, object({ { "storeNo", 1 } }), 8, shelves)) << player->lastError();
        EXPECT_EQ(resultOf(shelves), 0);
    }
}

TEST_F(SmallBudgets, HalfOpenHttpRequestsStopNeitherTheGatewayNorADownload)
{
    // The package is larger than readAll's 65536-byte buffer, so the reply is put together from
    // several reads.
    writeFile(dir() + "/packages/p11.zip", std::string(300000, 'z'));
    writeFile(dir() + "/packages/packages.json", R"({"packages":[{"file":"p11.zip","version":11}]})");
    auto halfOpen = openSilent(httpPort(), 30);
    // The blank line that ends the headers is missing, so the server keeps waiting for the rest of
    // each request.
    for (auto& c : halfOpen)
        ASSERT_TRUE(c->sendText("GET /packages/get?file=p11.zip HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    EXPECT_TRUE(gatewayAnswers(gatewayPort()));
    RawConnection download(httpPort());
    ASSERT_TRUE(download.sendText("GET /packages/get?file=p11.zip HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    const std::string reply = download.readAll();
    ASSERT_EQ(reply.compare(0, 15, "HTTP/1.1 200 OK"), 0) << reply.substr(0, 80);
    EXPECT_EQ(reply.substr(reply.find("\r\n\r\n") + 4), std::string(300000, 'z'));
    // Thirty half-open requests and the download make 31 on a port of 8, so 31 - 8 = 23 had to go.
    EXPECT_GE(countClosed(halfOpen, 0, 23), 23) << "the oldest half-open requests made room";
}

TEST_F(SmallBudgets, SilentGatewayConnectionsDoNotStopTheGateway)
{
    auto silent = openSilent(gatewayPort(), 20);
    EXPECT_TRUE(gatewayAnswers(gatewayPort()));
    // Twenty silent connections and the asking client make 21 on a port of 8, so the 13 oldest are
    // closed.
    EXPECT_EQ(countClosed(silent, 0, 13), 13);
}

class PerAddressBudget : public ServerFixture {
protected:
    void adjust(server::ServerOptions& o) override
    {
        o.waitingPerAddress = 8;
        o.loginDeadlineSeconds = 0;
    }
};

TEST_F(PerAddressBudget, OneAddressFloodingWaitingConnectionsPushesOutOnlyItsOwn)
{
    // Exactly the cap of eight, so a single eviction charged to the wrong address would show.
    auto other = openSilent(gamePort(), 8, "127.0.0.2");
    auto flood = openSilent(gamePort(), 30, "127.0.0.3");
    expectNewPlayerServed(gamePort());
    EXPECT_EQ(countClosed(other, 0, other.size()), 0) << "another address keeps its waiting connections";
    // Of 30 connections from one address the newest 8 stay, so the first 22 are closed.
    EXPECT_EQ(countClosed(flood, 0, 22), 22);
    EXPECT_EQ(countClosed(flood, 22, 30), 0);
    // Logged-in players do not count: more players of one address than the limit all get in.
    std::vector<std::unique_ptr<server::BotClient>> players;
    for (int i = 0; i < 12; ++i)
        players.push_back(guest());
    Json::Value shelves;
    ASSERT_TRUE(players.front()->request(7, object({ { "storeNo", 1 } }), 8, shelves)) << players.front()->lastError();
}

class LoginDeadline : public ServerFixture {
protected:
    void adjust(server::ServerOptions& o) override { o.loginDeadlineSeconds = 1; }
};

TEST_F(LoginDeadline, AConnectionThatDoesNotLogInInTimeIsClosedAndAPlayerStays)
{
    // Opened before the logins below, so their second is already running when the clock is read.
    RawConnection silentGame(gamePort());
    RawConnection silentGateway(gatewayPort());
    auto player = guest();
    auto refused = connected();
    Json::Value reply;
    ASSERT_TRUE(refused->request(1, object({ { "userid", "999999" }, { "password", "wrong" }, { "agentsession", "" } }), 2, reply));
    EXPECT_NE(resultOf(reply), 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(silentGame.closedByServer(3000));
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The clock started after the connections were opened, so less than the full second is
    // measured. Half a second still shows that they were not closed at once.
    EXPECT_GE(waited, 0.5);
    EXPECT_TRUE(silentGateway.closedByServer(1000));
    EXPECT_TRUE(refused->closedByPeer()) << "a refused login leaves the connection under the deadline";
    // The refused bot connected after the player, so once it has been closed the player has
    // outlived the same deadline too.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Json::Value shelves;
    ASSERT_TRUE(player->request(7, object({ { "storeNo", 1 } }), 8, shelves)) << player->lastError();
    EXPECT_EQ(resultOf(shelves), 0);
}
