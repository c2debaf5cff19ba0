// Bad input of every kind: a clear refusal or a dropped connection, and nobody else notices.
#include "ServerFixture.h"

#include "LoadDriver.h"
#include "Log.h"

using namespace servertest;

// Sends the server broken frames, wrong requests, silence and too many connections, and checks
// that the damage stays with the sender. The tests share one pattern: connected() gives a bot that
// has not logged in and guest() one that has, and after the provocation a shelves request, 7
// answered by 8, shows that a connection is still served. Each fixture sets its limits in
// adjust(): a one-second idle limit here, three game connections and a short HTTP deadline in
// Crowded. LoadSmoke keeps the fixture's options and runs twenty bots at the same time.
class BadInput : public ServerFixture {
    void adjust(server::ServerOptions& o) override { o.idleTimeoutSeconds = 1; }
};

TEST_F(BadInput, BrokenFramesDropOnlyTheirOwnConnection)
{
    // Logged in before the broken frames are sent, so its request at the end shows that an
    // existing connection outlived them.
    auto bystander = guest();
    // The cases built with encode() have a correct header, so only the body is at fault. The
    // binary case gives its length, 8, because the string would otherwise end at the zero byte
    // after the header.
    const struct { const char* name; std::string bytes; } cases[] = {
        { "header with a letter", "00a5hello" },
        { "header with a space", " 12{\"msgid\":7}" },
        { "body that is not JSON", server::FrameReader::encode("{\"msgid\":7,") },
        { "body that is a JSON array", server::FrameReader::encode("[1,2,3]\n") },
        { "body with trailing bytes", server::FrameReader::encode("{\"msgid\":7} {}") },
        { "binary junk", std::string("0004\x00\xff\x01\x02", 8) },
    };
    for (const auto& c : cases) {
        auto bot = connected();
        ASSERT_TRUE(bot->sendRaw(c.bytes)) << c.name;
        EXPECT_TRUE(bot->closedByPeer()) << c.name;
    }
    Json::Value shelves;
    ASSERT_TRUE(bystander->request(7, object({ { "storeNo", 1 } }), 8, shelves)) << bystander->lastError();
    EXPECT_EQ(resultOf(shelves), 0);
}

TEST_F(BadInput, WellFormedButWrongRequestsGetAnErrorResult)
{
    auto bot = connected();
    // A reply's number is the request's plus one, so 7 is answered by 8. A body without msgid is
    // answered under 0.
    const struct { const char* name; std::string body; int replyId; int code; } beforeLogin[] = {
        { "a request before login", "{\"msgid\":7,\"storeNo\":1}\n", 8, 5 },
        { "an object without msgid", "{\"storeNo\":1}\n", 0, 1 },
    };
    // Both cases and the login that follows use one connection, so an error result must leave it
    // open.
    for (const auto& c : beforeLogin) {
        ASSERT_TRUE(bot->sendRaw(server::FrameReader::encode(c.body)));
        Json::Value reply;
        ASSERT_TRUE(bot->await(c.replyId, reply)) << c.name;
        EXPECT_EQ(resultOf(reply), c.code) << c.name;
    }
    ASSERT_TRUE(bot->login()) << bot->lastError();
    // An even request number is echoed as it is: 8 is answered by 8, not 9. The huge store number
    // does not fit in 32 bits. The SQL row expects result 0, so such text in the fields is no
    // ground for a refusal.
    const struct { const char* name; std::string body; int replyId; int code; } afterLogin[] = {
        { "an unknown message", "{\"msgid\":777}\n", 778, 2 },
        { "an even number", "{\"msgid\":8}\n", 8, 2 },
        { "a second login", "{\"msgid\":1,\"userid\":\"\"}\n", 2, 3 },
        { "shelves of no store", "{\"msgid\":7}\n", 8, 1 },
        { "shelves of a huge store", "{\"msgid\":7,\"storeNo\":99999999999}\n", 8, 1 },
        { "a purchase without a quantity", "{\"msgid\":107,\"no\":1}\n", 108, 1 },
        { "SQL in a field", "{\"msgid\":107,\"no\":\"1; DROP TABLE items\",\"num\":\"1' OR '1'='1\"}\n", 108, 0 },
    };
    for (const auto& c : afterLogin) {
        ASSERT_TRUE(bot->sendRaw(server::FrameReader::encode(c.body)));
        Json::Value reply;
        ASSERT_TRUE(bot->await(c.replyId, reply)) << c.name;
        EXPECT_EQ(resultOf(reply), c.code) << c.name;
    }
    // The keep-alive and empty frames are taken silently; the connection still answers.
    ASSERT_TRUE(bot->sendRaw("0002{}00000002{}"));
    Json::Value shelves;
    ASSERT_TRUE(bot->request(7, object({ { "storeNo", 1 } }), 8, shelves));
    EXPECT_EQ(resultOf(shelves), 0);
}

TEST_F(BadInput, SilentClientsAreTimedOutButKeepAlivesKeepThemIn)
{
    auto silent = connected();
    auto alive = guest();
    // Four pauses of 400 ms make 1600 ms, more than the one-second idle limit, while each single
    // gap stays below it. The guest therefore survives only because its keep-alives restart the
    // count.
    for (int i = 0; i < 4; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        ASSERT_TRUE(alive->sendRaw("0002{}"));
    }
    EXPECT_TRUE(silent->closedByPeer());
    Json::Value shelves;
    ASSERT_TRUE(alive->request(7, object({ { "storeNo", 1 } }), 8, shelves)) << alive->lastError();
}

TEST_F(BadInput, OnePlayerCannotReachAnotherPlayersState)
{
    auto alice = guest();
    auto bob = guest();
    Json::Value reply;
    // Fields naming another account are ignored: requests always act on the logged-in player.
    ASSERT_TRUE(bob->request(107, object({ { "no", 1 }, { "num", 1 }, { "userno", 1 }, { "userid", alice->loginReply()["userid"] } }), 108, reply));
    EXPECT_EQ(resultOf(reply), 0);
    EXPECT_EQ(reply["jetton"].asInt(), 900);
    Json::Value pack;
    ASSERT_TRUE(alice->request(101, Json::Value(Json::objectValue), 102, pack));
    // The purchase went to bob, so alice's backpack still holds no card.
    EXPECT_EQ(pack["card"].size(), 0u);
}

class LoadSmoke : public ServerFixture {};

TEST_F(LoadSmoke, TwentyBotsPlayAStageAtOnceWithoutALostReply)
{
    server::Log::setQuiet(true);
    const server::LoadResult r = server::runStageBots(gatewayPort(), 20, 20000);
    // The quiet switch is shared by the process, so it is turned back before the checks.
    server::Log::setQuiet(false);
    EXPECT_EQ(r.failures, 0) << r.firstError;
    // Per bot: the login, the shelves, the join and eleven answer rounds at least.
    EXPECT_GE(r.replies, 20 * 14);
}

class Crowded : public ServerFixture {
    void adjust(server::ServerOptions& o) override
    {
        o.maxGameConnections = 3;
        o.httpDeadlineSeconds = 1;
    }
};

TEST_F(Crowded, ConnectionsBeyondTheLimitAreClosedAndTheOthersServed)
{
    // Three logged-in players fill the limit of three, so the fourth connection has to go.
    auto first = guest();
    auto second = guest();
    auto third = guest();
    auto fourth = connected();
    EXPECT_TRUE(fourth->closedByPeer());
    Json::Value shelves;
    ASSERT_TRUE(first->request(7, object({ { "storeNo", 1 } }), 8, shelves)) << first->lastError();
    EXPECT_EQ(resultOf(shelves), 0);
}

TEST_F(Crowded, AnHttpRequestThatNeverEndsIsCutOff)
{
    server::BotClient slow;
    slow.setTimeoutMs(5000);
    ASSERT_TRUE(slow.connect(httpPort()));
    // The line ends with a single CRLF. The blank line that would end the headers is never sent.
    ASSERT_TRUE(slow.sendRaw("GET /resource/version/10 HTTP/1.1\r\n"));
    // The third header goes out after about 900 ms, still inside the one-second deadline, so the
    // sends find the connection open.
    for (int i = 0; i < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_TRUE(slow.sendRaw("X-Slow: 1\r\n"));
    }
    EXPECT_TRUE(slow.closedByPeer());
}
