// The shop manager: opening with stars, the fight, the rest after it, ending the rest for a price,
// the direct pass and store unlocking.
#include "ServerFixture.h"

#include "protocol/MessageCatalogue.h"

using namespace servertest;

// Plays a bot against a running server to follow a shop manager through its states: closed for
// lack of stars, open, resting and open again. The helpers build on each other: earnTwelveStars
// must come before fightBoss, which would otherwise be refused at the join, and bufftime reads the
// seconds of rest left from the shelf list. The rest, the stars and the moneys live on the server,
// so each step depends on the ones before it, and the tests pass time with advanceSeconds instead
// of waiting.
class ShopManager : public ServerFixture {
protected:
    // Three stars on shelves 1 to 4 of store 1: twelve stars, enough for its shop manager (37).
    void earnTwelveStars(server::BotClient& bot)
    {
        // The order matters, since a shelf opens only after the one before it has a star. Four
        // shelves at three stars give 4 * 3 = 12.
        for (int shelf = 1; shelf <= 4; ++shelf) {
            Json::Value end;
            ASSERT_TRUE(bot.playStage(1, shelf, [](int) { return 1; }, end)) << bot.lastError();
            ASSERT_EQ(end["stars"].asInt(), 3);
        }
    }

    // A fight is a single question: the empty request 11 draws it and the one with the answer
    // brings the stage end, message 20. Answer 1 is right and 3 is wrong. The checks are EXPECTs
    // because ASSERT cannot be used in a function that returns a value.
    Json::Value fightBoss(server::BotClient& bot, int answer)
    {
        Json::Value joined, q, end;
        EXPECT_TRUE(bot.request(9, object({ { "storeNo", 1 }, { "shelfNo", 37 }, { "mode", 1 } }), 10, joined));
        EXPECT_EQ(resultOf(joined), 0);
        EXPECT_TRUE(bot.request(11, Json::Value(Json::objectValue), 12, q));
        EXPECT_EQ(q["index"].asInt(), 1);
        EXPECT_EQ(q["times"].asInt(), 12);
        EXPECT_TRUE(bot.request(11, object({ { "submit", answer } }), 20, end));
        return end;
    }

    int bufftime(server::BotClient& bot)
    {
        Json::Value shelves;
        EXPECT_TRUE(bot.request(7, object({ { "storeNo", 1 } }), 8, shelves));
        // The shop manager is the first row of its store's list, ahead of the ordinary shelves.
        EXPECT_EQ(shelves["shelfs"][0]["No"].asInt(), 37);
        EXPECT_EQ(shelves["shelfs"][0]["Style"].asInt(), 1);
        return shelves["shelfs"][0]["bufftime"].asInt();
    }
};

TEST_F(ShopManager, LostFightRestsThenPayingEndsTheRestAndAWinUnlocksTheNextStore)
{
    auto bot = guest();
    earnTwelveStars(*bot);
    EXPECT_EQ(bufftime(*bot), 0);

    Json::Value end = fightBoss(*bot, 3);
    EXPECT_EQ(end["rights"].asInt(), 0);
    EXPECT_FALSE(end.isMember("newlevel"));
    // A lost fight starts 1800 seconds of rest; after 600 of them 1200 are left.
    EXPECT_EQ(bufftime(*bot), 1800);
    advanceSeconds(600);
    EXPECT_EQ(bufftime(*bot), 1200);

    Json::Value reply;
    ASSERT_TRUE(bot->request(9, object({ { "storeNo", 1 }, { "shelfNo", 37 } }), 10, reply));
    EXPECT_EQ(resultOf(reply), protocol::result::kShopManagerClosed) << "a resting shop manager cannot be fought";
    ASSERT_TRUE(bot->request(29, object({ { "shelfno", 37 } }), 30, reply));
    EXPECT_EQ(reply["giftmemory"].asInt(), 10);
    // Earlier messages are dropped so that the wealth message awaited below is not one from before
    // the payment.
    bot->seen().clear();
    ASSERT_TRUE(bot->request(21, object({ { "shelfno", 37 } }), 22, reply));
    ASSERT_EQ(resultOf(reply), 0);
    Json::Value wealth;
    ASSERT_TRUE(bot->await(119, wealth));
    // A guest begins with 50 moneys and ending the rest costs the 10 quoted above, which leaves
    // 40.
    EXPECT_EQ(wealth["moneys"].asInt(), 40);
    EXPECT_EQ(bufftime(*bot), 0);

    end = fightBoss(*bot, 1);
    EXPECT_EQ(end["rights"].asInt(), 1);
    EXPECT_EQ(end["newlevel"].asInt(), 1) << "store index 1 (the second store) opens";
    EXPECT_EQ(end["jetton_add"].asInt(), 200);
    Json::Value shelves;
    ASSERT_TRUE(bot->request(7, object({ { "storeNo", 2 } }), 8, shelves));
    EXPECT_EQ(resultOf(shelves), 0);
    EXPECT_EQ(shelves["shelfs"][1]["No"].asInt(), 7);
}

TEST_F(ShopManager, DirectPassCostsMoneysAndIsRefusedWhenShort)
{
    auto bot = guest();
    Json::Value reply;
    ASSERT_TRUE(bot->request(27, object({ { "shelfno", 37 } }), 28, reply));
    EXPECT_EQ(resultOf(reply), protocol::result::kShopManagerClosed) << "not before the stars are there";
    earnTwelveStars(*bot);
    // The purchase takes 30, so exactly 20 are left for the direct pass; that brings the balance
    // to 0, and the later offer to end the rest cannot be paid.
    ASSERT_TRUE(bot->request(107, object({ { "no", 51 }, { "num", 1 } }), 108, reply)); // moneys 50 → 20
    ASSERT_TRUE(bot->request(27, object({ { "shelfno", 37 } }), 28, reply));
    ASSERT_EQ(resultOf(reply), 0);
    EXPECT_EQ(reply["moneys"].asInt(), 0);
    EXPECT_EQ(reply["newlevel"].asInt(), 1);
    EXPECT_GT(bufftime(*bot), 0) << "a gift also sends the shop manager to rest";
    ASSERT_TRUE(bot->request(21, object({ { "shelfno", 37 } }), 22, reply));
    EXPECT_EQ(resultOf(reply), 8801);
    EXPECT_GT(bufftime(*bot), 0) << "an unpaid rest goes on";
}

TEST_F(ShopManager, OffersNameAShopManager)
{
    auto bot = guest();
    // Each of the three messages is tried with no shelf number, with an ordinary shelf and with
    // shelf 38. Replies carry the request's number plus one.
    for (int msgid : { 21, 27, 29 }) {
        for (const Json::Value& body : { Json::Value(Json::objectValue), object({ { "shelfno", 1 } }), object({ { "shelfno", 38 } }) }) {
            Json::Value reply;
            ASSERT_TRUE(bot->request(msgid, body, msgid + 1, reply));
            EXPECT_NE(resultOf(reply), 0) << msgid << " " << server::wire::write(body);
        }
    }
}

TEST_F(ShopManager, WalkingAwayFromTheQuestionStillRestsTheShopManager)
{
    auto bot = guest();
    earnTwelveStars(*bot);
    Json::Value joined, q;
    ASSERT_TRUE(bot->request(9, object({ { "storeNo", 1 }, { "shelfNo", 37 } }), 10, joined));
    EXPECT_EQ(bufftime(*bot), 0) << "joining alone is not a fight";
    ASSERT_TRUE(bot->request(11, Json::Value(Json::objectValue), 12, q));
    // Drawing the question starts the full rest, before any answer, so leaving the fight does not
    // give a fresh try.
    EXPECT_EQ(bufftime(*bot), 1800);
    ASSERT_TRUE(bot->request(9, object({ { "storeNo", 1 }, { "shelfNo", 37 } }), 10, joined));
    EXPECT_EQ(resultOf(joined), protocol::result::kShopManagerClosed);
}
