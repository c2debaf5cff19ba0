// The gateway and login exchanges, byte for byte, and the pushes that follow a login.
#include "ServerFixture.h"

#include <sys/socket.h>

using namespace servertest;

// Follows a client from the gateway, which hands out the game server's address, to the login on
// the game port and the messages pushed after it. Frames carry a four-digit length before the
// body, and several replies are compared as exact text, so key order and the final newline count.
// Later logins reuse the userid and password that a guest login returned. The remaining tests
// cover refused logins, a second login to the same account and screens with fixed replies.
class GatewayLogin : public ServerFixture {};

TEST_F(GatewayLogin, AccessIsAnsweredWithTheGameAddressAndTheConnectionCloses)
{
    server::BotClient bot;
    bot.setTimeoutMs(5000);
    ASSERT_TRUE(bot.connect(gatewayPort()));
    // The length 0007 counts the newline: six letters plus one.
    ASSERT_TRUE(bot.sendRaw("0007access\n"));
    std::string body;
    ASSERT_TRUE(bot.receiveRaw(body)) << bot.lastError();
    EXPECT_EQ(body, "{\"port\":" + std::to_string(gamePort()) + ",\"url\":\"127.0.0.1\"}\n");
    EXPECT_TRUE(bot.closedByPeer());
}

TEST_F(GatewayLogin, KeepAliveOnTheGatewayIsIgnoredAndAnythingElseDropsIt)
{
    server::BotClient bot;
    bot.setTimeoutMs(5000);
    ASSERT_TRUE(bot.connect(gatewayPort()));
    // Two frames go out in one write, so the reader has to split them. An answer to the {} frame
    // would arrive first and fail the port check.
    ASSERT_TRUE(bot.sendRaw("0002{}0007access\n"));
    std::string body;
    ASSERT_TRUE(bot.receiveRaw(body)) << bot.lastError();
    EXPECT_NE(body.find("\"port\""), std::string::npos);

    ASSERT_TRUE(bot.connect(gatewayPort()));
    // The length matches the five letters, so the connection is dropped for the content and not
    // for bad framing.
    ASSERT_TRUE(bot.sendRaw("0005hello"));
    EXPECT_TRUE(bot.closedByPeer());
}

TEST_F(GatewayLogin, GuestLoginCreatesAnAccountAndPushesTheCityInOrder)
{
    auto bot = connected();
    // Empty credentials and an empty channel user ask for a new guest account.
    ASSERT_TRUE(bot->send(1, object({ { "userid", "" }, { "password", "" }, { "agentsession", "" }, { "agentuid", "" } })));
    std::vector<int> order;
    Json::Value login;
    for (int i = 0; i < 7; ++i) {
        Json::Value m;
        ASSERT_TRUE(bot->receive(m)) << bot->lastError();
        order.push_back(m["msgid"].asInt());
        if (m["msgid"].asInt() == 2)
            login = m;
        if (m["msgid"].asInt() == 6) {
            // The size is asserted before the stores are indexed; only the first of the six starts
            // unlocked.
            ASSERT_EQ(m["stores"].size(), 6u);
            EXPECT_EQ(m["stores"][0]["Locked"].asInt(), 0);
            for (int s = 1; s < 6; ++s)
                EXPECT_EQ(m["stores"][s]["Locked"].asInt(), 1) << s;
        }
        if (m["msgid"].asInt() == 60) {
            EXPECT_GT(m["gifts"].size(), 0u);
        }
    }
    // The login reply comes first and the balance push 119 last. Message 60 appears only while the
    // newcomer gift is unclaimed.
    EXPECT_EQ(order, (std::vector<int> { 2, 4, 6, 60, 98, 501, 119 }));
    EXPECT_EQ(resultOf(login), 0);
    // A new account is marked with abc and has no recflg; a returning one gets the reverse.
    EXPECT_EQ(login["abc"].asInt(), 1);
    EXPECT_FALSE(login.isMember("recflg"));
    EXPECT_EQ(login["jetton"].asInt(), 1000);
    EXPECT_EQ(login["moneys"].asInt(), 50);
    EXPECT_FALSE(login["userid"].asString().empty());
    EXPECT_GE(login["password"].asString().size(), 16u);
}

TEST_F(GatewayLogin, ReturningPlayerGetsAnExactReplyWithoutPasswordOrNewcomerMarks)
{
    std::string userId, password;
    {
        auto bot = guest();
        userId = bot->loginReply()["userid"].asString();
        password = bot->loginReply()["password"].asString();
        Json::Value claimed;
        // Claiming here keeps message 60 out of the second login's pushes. The claim adds articles
        // but no money, so the balances below are still 1000 and 50.
        ASSERT_TRUE(bot->request(61, Json::Value(Json::objectValue), 62, claimed));
        EXPECT_EQ(resultOf(claimed), 0);
        ASSERT_TRUE(bot->request(61, Json::Value(Json::objectValue), 62, claimed));
        EXPECT_EQ(resultOf(claimed), 3) << "the newcomer gift is claimed once";
    }
    auto bot = connected();
    // The frame is built by hand because the reply is read as raw bytes. Its userno of 1 requires
    // this guest to be the first account on the test's server.
    ASSERT_TRUE(bot->sendRaw(server::FrameReader::encode(
        "{\"agentsession\":\"\",\"agentuid\":\"\",\"msgid\":1,\"password\":\"" + password + "\",\"userid\":\"" + userId + "\"}\n")));
    std::string body;
    ASSERT_TRUE(bot->receiveRaw(body)) << bot->lastError();
    EXPECT_EQ(body, "{\"agentuid\":\"\",\"email\":\"\",\"jetton\":1000,\"moneys\":50,\"msgid\":2,\"phone\":\"\",\"recflg\":1,"
                    "\"result\":0,\"userid\":\"" + userId + "\",\"username\":\"无敌金刚\",\"userno\":1}\n");
    std::vector<int> order;
    for (int i = 0; i < 5; ++i) {
        Json::Value m;
        ASSERT_TRUE(bot->receive(m));
        order.push_back(m["msgid"].asInt());
    }
    EXPECT_EQ(order, (std::vector<int> { 4, 6, 98, 501, 119 })) << "no newcomer gifts once claimed";
}

TEST_F(GatewayLogin, RefusedLogins)
{
    std::string userId;
    {
        auto bot = guest();
        userId = bot->loginReply()["userid"].asString();
    }
    // A wrong password and an unknown account give the same code, so the reply does not reveal
    // which accounts exist. The channel login is refused because trustChannelSessions is not
    // turned on in this fixture.
    const struct { const char* name; Json::Value body; int code; } cases[] = {
        { "wrong password", object({ { "userid", userId }, { "password", "nope" } }), 4 },
        { "unknown account", object({ { "userid", "nobody" }, { "password", "x" } }), 4 },
        { "untrusted channel session", object({ { "agentsession", "s" }, { "agentuid", "u1" }, { "agentclass", "360" } }), 4 },
    };
    for (const auto& c : cases) {
        // A new connection for each case keeps one refusal from influencing the next.
        auto bot = connected();
        Json::Value reply;
        ASSERT_TRUE(bot->request(1, c.body, 2, reply)) << c.name;
        EXPECT_EQ(resultOf(reply), c.code) << c.name;
        EXPECT_FALSE(reply.isMember("userno")) << c.name;
    }
}

// Starts the server with trustChannelSessions on, so that a channel login like the one refused
// with 4 above is accepted.
class TrustedChannel : public ServerFixture {
    void adjust(server::ServerOptions& o) override { o.trustChannelSessions = true; }
};

TEST_F(TrustedChannel, ChannelUserKeepsOneAccount)
{
    int64_t first = 0;
    // The session text differs per round ("s0", then "s1") while agentuid stays the same, so the
    // account must be found by the channel user and not by the session.
    for (int round = 0; round < 2; ++round) {
        auto bot = connected();
        Json::Value reply;
        ASSERT_TRUE(bot->request(1, object({ { "agentsession", "s" + std::to_string(round) }, { "agentuid", "qihu-42" }, { "agentclass", "360" },
                                          { "userid", "" }, { "password", "" } }),
            2, reply));
        ASSERT_EQ(resultOf(reply), 0);
        EXPECT_EQ(reply["agentuid"].asString(), "qihu-42");
        EXPECT_FALSE(reply.isMember("password"));
        // Only the first round creates the account, so only it carries the newcomer mark.
        EXPECT_EQ(reply.isMember("abc"), round == 0);
        if (round == 0)
            first = reply["userno"].asInt64();
        else
            EXPECT_EQ(reply["userno"].asInt64(), first);
    }
}

TEST_F(GatewayLogin, SecondLoginOfAnAccountClosesTheOlderConnection)
{
    auto first = guest();
    const std::string userId = first->loginReply()["userid"].asString();
    const std::string password = first->loginReply()["password"].asString();
    auto second = connected();
    ASSERT_TRUE(second->login(userId, password)) << second->lastError();
    EXPECT_TRUE(first->closedByPeer());
    Json::Value shelves;
    // Closing the older connection must not end the account's new session, so the second one has
    // to keep answering.
    ASSERT_TRUE(second->request(7, object({ { "storeNo", 1 } }), 8, shelves));
    EXPECT_EQ(resultOf(shelves), 0);
}

TEST_F(GatewayLogin, CityScreensNotKeptYetGetValidEmptyReplies)
{
    auto bot = guest();
    // Request 505 has two reply numbers: mtype 1 is answered by 506 with excnews, mtype 2 by 507
    // with sysnews. Lists are sent as empty arrays instead of being left out, and the exact text
    // comparison holds them to that.
    const struct { int msgid; Json::Value body; int replyId; const char* expected; } cases[] = {
        { 161, Json::Value(Json::objectValue), 162, "{\"msgid\":162,\"result\":0}\n" },
        { 81, Json::Value(Json::objectValue), 82, "{\"msgid\":82,\"openflg\":0,\"prize\":[[7,0,0,0,99,0],[8,0,0,0,99,0]],\"result\":0}\n" },
        { 92, Json::Value(Json::objectValue), 93, "{\"achieve\":[],\"msgid\":93,\"result\":0}\n" },
        { 505, object({ { "mtype", 1 }, { "pretype", 0 }, { "pagenum", 1 } }), 506, "{\"excnews\":[],\"msgid\":506,\"result\":0}\n" },
        { 505, object({ { "mtype", 2 }, { "pretype", 0 }, { "pagenum", 1 } }), 507, "{\"msgid\":507,\"result\":0,\"sysnews\":[]}\n" },
    };
    for (const auto& c : cases) {
        Json::Value reply;
        ASSERT_TRUE(bot->request(c.msgid, c.body, c.replyId, reply)) << c.msgid;
        EXPECT_EQ(server::wire::write(reply), c.expected) << c.msgid;
    }
}
