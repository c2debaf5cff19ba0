// The shop, purchases with their limits and balances, the backpack and quiz props.
#include "ServerFixture.h"

using namespace servertest;

// Plays the client side of the economy through a bot that sends numbered JSON messages and waits
// for a given reply number. The tests start from new guests with 1000 jetton and 50 moneys, then
// buy, claim or use articles and compare the result codes, balances and backpack. Steps within a
// test build on each other, because stock, balances and cooldowns carry over from one request to
// the next. Refusals are told apart by code: 8801 for too little money, 8802 for a limit, 1 for a
// wrong article and 3 for something not possible now.
class Economy : public ServerFixture {};

TEST_F(Economy, ShopListsFourPagesWithPriceTypesAndHoldings)
{
    auto bot = guest();
    Json::Value shop;
    ASSERT_TRUE(bot->request(105, Json::Value(Json::objectValue), 106, shop));
    const Json::Value expected = [] {
        Json::Value v;
        std::string error;
        (void)server::wire::parse(R"({"shop1":[[1,1,100,0],[2,1,200,0]],"shop2":[[60,3,6,0],[61,2,50,0],[63,3,6,0]],"shop3":[[51,2,30,0]],
                                "shop4":[[46,1,60,0],[47,1,60,0],[48,1,60,0],[49,1,60,0]]})",
            v, &error);
        return v;
    }();
    for (const char* page : { "shop1", "shop2", "shop3", "shop4" })
        EXPECT_EQ(shop[page], expected[page]) << page;
    // Only the shape is checked here; the four pages above are compared value by value.
    EXPECT_TRUE(shop["playerrole"].isArray());
}

TEST_F(Economy, PurchasesRespectLimitsAndBalancesAndChangeNothingWhenRefused)
{
    auto bot = guest();
    // jetton 1000, moneys 50 to start; card 1 costs 100 (limit 5), card 2 200, prop 47 60 (limit 3),
    // role 51 30 moneys, article 60 real money only.
    const struct { const char* name; int no; Json::Value num; int code; int total; int jetton; int moneys; } steps[] = {
        { "one card", 1, 2, 0, 2, 800, 50 },
        { "over the card's limit", 1, 4, 8802, 0, 800, 50 },
        { "up to the limit", 1, 3, 0, 5, 500, 50 },
        { "nothing beyond it", 1, 1, 8802, 0, 500, 50 },
        { "too dear", 2, 3, 8801, 0, 500, 50 },
        { "zero", 2, 0, 8802, 0, 500, 50 },
        { "negative", 2, -5, 8802, 0, 500, 50 },
        { "a hundred", 2, 100, 8802, 0, 500, 50 },
        { "quantity as text", 2, "2", 0, 2, 100, 50 },
        { "role with moneys", 51, 1, 0, 1, 100, 20 },
        { "role owned already", 51, 1, 8802, 0, 100, 20 },
        { "real-money item", 60, 1, 3, 0, 100, 20 },
        { "unknown article", 999, 1, 1, 0, 100, 20 },
        { "prop beyond the balance", 47, 2, 8801, 0, 100, 20 },
        { "prop", 47, 1, 0, 1, 40, 20 },
    };
    // The rows share one account, so their order matters: 1000 - 2*100 = 800, then 3*100 more
    // leaves 500, 2*200 leaves 100 and the prop leaves 40. The num column is a Json::Value so that
    // one row can send its quantity as text.
    for (const auto& s : steps) {
        Json::Value reply;
        ASSERT_TRUE(bot->request(107, object({ { "no", s.no }, { "num", s.num } }), 108, reply)) << s.name;
        ASSERT_EQ(resultOf(reply), s.code) << s.name;
        // Balances are compared for successful rows only. A refusal that took money would show at
        // the next success: five refusals precede "quantity as text", which must still land on 500
        // - 400 = 100.
        if (s.code != 0)
            continue;
        EXPECT_EQ(reply["no"].asInt(), s.no) << s.name;
        // The reply's num is the total now held, not the quantity bought: the second purchase of
        // card 1 asks for 3 and reports 5.
        EXPECT_EQ(reply["num"].asInt(), s.total) << s.name;
        EXPECT_EQ(reply["jetton"].asInt(), s.jetton) << s.name;
        EXPECT_EQ(reply["moneys"].asInt(), s.moneys) << s.name;
        Json::Value wealth;
        ASSERT_TRUE(bot->await(119, wealth)) << s.name;
        EXPECT_EQ(wealth["jetton"].asInt(), s.jetton) << s.name;
    }
    Json::Value pack;
    ASSERT_TRUE(bot->request(101, Json::Value(Json::objectValue), 102, pack));
    // The writer sorts keys and ends with a newline, so whole lists can be compared as text. Card
    // 1 holds 2 + 3 = 5.
    EXPECT_EQ(server::wire::write(pack["card"]), "[{\"no\":1,\"num\":5},{\"no\":2,\"num\":2}]\n");
    EXPECT_EQ(server::wire::write(pack["playerprop"]), "[{\"no\":47,\"num\":1}]\n");
    EXPECT_EQ(server::wire::write(pack["playerrole"]), "[{\"Number\":1,\"limit\":0,\"no\":51,\"num\":1}]\n");
}

TEST_F(Economy, NewcomerGiftsReachTheBackpack)
{
    auto bot = guest();
    Json::Value gifts;
    // Message 60 arrives unasked after the login and lists pairs of article number and count.
    ASSERT_TRUE(bot->await(60, gifts));
    EXPECT_EQ(server::wire::write(gifts["gifts"]), "[[1,1],[46,2],[47,2]]\n");
    Json::Value reply, pack;
    // Request 61 moves the gifts into the backpack. Without it they stay out, as the purchase test
    // shows: its backpack lists just the bought 47.
    ASSERT_TRUE(bot->request(61, Json::Value(Json::objectValue), 62, reply));
    ASSERT_TRUE(bot->request(101, Json::Value(Json::objectValue), 102, pack));
    EXPECT_EQ(server::wire::write(pack["card"]), "[{\"no\":1,\"num\":1}]\n");
    EXPECT_EQ(server::wire::write(pack["playerprop"]), "[{\"no\":46,\"num\":2},{\"no\":47,\"num\":2}]\n");
}

TEST_F(Economy, PropsWorkOncePerQuestionAndCoolDown)
{
    auto bot = guest();
    Json::Value reply, q;
    ASSERT_TRUE(bot->request(61, Json::Value(Json::objectValue), 62, reply)); // two of 46 and 47
    // A refused use must not consume a unit, since two later uses of 46 still have to succeed.
    ASSERT_TRUE(bot->request(23, object({ { "propNo", 46 } }), 24, reply));
    EXPECT_EQ(resultOf(reply), 3) << "no stage running";

    ASSERT_TRUE(bot->request(9, object({ { "storeNo", 1 }, { "shelfNo", 1 } }), 10, reply));
    // An empty request 11 fetches the first question; with submit it answers the current one and
    // brings the next.
    ASSERT_TRUE(bot->request(11, Json::Value(Json::objectValue), 12, q));
    ASSERT_TRUE(bot->request(23, object({ { "propNo", 46 } }), 24, reply));
    ASSERT_EQ(resultOf(reply), 0);
    EXPECT_EQ(reply["prop"].asInt(), 46);
    EXPECT_EQ(reply["class"].asString(), "D1");
    EXPECT_EQ(reply["arg2"].asInt(), 10);
    EXPECT_EQ(reply["cooling"].asInt(), 2);
    // Prop 47 is in stock and not cooling, so this refusal can come only from 46 having been used
    // on the same question.
    ASSERT_TRUE(bot->request(23, object({ { "propNo", 47 } }), 24, reply));
    EXPECT_EQ(resultOf(reply), 8802) << "one prop per question";

    // The added ten seconds count when judging: 15 + 10 + 3 seconds is still in time.
    advanceSeconds(28);
    ASSERT_TRUE(bot->request(11, object({ { "submit", 1 } }), 12, q));
    EXPECT_EQ(q["rights"].asInt(), 1);
    // Second question: a cooling of 2 counted from the first makes 46 usable again on the third.
    ASSERT_TRUE(bot->request(23, object({ { "propNo", 46 } }), 24, reply));
    EXPECT_EQ(resultOf(reply), 8802) << "46 cools down for the next question";
    // The refused 46 did not take up this question's single use, so 47 still works.
    ASSERT_TRUE(bot->request(23, object({ { "propNo", 47 } }), 24, reply));
    ASSERT_EQ(resultOf(reply), 0);
    EXPECT_EQ(reply["class"].asString(), "D2");
    EXPECT_GE(reply["arg1"].asInt(), 2) << "the hidden answer is never the right one";
    EXPECT_LE(reply["arg1"].asInt(), 4);
    ASSERT_TRUE(bot->request(11, object({ { "submit", 1 } }), 12, q));
    ASSERT_TRUE(bot->request(23, object({ { "propNo", 46 } }), 24, reply));
    EXPECT_EQ(resultOf(reply), 0) << "usable again two questions later";
    // Two answers lead from the third question to the fifth, past the cooldown of 46. The refusal
    // is therefore 3 for empty stock and not 8802.
    ASSERT_TRUE(bot->request(11, object({ { "submit", 1 } }), 12, q));
    ASSERT_TRUE(bot->request(11, object({ { "submit", 1 } }), 12, q));
    ASSERT_TRUE(bot->request(23, object({ { "propNo", 46 } }), 24, reply));
    EXPECT_EQ(resultOf(reply), 3) << "both units of 46 are used up";

    Json::Value pack;
    ASSERT_TRUE(bot->request(101, Json::Value(Json::objectValue), 102, pack));
    // A prop that is used up disappears from the list instead of staying with num 0. Of the two
    // 47, one was used and the refused attempt cost nothing.
    EXPECT_EQ(server::wire::write(pack["playerprop"]), "[{\"no\":47,\"num\":1}]\n");
}

TEST_F(Economy, MoneyItemsPayOutJettonInsteadOfAnItem)
{
    auto bot = guest();
    Json::Value reply;
    // Article 61 costs 50 moneys and pays 5000 jetton, so 1000 becomes 6000 and num stays 0
    // because nothing enters the backpack.
    ASSERT_TRUE(bot->request(107, object({ { "no", 61 }, { "num", 1 } }), 108, reply));
    ASSERT_EQ(resultOf(reply), 0);
    EXPECT_EQ(reply["num"].asInt(), 0);
    EXPECT_EQ(reply["jetton"].asInt(), 6000);
    EXPECT_EQ(reply["moneys"].asInt(), 0);
    ASSERT_TRUE(bot->request(107, object({ { "no", 61 }, { "num", 1 } }), 108, reply));
    EXPECT_EQ(resultOf(reply), 8801);
}

TEST_F(Economy, DoubleMoneyPropDoublesAPassedStage)
{
    auto bot = guest();
    Json::Value reply, q, end;
    ASSERT_TRUE(bot->request(107, object({ { "no", 48 }, { "num", 1 } }), 108, reply)); // jetton 1000 → 940
    ASSERT_TRUE(bot->request(107, object({ { "no", 49 }, { "num", 1 } }), 108, reply)); // → 880
    ASSERT_TRUE(bot->request(9, object({ { "storeNo", 1 }, { "shelfNo", 1 } }), 10, reply));
    ASSERT_TRUE(bot->request(11, Json::Value(Json::objectValue), 12, q));
    // Prop 49 is owned, so the 3 comes from its kind. The refusal leaves the question's one use
    // free for 48 below.
    ASSERT_TRUE(bot->request(23, object({ { "propNo", 49 } }), 24, reply));
    EXPECT_EQ(resultOf(reply), 3) << "duel props stay out of quiz stages";
    ASSERT_TRUE(bot->request(23, object({ { "propNo", 48 } }), 24, reply));
    ASSERT_EQ(resultOf(reply), 0);
    EXPECT_EQ(reply["class"].asString(), "D3");
    // Plain send and receive are used because the reply number varies: 12 brings another question,
    // 20 ends the stage. The loop gives up after 11 answers, and end then stays null and fails the
    // sums below.
    for (int i = 0; i < 11 && end.isNull(); ++i) {
        ASSERT_TRUE(bot->send(11, object({ { "submit", 1 } })));
        ASSERT_TRUE(bot->receive(q));
        if (q["msgid"].asInt() == 20)
            end = q;
    }
    // The stage pays 160 without the prop; doubled to 320 it lifts 880 to 1200.
    EXPECT_EQ(end["jetton_add"].asInt(), 2 * 160);
    EXPECT_EQ(end["jetton"].asInt(), 880 + 320);
}

TEST_F(Economy, PropRequestsThatAreNotProps)
{
    auto bot = guest();
    Json::Value reply;
    // No number, a card's number and an unknown number all give 1. No stage is running either, yet
    // the code is not the 3 that a held prop gets there, so the article is checked first.
    for (const Json::Value& body : { Json::Value(Json::objectValue), object({ { "propNo", 1 } }), object({ { "propNo", 12345 } }) }) {
        ASSERT_TRUE(bot->request(23, body, 24, reply));
        EXPECT_EQ(resultOf(reply), 1) << server::wire::write(body);
    }
}
