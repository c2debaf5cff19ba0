// Logins wait for one hashing thread here, with room for two in its queue and a hash that takes
// far longer than a test step: logins past the room are answered busy, and the logins of
// connections that closed leave the queue at once instead of holding up the next player.
#include "ServerFixture.h"

#include "protocol/MessageCatalogue.h"

using namespace servertest;
using namespace protocol;

namespace {

Json::Value guestLogin()
{
    return object({ { "deviceid", "bot" }, { "os", "Android" }, { "network", 1 }, { "client", "test" }, { "agentuid", "" },
        { "agentsession", "" }, { "userid", "" }, { "password", "" } });
}

} // namespace

class LoginQueue : public ServerFixture {
protected:
    void adjust(server::ServerOptions& o) override
    {
        o.workerThreads = 1;
        o.maxQueuedWork = 2;
        o.hashIterations = 400000; // some 150 ms a hash: the queue cannot drain while a test step runs
    }
};

// Six logins at once: one runs, two wait, and at least three find the queue full. Those hear
// result 6 and lose their connection; the others log in.
TEST_F(LoginQueue, LoginsPastTheQueuesRoomAreAnsweredBusyAndClosed)
{
    std::vector<std::unique_ptr<server::BotClient>> bots;
    for (int i = 0; i < 6; ++i) {
        bots.push_back(connected());
        ASSERT_TRUE(bots.back()->send(CMD_LOGIN, guestLogin()));
    }
    int busy = 0;
    int ok = 0;
    for (auto& bot : bots) {
        Json::Value reply;
        ASSERT_TRUE(bot->await(CMD_LOGIN_REPLY, reply)) << bot->lastError();
        if (resultOf(reply) == result::kBusy) {
            ++busy;
            EXPECT_TRUE(bot->closedByPeer());
        } else {
            EXPECT_EQ(resultOf(reply), result::kOk) << server::wire::write(reply);
            ++ok;
        }
    }
    EXPECT_GE(busy, 3);
    EXPECT_GE(ok, 2);
}

// Eight connections send a login and close at once. Their queued logins go with them, so a real
// player gets in on the first try, or on the second when the first came in before the server
// had seen the others close; kept, those logins would hold the queue full for several hashes.
TEST_F(LoginQueue, LoginsOfClosedConnectionsLeaveTheQueue)
{
    for (int i = 0; i < 8; ++i) {
        auto gone = connected();
        ASSERT_TRUE(gone->send(CMD_LOGIN, guestLogin()));
        gone->disconnect();
    }
    std::vector<int> results;
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto player = connected();
        ASSERT_TRUE(player->send(CMD_LOGIN, guestLogin()));
        Json::Value reply;
        ASSERT_TRUE(player->await(CMD_LOGIN_REPLY, reply)) << player->lastError();
        results.push_back(resultOf(reply));
        if (results.back() != result::kBusy)
            break;
    }
    EXPECT_EQ(results.back(), result::kOk) << "results of the attempts: " << ::testing::PrintToString(results);
}
