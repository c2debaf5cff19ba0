// Requests before a login: answered with result 5 at a bounded rate per connection and per address,
// and a connection over it is closed; the log holds one line per kind and second, not one per frame.
#include "ServerFixture.h"

#include "FrameReader.h"
#include "Log.h"
#include "PreLoginGuard.h"

#include "protocol/MessageCatalogue.h"

#include <fstream>

using namespace servertest;
namespace result = protocol::result;

namespace {

// True when the server ended the connection (closed or reset) within the bot's time limit.
bool endedByServer(server::BotClient& bot)
{
    std::string body;
    while (bot.receiveRaw(body)) {
    }
    const std::string& why = bot.lastError();
    return why == "the server closed the connection" || why.find("reset") != std::string::npos;
}

int linesContaining(const std::string& path, const std::string& text)
{
    std::ifstream in(path);
    int count = 0;
    for (std::string line; std::getline(in, line);)
        count += line.find(text) != std::string::npos;
    return count;
}

const std::string kShelvesFrame = server::FrameReader::encode("{\"msgid\":7,\"storeNo\":1}");

std::unique_ptr<server::BotClient> openConnection(int port)
{
    auto bot = std::make_unique<server::BotClient>();
    bot->setTimeoutMs(3000);
    EXPECT_TRUE(bot->connect(port)) << bot->lastError();
    return bot;
}

} // namespace

class PreLoginFlood : public ServerFixture {
protected:
    void TearDown() override
    {
        ServerFixture::TearDown();
        server::Log::close();
    }
};

TEST_F(PreLoginFlood, AConnectionFloodingRequestsWithoutReadingIsClosedAndLoggedOnce)
{
    const std::string logPath = dir() + "/server.log";
    ASSERT_TRUE(server::Log::openFile(logPath));
    auto flooder = openConnection(gamePort());
    std::string frames;
    for (int i = 0; i < 500; ++i)
        frames += kShelvesFrame;
    ASSERT_TRUE(flooder->sendRaw(frames));
    EXPECT_TRUE(endedByServer(*flooder)) << "still open: " << flooder->lastError();

    // A player arriving meanwhile gets in as usual: logins are not refused requests.
    auto player = guest();
    Json::Value shelves;
    ASSERT_TRUE(player->request(7, object({ { "storeNo", 1 } }), 8, shelves));
    EXPECT_EQ(shelves["result"].asInt(), result::kOk);

    stopServer();
    server::Log::close();
    // The refusal, the count of the refusals held back, the close: not one line per frame.
    EXPECT_EQ(linesContaining(logPath, "before a login refused"), 2);
    EXPECT_EQ(linesContaining(logPath, "held back"), 1);
    EXPECT_EQ(linesContaining(logPath, "too many requests before a login"), 1);
}

TEST_F(PreLoginFlood, ManyConnectionsOfOneAddressShareOneBudget)
{
    // Each connection stays under its own limit; together they are over the address's.
    constexpr int kConnections = 40;
    constexpr int kEach = 4;
    static_assert(kEach < server::PreLoginGuard::kConnectionBurst);
    std::vector<std::unique_ptr<server::BotClient>> bots;
    std::string frames;
    for (int i = 0; i < kEach; ++i)
        frames += kShelvesFrame;
    for (int i = 0; i < kConnections; ++i) {
        bots.push_back(openConnection(gamePort()));
        ASSERT_TRUE(bots.back()->sendRaw(frames));
    }
    int answeredInFull = 0;
    int ended = 0;
    for (auto& bot : bots) {
        int answers = 0;
        Json::Value m;
        while (answers < kEach && bot->receive(m)) {
            EXPECT_EQ(m["result"].asInt(), result::kNotLoggedIn);
            ++answers;
        }
        answeredInFull += answers == kEach;
        ended += answers < kEach && endedByServer(*bot);
    }
    const int budget = static_cast<int>(server::PreLoginGuard::kAddressBurst) / kEach;
    EXPECT_GE(answeredInFull, budget - 1);
    EXPECT_LE(answeredInFull, budget + 8) << "the address's budget refills slowly";
    EXPECT_EQ(answeredInFull + ended, kConnections);
}

TEST_F(PreLoginFlood, AFewRequestsBeforeTheLoginAreAnsweredAndTheLoginStillWorks)
{
    // A client that reconnected may send what it had queued before its login reply.
    auto bot = openConnection(gamePort());
    for (int i = 0; i < 3; ++i) {
        Json::Value reply;
        ASSERT_TRUE(bot->request(7, object({ { "storeNo", 1 } }), 8, reply)) << bot->lastError();
        EXPECT_EQ(reply["result"].asInt(), result::kNotLoggedIn);
    }
    ASSERT_TRUE(bot->login()) << bot->lastError();
    Json::Value shelves;
    ASSERT_TRUE(bot->request(7, object({ { "storeNo", 1 } }), 8, shelves));
    EXPECT_EQ(shelves["result"].asInt(), result::kOk);
    // Once logged in, requests are no longer charged to the guard.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(bot->request(7, object({ { "storeNo", 1 } }), 8, shelves)) << "request " << i;
}
