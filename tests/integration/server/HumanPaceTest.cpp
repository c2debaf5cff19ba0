// Play faster than a person can play: answers sooner than the minimum after their question are
// refused and leave the question open; stage starts over the per-minute limit are refused, counted
// per account across reconnects. The fixture's clock stands still unless the test moves it.
#include "ServerFixture.h"

#include "protocol/MessageCatalogue.h"

using namespace servertest;
namespace result = protocol::result;

class HumanPace : public ServerFixture {
protected:
    void adjust(server::ServerOptions& o) override
    {
        o.minAnswerMs = 300;
        o.stageStartsPerMinute = 3;
    }

    // Sends request 11 and returns the first reply to it (12, 20 or an error reply).
    Json::Value answer(server::BotClient& bot, Json::Value body)
    {
        Json::Value m;
        EXPECT_TRUE(bot.send(11, body));
        EXPECT_TRUE(bot.receive(m)) << bot.lastError();
        return m;
    }

    void join(server::BotClient& bot, int expectedResult)
    {
        Json::Value joined;
        ASSERT_TRUE(bot.request(9, object({ { "storeNo", 1 }, { "shelfNo", 1 }, { "mode", 1 } }), 10, joined));
        EXPECT_EQ(joined["result"].asInt(), expectedResult) << server::wire::write(joined);
    }
};

TEST_F(HumanPace, AnAnswerSoonerThanTheMinimumIsRefusedAndTheQuestionStaysOpen)
{
    auto bot = guest();
    join(*bot, result::kOk);
    Json::Value first = answer(*bot, Json::Value(Json::objectValue));
    ASSERT_EQ(first["msgid"].asInt(), 12);
    ASSERT_EQ(first["index"].asInt(), 1);

    const struct { int waitMs; bool refused; } cases[] = {
        { 0, true },    // at once
        { 299, true },  // a millisecond short
        { 1, false },   // 300 ms after the question: a person's pace
    };
    for (const auto& c : cases) {
        m_now += c.waitMs;
        const Json::Value m = answer(*bot, object({ { "submit", 1 } }));
        if (c.refused) {
            EXPECT_EQ(m["msgid"].asInt(), 12) << "the refusal answers the request's own number";
            EXPECT_EQ(m["result"].asInt(), result::kTooSoon) << server::wire::write(m);
            EXPECT_FALSE(m.isMember("index")) << "no next question after a refusal";
        } else {
            EXPECT_EQ(m["result"].asInt(), result::kOk) << server::wire::write(m);
            EXPECT_EQ(m["index"].asInt(), 2);
            EXPECT_EQ(m["rights"].asInt(), 1) << "the answer given at a person's pace counts";
        }
    }
    // A time-out (no "submit") is sent when the client's clock has run out and is never refused.
    const Json::Value timedOut = answer(*bot, Json::Value(Json::objectValue));
    EXPECT_EQ(timedOut["result"].asInt(), result::kOk);
    EXPECT_EQ(timedOut["index"].asInt(), 3);
    EXPECT_EQ(timedOut["rights"].asInt(), 1);
}

TEST_F(HumanPace, AWholeStageAtThePaceOfAPersonPassesWithThreeStars)
{
    auto bot = guest();
    join(*bot, result::kOk);
    Json::Value body(Json::objectValue);
    Json::Value end;
    for (int round = 0; round < 14 && end.isNull(); ++round) {
        const Json::Value m = answer(*bot, body);
        ASSERT_EQ(m["result"].asInt(), result::kOk) << server::wire::write(m);
        if (m["msgid"].asInt() == 20)
            end = m;
        m_now += 300;
        body = object({ { "submit", 1 } });
    }
    ASSERT_FALSE(end.isNull());
    EXPECT_EQ(end["stars"].asInt(), 3);
}

TEST_F(HumanPace, StageStartsOverTheLimitOfAMinuteAreRefusedAcrossReconnects)
{
    auto bot = guest();
    const std::string id = bot->loginReply()["userid"].asString();
    const std::string password = bot->loginReply()["password"].asString();
    join(*bot, result::kOk); // start 1
    // Time-outs only (never early) to the end of the stage.
    Json::Value m;
    for (int round = 0; round < 14 && m["msgid"].asInt() != 20; ++round)
        m = answer(*bot, Json::Value(Json::objectValue));
    ASSERT_EQ(m["msgid"].asInt(), 20);
    // "Again" (request 11 with no stage running) is start 2.
    m_now += 10000;
    const Json::Value again = answer(*bot, Json::Value(Json::objectValue));
    EXPECT_EQ(again["result"].asInt(), result::kOk) << server::wire::write(again);
    EXPECT_EQ(again["index"].asInt(), 1);
    m_now += 10000;
    join(*bot, result::kOk); // start 3
    join(*bot, result::kTooManyStages);

    // A new connection of the same account does not start a new count.
    bot.reset();
    auto back = std::make_unique<server::BotClient>();
    back->setTimeoutMs(5000);
    ASSERT_TRUE(back->connect(gamePort()));
    ASSERT_TRUE(back->login(id, password)) << back->lastError();
    join(*back, result::kTooManyStages);
    // Another player has a count of their own.
    auto other = guest();
    join(*other, result::kOk);

    // A minute after the first start one start is free again, and only one.
    m_now += 40000;
    join(*back, result::kOk);
    join(*back, result::kTooManyStages);
    // "Again" over the limit is refused with the same code.
    m_now += 1;
    Json::Value end;
    for (int round = 0; round < 14 && end.isNull(); ++round) {
        m = answer(*back, Json::Value(Json::objectValue));
        if (m["msgid"].asInt() == 20)
            end = m;
    }
    ASSERT_FALSE(end.isNull());
    const Json::Value refused = answer(*back, Json::Value(Json::objectValue));
    EXPECT_EQ(refused["msgid"].asInt(), 12);
    EXPECT_EQ(refused["result"].asInt(), result::kTooManyStages);
}
