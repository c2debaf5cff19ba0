// Real-money orders end to end on loopback: request 121 makes an order at the catalogue's price,
// the payment provider's signed notification (POST to the order's "callbackurl") marks it paid,
// and the shop cards reach the player exactly once — through the development provider, a
// confirmation (123), or the next login after a restart. Every kind of bad notification is
// refused, recorded and changes nothing.
#include "ServerFixture.h"

#include "LoopbackHttpClient.h"
#include "PaymentNotification.h"
#include "PaymentOrders.h"
#include "PaymentSignature.h"

#include <sqlite3.h>

#include <sys/stat.h>

#include <thread>

using namespace servertest;

namespace {

// What a test checks of an HTTP answer. The result stays empty when the body is not a JSON object,
// while the status is still filled in.
struct Posted {
    int status = 0;
    std::string result;
};

} // namespace

class PaymentOrdersTest : public ServerFixture {
protected:
    // Reads the key from the file in the server's own folder, so that test and server sign with
    // the same one. Line ends at the end of the file are cut off because they would change the
    // signature.
    std::string secret() const
    {
        std::string text = testsupport::readFile(dir() + "/payment.secret");
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        return text;
    }

    // An empty signature leaves the header out altogether, which is how the unsigned case is made;
    // it does not send an empty header.
    Posted post(const std::string& path, const std::string& body, const std::string& signature = "")
    {
        server::LoopbackUrl url;
        EXPECT_TRUE(server::parseLoopbackUrl("http://127.0.0.1:" + std::to_string(httpPort()) + path, url));
        std::vector<std::pair<std::string, std::string>> headers;
        if (!signature.empty())
            headers.emplace_back("X-Shelvio-Signature", signature);
        const server::HttpResult r = server::postLoopback(url, headers, body, 5000);
        Posted p;
        p.status = r.status;
        Json::Value answer;
        if (server::wire::parse(r.body, answer) && answer.isObject())
            p.result = server::wire::readString(answer, "result");
        return p;
    }

    // A notification as a provider sends it, signed with the shared secret unless told otherwise.
    Posted notify(const std::string& oid, int amount, const std::string& notifyId, int64_t ageSeconds = 0)
    {
        server::payment::Notification n;
        n.oid = oid;
        n.amount = amount;
        n.notifyId = notifyId;
        // Uses the fixture's clock, which counts milliseconds, and not the real time. A positive
        // age dates the notification back and a negative one puts it in the future: -301 means 301
        // s ahead.
        n.timestampSeconds = m_now.load() / 1000 - ageSeconds;
        const std::string body = server::payment::notificationBody(n);
        // The signature covers the exact bytes of the body, so the same string must be signed and
        // sent; writing the JSON a second time could break the match.
        return post("/pay/notify", body, server::payment::sign(secret(), body));
    }

    // Pays through the development provider, which needs no signature from the caller. The amount
    // is the caller's choice, so a test can also offer a wrong one.
    Posted devPay(const std::string& oid, int amount)
    {
        Json::Value body(Json::objectValue);
        body["oid"] = oid;
        body["amount"] = amount;
        return post("/devpay/pay", server::wire::write(body));
    }

    // Goods 63 are sold for real money at a price of 6, the amount the tests below pay and expect
    // as credit.
    Json::Value order(server::BotClient& bot, int no = 63)
    {
        Json::Value reply;
        EXPECT_TRUE(bot.request(121, object({ { "no", no }, { "num", 1 } }), 122, reply));
        return reply;
    }

    // The tests read four results from this: 0 for a paid order, 41 for one not paid yet, 40 for
    // one this player does not have, and 1 for an "oid" of the wrong type.
    Json::Value confirm(server::BotClient& bot, const std::string& oid)
    {
        Json::Value reply;
        EXPECT_TRUE(bot.request(123, object({ { "oid", oid } }), 124, reply));
        return reply;
    }

    // Reads the recorded reasons, oldest first, over a read-only connection of its own while the
    // server runs. If the database cannot be opened or queried the list is empty, which fails the
    // comparison with the expected reasons.
    std::vector<std::string> refusals()
    {
        sqlite3* db = nullptr;
        std::vector<std::string> reasons;
        if (sqlite3_open_v2((dir() + "/players.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT reason FROM pay_refusals ORDER BY id", -1, &s, nullptr) == SQLITE_OK)
                while (sqlite3_step(s) == SQLITE_ROW)
                    reasons.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
            // Must come before the close, which sqlite3_close refuses while a statement is still
            // open.
            sqlite3_finalize(s);
        }
        sqlite3_close(db);
        return reasons;
    }
};

TEST_F(PaymentOrdersTest, AnOrderCarriesTheCataloguePriceAnUnguessableIdAndTheNotificationAddress)
{
    auto bot = guest();
    const Json::Value a = order(*bot);
    const Json::Value b = order(*bot);
    ASSERT_EQ(resultOf(a), 0);
    const std::string oid = a["oid"].asString();
    EXPECT_EQ(oid.size(), 32u);
    EXPECT_EQ(oid.find_first_not_of("0123456789abcdef"), std::string::npos) << oid;
    // Both orders are for the same goods and the same player, so the id cannot be derived from
    // those alone.
    EXPECT_NE(oid, b["oid"].asString());
    EXPECT_EQ(a["oidcoin"].asInt(), 6);
    EXPECT_EQ(a["callbackurl"].asString(), "http://127.0.0.1:" + std::to_string(httpPort()) + "/pay/notify");
    EXPECT_EQ(a["ui_id"].asString(), bot->loginReply()["userid"].asString());
    EXPECT_FALSE(a.isMember("access_token"));

    // The client cannot name its own price: an "oidcoin" or "price" it sends changes nothing.
    Json::Value cheeky;
    ASSERT_TRUE(bot->request(121, object({ { "no", 63 }, { "num", 1 }, { "oidcoin", 1 }, { "price", 1 } }), 122, cheeky));
    EXPECT_EQ(cheeky["oidcoin"].asInt(), 6);
}

TEST_F(PaymentOrdersTest, OrderRequestsForGoodsNotSoldForRealMoneyOrWithBadQuantitiesAreRefused)
{
    auto bot = guest();
    // Three kinds of refusal: 1 for a value of the wrong type, 42 for goods not sold for real
    // money, and 8802 for a whole quantity other than one. The 63.5 must not be cut down to 63,
    // which would be a valid order. In the last row the 0 is never sent, because sendNum is false.
    const struct { const char* name; Json::Value no; Json::Value num; bool sendNum; int code; } cases[] = {
        { "question card", 1, 1, true, 42 },
        { "money item bought with cards", 61, 1, true, 42 },
        { "unknown goods", 999, 1, true, 42 },
        { "goods number as words", "sixty-three", 1, true, 1 },
        { "goods number a fraction", 63.5, 1, true, 1 },
        { "quantity zero", 63, 0, true, 8802 },
        { "quantity negative", 63, -1, true, 8802 },
        { "quantity two", 63, 2, true, 8802 },
        { "quantity huge", 63, 2147483647, true, 8802 },
        { "quantity not a number", 63, "lots", true, 1 },
        { "no quantity means one", 63, 0, false, 0 },
    };
    for (const auto& c : cases) {
        Json::Value body = object({ { "no", c.no } });
        if (c.sendNum)
            body["num"] = c.num;
        Json::Value reply;
        ASSERT_TRUE(bot->request(121, body, 122, reply)) << c.name;
        EXPECT_EQ(resultOf(reply), c.code) << c.name;
        // An order id must appear exactly when the order was made, so a refusal cannot leave the
        // client with something to pay.
        EXPECT_EQ(reply.isMember("oid"), c.code == 0) << c.name;
    }
    Json::Value missing;
    ASSERT_TRUE(bot->request(121, Json::Value(Json::objectValue), 122, missing));
    EXPECT_EQ(resultOf(missing), 1);
    // Real-money goods stay refused through the in-game purchase.
    Json::Value buy;
    ASSERT_TRUE(bot->request(107, object({ { "no", 63 }, { "num", 1 } }), 108, buy));
    EXPECT_EQ(resultOf(buy), 3);
}

TEST_F(PaymentOrdersTest, TheDevelopmentProviderPaysAndTheCardsArriveOnceWhateverIsConfirmed)
{
    auto bot = guest();
    auto other = guest();
    const int before = bot->loginReply()["moneys"].asInt();
    const std::string oid = order(*bot)["oid"].asString();

    // Before the payment: not paid; another player's confirmation looks like an unknown order.
    EXPECT_EQ(resultOf(confirm(*bot, oid)), 41);
    // The same code as for an id that does not exist, so a player cannot find out whether somebody
    // else's order is real.
    EXPECT_EQ(resultOf(confirm(*other, oid)), 40);
    EXPECT_EQ(resultOf(confirm(*bot, "00000000000000000000000000000000")), 40);
    Json::Value badOid;
    ASSERT_TRUE(bot->request(123, object({ { "oid", 12 } }), 124, badOid));
    EXPECT_EQ(resultOf(badOid), 1);

    const Posted paid = devPay(oid, 6);
    EXPECT_EQ(paid.status, 200);
    EXPECT_EQ(paid.result, "paid");
    // The player is online: the cards come at once with the wealth push.
    Json::Value wealth;
    // Awaited before any further confirmation, so the credit seen here comes from the payment
    // itself and not from request 123.
    ASSERT_TRUE(bot->await(119, wealth));
    EXPECT_EQ(wealth["moneys"].asInt(), before + 6);

    // Confirming now, twice, says paid and credits nothing more; the other player still cannot.
    for (int i = 0; i < 2; ++i) {
        const Json::Value ok = confirm(*bot, oid);
        EXPECT_EQ(resultOf(ok), 0);
        EXPECT_EQ(ok["oid"].asString(), oid);
    }
    EXPECT_EQ(resultOf(confirm(*other, oid)), 40);
    // Paying the same order again is answered, and changes nothing.
    EXPECT_EQ(devPay(oid, 6).result, "already paid");

    bot->disconnect();
    auto again = std::make_unique<server::BotClient>();
    ASSERT_TRUE(again->connect(gamePort()));
    ASSERT_TRUE(again->login(bot->loginReply()["userid"].asString(), bot->loginReply()["password"].asString()));
    // The login reply shows the balance after two confirmations and a second payment; a repeated
    // credit from one of them would make it more than 6 higher.
    EXPECT_EQ(again->loginReply()["moneys"].asInt(), before + 6);
}

TEST_F(PaymentOrdersTest, EveryBadNotificationIsRefusedRecordedAndChangesNothing)
{
    auto bot = guest();
    const int before = bot->loginReply()["moneys"].asInt();
    const std::string oid = order(*bot)["oid"].asString();
    server::payment::Notification n;
    n.oid = oid;
    n.amount = 6;
    n.notifyId = "n-bad";
    n.timestampSeconds = m_now.load() / 1000;
    const std::string body = server::payment::notificationBody(n);
    // A valid signature, but for the first order's body. The case "signature of another body"
    // sends it with the second order's body to show that a signature counts only for the text it
    // was made for.
    const std::string good = server::payment::sign(secret(), body);

    ASSERT_EQ(notify(oid, 6, "n-first").status, 200); // a second order will be the target below
    const std::string open = order(*bot)["oid"].asString();
    Json::Value wealth;
    // Takes the push for the first order off the connection. Left unread, it would be what the
    // last await of this test finds, with the old balance.
    ASSERT_TRUE(bot->await(119, wealth));
    const int afterFirst = wealth["moneys"].asInt();
    EXPECT_EQ(afterFirst, before + 6);

    server::payment::Notification o = n;
    o.oid = open;
    const std::string openBody = server::payment::notificationBody(o);
    // The rows run in this order, and the recorded reasons are compared in the same order. Apart
    // from the signature cases, the notifications are signed correctly, so they get as far as the
    // check they are meant for. An age of 301 s either way is refused, while 299 s is accepted
    // further down. "replayed id" reuses the id spent on the first order. The provider answers 502
    // but passes on the reason its own notification was refused for.
    const struct { const char* name; std::function<Posted()> send; int status; const char* reason; } cases[] = {
        { "unsigned", [&] { return post("/pay/notify", openBody); }, 401, "unsigned" },
        { "wrongly signed", [&] { return post("/pay/notify", openBody, server::payment::sign("not the secret", openBody)); }, 401,
          "bad signature" },
        { "signature of another body", [&] { return post("/pay/notify", openBody, good); }, 401, "bad signature" },
        { "signed junk", [&] { return post("/pay/notify", "{}", server::payment::sign(secret(), "{}")); }, 400, "malformed" },
        { "stale", [&] { return notify(open, 6, "n-stale", 301); }, 400, "stale" },
        { "from the future", [&] { return notify(open, 6, "n-future", -301); }, 400, "stale" },
        { "replayed id", [&] { return notify(open, 6, "n-first"); }, 409, "replayed" },
        { "unknown order", [&] { return notify("ffffffffffffffffffffffffffffffff", 6, "n-unknown"); }, 404, "unknown order" },
        { "wrong amount", [&] { return notify(open, 1, "n-cheap"); }, 400, "wrong amount" },
        { "wrong amount through the provider", [&] { return devPay(open, 5); }, 502, "wrong amount" },
    };
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        const Posted p = c.send();
        EXPECT_EQ(p.status, c.status) << c.name;
        EXPECT_EQ(p.result, c.reason) << c.name;
        expected.push_back(c.reason);
    }
    // The whole list must match, so a refusal recorded twice, or the accepted first notification
    // recorded as one, would fail here.
    EXPECT_EQ(refusals(), expected);
    EXPECT_EQ(resultOf(confirm(*bot, open)), 41) << "a refused notification paid the order";
    // Within the window, a fresh id for the open order is taken.
    EXPECT_EQ(notify(open, 6, "n-second", 299).status, 200);
    EXPECT_EQ(resultOf(confirm(*bot, open)), 0);
    ASSERT_TRUE(bot->await(119, wealth));
    EXPECT_EQ(wealth["moneys"].asInt(), afterFirst + 6);
}

TEST_F(PaymentOrdersTest, TwoNotificationsForOneOrderAtOnceCreditItOnce)
{
    auto bot = guest();
    const int before = bot->loginReply()["moneys"].asInt();
    for (int round = 0; round < 5; ++round) {
        const std::string oid = order(*bot)["oid"].asString();
        Posted a, b;
        // The id carries the round number, because an id used before would be refused as replayed.
        // Each thread writes a Posted of its own, and both are read only after the joins.
        std::thread first([&] { a = notify(oid, 6, "n-a" + std::to_string(round)); });
        std::thread second([&] { b = devPay(oid, 6); });
        first.join();
        second.join();
        EXPECT_EQ(a.status, 200) << round;
        EXPECT_EQ(b.status, 200) << round;
        // The comparisons count as 0 or 1, so the sum is 1 only if exactly one of the two was told
        // it made the payment. Which one wins is left open.
        EXPECT_EQ((a.result == "paid") + (b.result == "paid"), 1) << a.result << " / " << b.result;
        EXPECT_EQ(resultOf(confirm(*bot, oid)), 0);
    }
    bot->disconnect();
    auto again = std::make_unique<server::BotClient>();
    ASSERT_TRUE(again->connect(gamePort()));
    ASSERT_TRUE(again->login(bot->loginReply()["userid"].asString(), bot->loginReply()["password"].asString()));
    // Five rounds of 6 make 30 more than at the start; one double credit would show as 36.
    EXPECT_EQ(again->loginReply()["moneys"].asInt(), before + 5 * 6);
}

TEST_F(PaymentOrdersTest, AnOrderPaidWhileThePlayerIsAwaySurvivesARestartAndIsCreditedOnce)
{
    auto bot = guest();
    const std::string userId = bot->loginReply()["userid"].asString();
    const std::string password = bot->loginReply()["password"].asString();
    const int before = bot->loginReply()["moneys"].asInt();
    const std::string paidOid = order(*bot)["oid"].asString();
    const std::string openOid = order(*bot)["oid"].asString();
    bot->disconnect();
    // Paid while the player is offline: stored as paid, credited later.
    ASSERT_EQ(notify(paidOid, 6, "n-away").status, 200);

    // The restart drops what the server held in memory, so the payment can reach the player only
    // from what was stored.
    stopServer();
    startServer();
    // The first login must bring the credit and the second must not repeat it, so both expect the
    // same balance.
    for (int login = 0; login < 2; ++login) {
        auto back = std::make_unique<server::BotClient>();
        ASSERT_TRUE(back->connect(gamePort()));
        ASSERT_TRUE(back->login(userId, password));
        EXPECT_EQ(back->loginReply()["moneys"].asInt(), before + 6) << "login " << login;
        EXPECT_EQ(resultOf(confirm(*back, paidOid)), 0);
        // 41 and not 40: the unpaid order is still known after the restart, and paying the other
        // one did not touch it.
        EXPECT_EQ(resultOf(confirm(*back, openOid)), 41);
    }
    struct stat st {};
    ASSERT_EQ(stat((dir() + "/payment.secret").c_str(), &st), 0);
    // The mask leaves only the permission bits. Only the owner may read or write the key, since
    // whoever can read it can sign a notification.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}
