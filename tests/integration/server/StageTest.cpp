// The quiz stage: drawing questions, judging, time-outs, stamps, stars and rewards.
#include "ServerFixture.h"

#include "protocol/MessageCatalogue.h"

#include <set>

using namespace servertest;

namespace {

// Drives quiz stages through a bot and checks what the server draws, judges and pays. Message 9
// joins a shelf, an empty message 11 draws the first question, and each later 11 submits an answer
// and brings either the next question (12) or the stage end (20). The answer policies map a
// question's index to the submitted answer, where 1 is right and 0 stands for a time-out. Stage
// tests run on the server their fixture starts, while StampStage tests start one server per seed
// until the draw they need turns up.
const server::BotClient::AnswerPolicy kAllRight = [](int) { return 1; };
const server::BotClient::AnswerPolicy kAllTimeOuts = [](int) { return 0; };

} // namespace

class Stage : public ServerFixture {};

TEST_F(Stage, AllRightAnswersPassWithThreeStars)
{
    auto bot = guest();
    Json::Value shelves;
    ASSERT_TRUE(bot->request(7, object({ { "storeNo", 1 } }), 8, shelves));
    // Seven rows are the shop manager, in row 0, and shelves 1 to 6, so here row and shelf number
    // agree from row 1 on.
    ASSERT_EQ(shelves["shelfs"].size(), 7u);
    EXPECT_EQ(shelves["storeno"].asInt(), 1);
    EXPECT_EQ(shelves["startnum"].asInt(), 12);
    EXPECT_EQ(shelves["shelfs"][0]["bufftime"].asInt(), 0);
    EXPECT_EQ(shelves["shelfs"][1]["No"].asInt(), 1);
    EXPECT_EQ(shelves["shelfs"][6]["No"].asInt(), 6);

    Json::Value joined;
    ASSERT_TRUE(bot->request(9, object({ { "storeNo", 1 }, { "shelfNo", 1 }, { "mode", 1 } }), 10, joined));
    EXPECT_EQ(joined["shelfno"].asInt(), 1);
    EXPECT_TRUE(joined["goods"].isArray());

    // Class 1 draws from IQ and SH: ten distinct questions of those banks, numbered 1 to 10.
    std::set<std::pair<std::string, int>> asked;
    Json::Value answer(Json::objectValue);
    Json::Value end;
    int expectedIndex = 1;
    // Twelve rounds are the most a stage needs: ten ordinary questions, perhaps a stamp question,
    // and the last answer, which brings the stage end.
    for (int round = 0; round < 12 && end.isNull(); ++round) {
        Json::Value m;
        // Sending and receiving are separate here because the reply may be either message 12 or
        // message 20.
        ASSERT_TRUE(bot->send(11, answer));
        ASSERT_TRUE(bot->receive(m)) << bot->lastError();
        if (m["msgid"].asInt() == 20) {
            end = m;
            break;
        }
        ASSERT_EQ(m["msgid"].asInt(), 12);
        const int index = m["index"].asInt();
        const std::string bank = m["catalog"].asString();
        EXPECT_TRUE(bank == "IQ" || bank == "SH") << bank;
        EXPECT_EQ(m["times"].asInt(), 15);
        // Index 11 marks the stamp question wherever it falls in the stage. It leaves
        // expectedIndex alone, so the ordinary questions around it must still run from 1 to 10
        // without a gap.
        if (index == 11) {
            EXPECT_TRUE(m.isMember("yinhua"));
        } else {
            EXPECT_EQ(index, expectedIndex++);
            // Every earlier answer was right, so question 4, for example, must arrive with 3
            // rights.
            EXPECT_EQ(m["rights"].asInt(), index - 1);
            EXPECT_FALSE(m.isMember("yinhua"));
        }
        // The key is bank and number together, because two banks may use the same number for
        // different questions.
        EXPECT_TRUE(asked.insert({ bank, m["query"].asInt() }).second) << "repeated question";
        answer = object({ { "submit", 1 } });
    }
    ASSERT_FALSE(end.isNull());
    EXPECT_EQ(end["rights"].asInt(), 10);
    EXPECT_EQ(end["stars"].asInt(), 3);
    // Ten jettons for each right answer and twenty for each star: 100 + 60 = 160, on top of the
    // 1000 a guest starts with.
    EXPECT_EQ(end["jetton_add"].asInt(), 10 * 10 + 3 * 20);
    EXPECT_EQ(end["jetton"].asInt(), 1000 + 160);
    EXPECT_FALSE(end.isMember("newlevel"));
    Json::Value wealth;
    ASSERT_TRUE(bot->await(119, wealth));
    EXPECT_EQ(wealth["jetton"].asInt(), 1160);

    ASSERT_TRUE(bot->request(7, object({ { "storeNo", 1 } }), 8, shelves));
    EXPECT_EQ(shelves["shelfs"][1]["Stars"].asInt(), 3);
    ASSERT_TRUE(bot->request(9, object({ { "storeNo", 1 }, { "shelfNo", 2 }, { "mode", 1 } }), 10, joined));
    EXPECT_EQ(resultOf(joined), 0) << "a passed shelf opens the next one";
}

TEST_F(Stage, AllTimeOutsFailAndTheNextShelfStaysShut)
{
    auto bot = guest();
    Json::Value end;
    ASSERT_TRUE(bot->playStage(1, 1, kAllTimeOuts, end)) << bot->lastError();
    EXPECT_EQ(end["rights"].asInt(), 0);
    EXPECT_EQ(end["stars"].asInt(), 0);
    EXPECT_EQ(end["jetton_add"].asInt(), 0);
    EXPECT_EQ(end["jetton"].asInt(), 1000);
    EXPECT_FALSE(end.isMember("cards"));
    Json::Value joined;
    ASSERT_TRUE(bot->request(9, object({ { "storeNo", 1 }, { "shelfNo", 2 }, { "mode", 1 } }), 10, joined));
    EXPECT_EQ(resultOf(joined), protocol::result::kShelfLocked);
}

TEST_F(Stage, PassMarkAndStarsFollowTheRightAnswers)
{
    // Six rights are the pass mark. Eight rights give two stars and 8 * 10 + 2 * 20 = 120 jettons;
    // five give no star and therefore no jettons at all, not 50.
    const struct { int rights; int stars; } cases[] = { { 5, 0 }, { 6, 1 }, { 7, 1 }, { 8, 2 }, { 9, 2 }, { 10, 3 } };
    for (const auto& c : cases) {
        // A new guest for each row keeps the stars and jettons of one row out of the next.
        auto bot = guest();
        Json::Value end;
        // The first c.rights questions get the right answer 1 and the rest the wrong answer 2.
        ASSERT_TRUE(bot->playStage(1, 1, [&](int index) { return index <= c.rights ? 1 : 2; }, end)) << bot->lastError();
        EXPECT_EQ(end["rights"].asInt(), c.rights);
        EXPECT_EQ(end["stars"].asInt(), c.stars) << c.rights << " rights";
        EXPECT_EQ(end["jetton_add"].asInt(), c.stars ? 10 * c.rights + 20 * c.stars : 0) << c.rights << " rights";
    }
}

TEST_F(Stage, AnswerAfterTheTimeAllowedCountsAsATimeOut)
{
    auto bot = guest();
    Json::Value joined, q, end;
    ASSERT_TRUE(bot->request(9, object({ { "storeNo", 1 }, { "shelfNo", 1 } }), 10, joined));
    ASSERT_TRUE(bot->request(11, Json::Value(Json::objectValue), 12, q));
    advanceSeconds(15 + 3); // exactly at the end of the grace: still in time
    ASSERT_TRUE(bot->request(11, object({ { "submit", 1 } }), 12, q));
    EXPECT_EQ(q["rights"].asInt(), 1);
    // The time runs anew from the second question. 15 seconds plus 3 of grace were still in time
    // above, so 19 is the first whole second that is late. The late answer is not refused: the
    // next question comes, with the count of rights still at 1.
    advanceSeconds(15 + 4);
    ASSERT_TRUE(bot->request(11, object({ { "submit", 1 } }), 12, q));
    EXPECT_EQ(q["rights"].asInt(), 1) << "a late right answer is not counted";
}

TEST_F(Stage, AnsweringWithoutAStageIsRefusedAndAgainReplaysTheShelf)
{
    auto bot = guest();
    Json::Value reply;
    ASSERT_TRUE(bot->request(11, Json::Value(Json::objectValue), 12, reply));
    EXPECT_EQ(resultOf(reply), 3);

    Json::Value end;
    ASSERT_TRUE(bot->playStage(1, 1, kAllRight, end));
    // "Again" on the pass screen: an empty answer request starts the same shelf afresh.
    ASSERT_TRUE(bot->request(11, Json::Value(Json::objectValue), 12, reply));
    EXPECT_EQ(resultOf(reply), 0);
    // Either index is possible because the stamp question may be the first one drawn.
    EXPECT_EQ(reply["index"].asInt() == 1 || reply["index"].asInt() == 11, true);
    EXPECT_EQ(reply["rights"].asInt(), 0);
}

TEST_F(Stage, JoinChecksTheShelfAndTheStore)
{
    auto bot = guest();
    // Shelf 7 shows the order of the checks: asked for in store 1 it is a bad request (1), and
    // asked for in store 2, where it belongs, it meets the locked store (3). All rows use the same
    // guest, and the one that is accepted comes last, so no earlier row runs with a stage joined.
    const struct { const char* name; Json::Value body; int code; } cases[] = {
        { "no fields", Json::Value(Json::objectValue), 1 },
        { "shelf of another store", object({ { "storeNo", 1 }, { "shelfNo", 7 } }), 1 },
        { "unknown shelf", object({ { "storeNo", 1 }, { "shelfNo", 999 } }), 1 },
        { "locked store", object({ { "storeNo", 2 }, { "shelfNo", 7 } }), 3 },
        { "shop manager without stars", object({ { "storeNo", 1 }, { "shelfNo", 37 } }), protocol::result::kShopManagerClosed },
        { "shelf after one without a star", object({ { "storeNo", 1 }, { "shelfNo", 3 } }), protocol::result::kShelfLocked },
        { "number as text", object({ { "storeNo", "1" }, { "shelfNo", "1" } }), 0 },
    };
    for (const auto& c : cases) {
        Json::Value reply;
        ASSERT_TRUE(bot->request(9, c.body, 10, reply)) << c.name;
        EXPECT_EQ(resultOf(reply), c.code) << c.name;
    }
    Json::Value shelves;
    ASSERT_TRUE(bot->request(7, object({ { "storeNo", 2 } }), 8, shelves));
    EXPECT_EQ(resultOf(shelves), 3) << "a locked store shows no shelves";
}

TEST_F(Stage, TheSameSeedDrawsTheSameStage)
{
    auto record = [this] {
        auto bot = guest();
        std::vector<std::string> seen;
        Json::Value joined, q;
        EXPECT_TRUE(bot->request(9, object({ { "storeNo", 1 }, { "shelfNo", 1 } }), 10, joined));
        Json::Value answer(Json::objectValue);
        // The body stays empty, so both recordings send exactly the same requests. The loop ends
        // at the first reply that is not a question, which leaves ten entries, or eleven when a
        // stamp question was drawn.
        for (int i = 0; i < 11; ++i) {
            if (!bot->send(11, answer) || !bot->receive(q) || q["msgid"].asInt() != 12)
                break;
            seen.push_back(q["catalog"].asString() + std::to_string(q["query"].asInt()) + "/" + std::to_string(q["index"].asInt()));
        }
        return seen;
    };
    const auto first = record();
    // The server must let go of the database before its files are removed. The -wal and -shm files
    // go too, since SQLite keeps recent changes there, and the second run has to start from an
    // empty database to be compared with the first.
    stopServer();
    std::filesystem::remove(dir() + "/players.db");
    std::filesystem::remove(dir() + "/players.db-wal");
    std::filesystem::remove(dir() + "/players.db-shm");
    startServer();
    EXPECT_EQ(record(), first);
    EXPECT_GE(first.size(), 10u);
}

// Seeds are tried until a stage carries a stamp question (about one stage in three does).
class StampStage : public ServerFixture {
protected:
    // Left empty so that no server runs before the test body, where each test starts one with the
    // seed it is trying.
    void SetUp() override {}
};

TEST_F(StampStage, ACaughtStampIsKeptOnceAndOthersAreRefused)
{
    // The first seed that draws a stamp question decides the test and returns. Any other seed
    // stops its server before the next one starts, and running out of seeds is a failure.
    for (uint64_t seed = 1; seed < 40; ++seed) {
        startServer(seed);
        auto bot = guest();
        Json::Value joined, q;
        ASSERT_TRUE(bot->request(9, object({ { "storeNo", 1 }, { "shelfNo", 1 } }), 10, joined));
        Json::Value answer(Json::objectValue);
        for (int i = 0; i < 11; ++i) {
            ASSERT_TRUE(bot->send(11, answer));
            ASSERT_TRUE(bot->receive(q));
            if (q["msgid"].asInt() != 12)
                break;
            // Ordinary questions are answered right to move on until the stamp question comes, if
            // it comes at all.
            if (q["index"].asInt() != 11) {
                answer = object({ { "submit", 1 } });
                continue;
            }
            const int stamp = q["yinhua"].asInt();
            EXPECT_TRUE(stamp == 7 || stamp == 8);
            Json::Value refused;
            // The wrong stamp is tried first, which also shows that a refused catch does not use
            // up the real one.
            ASSERT_TRUE(bot->request(13, object({ { "yinhua", std::to_string(stamp == 7 ? 8 : 7) } }), 14, refused));
            EXPECT_EQ(resultOf(refused), 8803) << "only the falling stamp can be caught";
            // This catch is sent without waiting for a reply. The 14 read by the next request must
            // carry the refusal, so it belongs to the second attempt.
            ASSERT_TRUE(bot->send(13, object({ { "yinhua", std::to_string(stamp) } })));
            ASSERT_TRUE(bot->request(13, object({ { "yinhua", std::to_string(stamp) } }), 14, refused));
            EXPECT_EQ(resultOf(refused), 8803) << "a stamp is caught once";
            Json::Value prizes;
            ASSERT_TRUE(bot->request(81, Json::Value(Json::objectValue), 82, prizes));
            // Column 0 is the stamp number and column 3 the silver stamps held: one for the caught
            // stamp and none for the others, despite the repeated attempt.
            for (const Json::Value& row : prizes["prize"])
                EXPECT_EQ(row[3].asInt(), row[0].asInt() == stamp ? 1 : 0) << "silver stamps held for " << row[0].asInt();
            // The stamp question does not count among the ten.
            const int rightsBefore = q["rights"].asInt();
            ASSERT_TRUE(bot->request(11, object({ { "submit", 1 } }), 12, q));
            EXPECT_EQ(q["rights"].asInt(), rightsBefore);
            EXPECT_NE(q["index"].asInt(), 11);
            return;
        }
        stopServer();
    }
    FAIL() << "no seed below 40 gave a stamp question";
}

TEST_F(StampStage, AStampWonAtTheStageEndIsHeldAsGold)
{
    for (uint64_t seed = 1; seed < 60; ++seed) {
        startServer(seed);
        auto bot = guest();
        Json::Value end, prizes;
        ASSERT_TRUE(bot->playStage(1, 1, kAllRight, end, false)) << bot->lastError();
        // Not every pass wins a stamp, and without one the stage end has no gdsno. The server is
        // then stopped so that the next seed can start its own.
        if (!end.isMember("gdsno")) {
            stopServer();
            continue;
        }
        const int won = end["gdsno"].asInt();
        EXPECT_EQ(end["cards"].size(), 1u);
        ASSERT_TRUE(bot->request(81, Json::Value(Json::objectValue), 82, prizes));
        for (const Json::Value& row : prizes["prize"]) {
            // Column 2 counts gold stamps and column 3 silver ones, so a stamp won at the end must
            // show up in the first and leave the second at zero.
            EXPECT_EQ(row[2].asInt(), row[0].asInt() == won ? 1 : 0) << "gold stamps held for " << row[0].asInt();
            EXPECT_EQ(row[3].asInt(), 0) << "no stamp was caught";
        }
        return;
    }
    FAIL() << "no seed below 60 gave a stamp at the stage end";
}
