// Whole duels over the wire with raw protocol clients against the in-process server, on the
// fixture's hand-moved clock: two players to the result with cards and props and the stored
// rewards, a player against the bot, a player who quits or disconnects, the gold stakes, bad input,
// the races of answers and disconnects, and a restart mid-duel.
#include "PvpFixture.h"

#include <functional>

namespace {

using namespace protocol;
using server::BotClient;
using servertest::object;
using servertest::resultOf;

// The hall of room 11 holds the fixture's cheapest stamp, 8; room 21's hall holds stamp 7.
constexpr int kRoom = 11;
// The SQL setups and the raw bodies below spell this number out as 8, so a change here must be
// made there too.
constexpr int kHallGood = 8;

// A player's side of a duel as the test drives it.
struct Seat {
    std::unique_ptr<BotClient> bot;
    // The answer (1 right, 2 to 4 wrong, 0 none) to a question the player may answer.
    std::function<int(const Json::Value& question)> answer = [](const Json::Value&) { return 1; };
    // A prop to use before answering (0 none) and a card to play in a card phase (0 none).
    std::function<int(const Json::Value& question)> prop = [](const Json::Value&) { return 0; };
    // Asked once for each card phase in which the choice is this seat's, so a lambda that counts
    // its calls counts those phases.
    std::function<int()> card = [] { return 0; };
    bool quiet = false; // reads but sends nothing (gone, or only watching)
    // Stays null until push 55 arrives. step and play take a non-null value as the sign that this
    // seat is finished.
    Json::Value end;
    std::vector<Json::Value> log;    // everything received
    std::vector<int> refusals;       // non-zero results of replies
    int questions = 0;
};

// Joins the protocol clients to the hand-moved clock. A test pairs two seats with pairUp, then
// either sends and awaits single messages itself or lets play drive both seats through step until
// their final pushes.
class DuelWire : public servertest::PvpFixture {
protected:
    void adjustPvp(server::ServerOptions& o) override
    {
        // The tests move the clock by exactly these values: 1000 ms after pairing for the first
        // question, 500 ms after both answers for the next one, 5000 ms for a card phase and 10000
        // ms for the disconnect grace. Changing one here means changing those steps too.
        o.duel.firstQuestionDelayMs = 1000;
        o.duel.pauseMs = 500;
        o.duel.questionSeconds = 15;
        o.duel.cardPhaseSeconds = 5;
        o.duel.disconnectGraceSeconds = 10;
        // The clock here stands still while the messages fly: a measured link delay would make every
        // answer look sent before its question. The delay's rules are the engine test's.
        o.duel.maxOneWayDelayMs = 0;
    }

    // A question of another type is open to both players. A "turns" question goes to both as well,
    // but only the copy of the player whose turn it is carries "replier"; an answer from the other
    // one is refused with kNotYourTurn.
    static bool mayAnswer(const Json::Value& q) { return q["type"] != "turns" || q.isMember("replier"); }

    // Handles one message of a seat; false when nothing came within a short wait.
    bool step(Seat& seat)
    {
        // A seat that has its result or has lost its connection counts as idle, so it cannot keep
        // play from moving the clock.
        if (!seat.end.isNull() || !seat.bot->connected())
            return false;
        seat.bot->setTimeoutMs(40);
        Json::Value m;
        // Messages already set aside in seen() go first, which keeps the order of arrival. In that
        // case receive is not called and m stays null, and the null check below tells the two
        // sources apart.
        const bool got = !seat.bot->seen().empty() || seat.bot->receive(m);
        if (!got)
            return false;
        if (m.isNull()) {
            m = seat.bot->seen().front();
            seat.bot->seen().pop_front();
        }
        seat.log.push_back(m);
        if (resultOf(m) != 0)
            seat.refusals.push_back(resultOf(m));
        const int msgid = m["msgid"].asInt();
        // Recorded before the quiet check, so a seat that sends nothing still reaches its end and
        // play can stop.
        if (msgid == CMD_PK1_PASS)
            seat.end = m;
        if (seat.quiet)
            return true;
        if (msgid == CMD_PK1_QUESTION && mayAnswer(m)) {
            ++seat.questions;
            // The prop has to go out before the answer: once the player has answered, the server
            // refuses a prop for that question with kPropSpent.
            if (const int prop = seat.prop(m)) {
                EXPECT_TRUE(seat.bot->send(CMD_PK1_USEPROP_REQ, object({ { "prop", prop } })));
            }
            if (const int answer = seat.answer(m)) {
                EXPECT_TRUE(seat.bot->send(CMD_PK1_SUBMIT, object({ { "submit", answer } })));
            }
        }
        // The push goes to both players, but "ready" is false only for the one who may play a card
        // now; the rival gets true and just waits.
        if (msgid == PK1_PROP_START && !m["ready"].asBool()) {
            if (const int card = seat.card()) {
                EXPECT_TRUE(seat.bot->send(CMD_PK1_USECARD_REQ, object({ { "card", card } })));
            }
        }
        return true;
    }

    // Runs the duel until both seats (or the one given) have push 55; the clock moves on half a
    // second whenever neither seat has anything to read.
    // A keep-alive makes the server's loop run at once, and with it the duels' timers on the clock
    // just moved (it would otherwise notice within its 250 ms wake-up).
    static void wake(Seat& a, Seat* b)
    {
        // One message is enough to run the server's loop, so this returns after the first seat
        // that is connected and still playing. The second seat may be null.
        for (Seat* seat : { &a, b })
            if (seat && seat->bot->connected() && seat->end.isNull()) {
                (void)seat->bot->sendRaw("0002{}");
                return;
            }
    }

    // `onIdle` hears how many rounds in a row brought nothing.
    void play(Seat& a, Seat* b, const std::function<void(int idleRounds)>& onIdle = {}, int maxRounds = 4000)
    {
        // Counts the rounds in a row without a message. It goes back to 0 as soon as either seat
        // reads something, so a high value means the server is waiting for the clock or for
        // something else.
        int idle = 0;
        for (int round = 0; round < maxRounds; ++round) {
            // With a null b the duel is over as soon as a has its push, which suits a rival that
            // is the bot or has left.
            if (!a.end.isNull() && (!b || !b->end.isNull()))
                return;
            bool any = step(a);
            // step(*b) stands on the left so that it runs in every round. The other way round, a
            // message for a would skip b, and b's answers would fall behind.
            if (b)
                any = step(*b) || any;
            idle = any ? 0 : idle + 1;
            if (!any) {
                // The callback runs before the clock moves, so it sees the store as it was during
                // the silence.
                if (onIdle)
                    onIdle(idle);
                // Half a second equals the pause between questions, so one idle round opens the
                // next question. A card phase of 5 s takes ten idle rounds and the disconnect
                // grace of 10 s takes twenty.
                m_now += 500;
                wake(a, b);
            }
        }
        // This failure does not stop the test, so the checks after play still run and may find end
        // null.
        ADD_FAILURE() << "the duel did not end";
    }

    // A guest with items, a loadout and stamps (SQL fragments), logged in again.
    std::unique_ptr<BotClient> player(const std::string& setup) { return preparedGuest(setup); }

    int64_t userNo(BotClient& bot) { return bot.loginReply()["userno"].asInt64(); }
    // Runs a query about one player: each ":u" becomes that player's account number, so for
    // account 12 "userno = :u" reads "userno = 12". The number comes from the stored login reply,
    // so this also works after the bot has disconnected.
    int64_t number(const std::string& query, BotClient& bot)
    {
        std::string q = query;
        // The search goes on from the place just replaced. The inserted digits cannot contain
        // ":u", so the loop ends.
        for (size_t at = q.find(":u"); at != std::string::npos; at = q.find(":u", at))
            q.replace(at, 2, std::to_string(userNo(bot)));
        return sqlNumber(q);
    }

    // Both join the room and are paired in one round.
    void pairUp(Seat& a, Seat& b)
    {
        // The sync between the two joins makes sure the server has handled a's join before b's.
        // The clock does not move here, so the first question stays closed until the test or play
        // advances it.
        join(*a.bot, kRoom);
        sync(*a.bot);
        join(*b.bot, kRoom);
        Json::Value pair;
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(a.bot->await(CMD_PK1_PAIR, pair)) << a.bot->lastError();
        ASSERT_TRUE(b.bot->await(CMD_PK1_PAIR, pair)) << b.bot->lastError();
    }

    // Looks only at what step has logged; messages that a test took with await are not counted.
    static int count(const Seat& seat, int msgid)
    {
        int n = 0;
        for (const Json::Value& m : seat.log)
            n += m["msgid"].asInt() == msgid;
        return n;
    }
};

// A answers everything right and B everything wrong, so the winner is certain and every reward can
// be checked three ways: in the pushes, in the stored rows and in the live session.
TEST_F(DuelWire, TwoPlayersDuelToTheResultAndTheStoreHoldsExactlyIt)
{
    Seat a;
    a.bot = player("INSERT INTO items VALUES(:u, 1, 2); INSERT INTO items VALUES(:u, 47, 1); INSERT INTO items VALUES(:u, 48, 3);"
                   "INSERT INTO items VALUES(:u, 51, 1); INSERT INTO loadouts VALUES(:u, 1, 0, 0, 47, 48, 51);");
    Seat b;
    b.bot = player("INSERT INTO stamps VALUES(:u, 8, 0, 2); INSERT INTO items VALUES(:u, 49, 1); INSERT INTO loadouts VALUES(:u, 0, 0, 0, 49, 0, 0);");
    // Both balances are read before the duel, because the checks at the end compare against them.
    const int64_t moneyA = number("SELECT jetton FROM accounts WHERE userno = :u", *a.bot);
    const int64_t moneyB = number("SELECT jetton FROM accounts WHERE userno = :u", *b.bot);
    int propTurn = 0;
    // Counts the questions A may answer: prop 48 on the first, 47 on the second and none after
    // that. Both are in the loadout, and using two different props keeps one's cooling from
    // refusing the other.
    a.prop = [&](const Json::Value&) { return ++propTurn == 1 ? 48 : propTurn == 2 ? 47 : 0; };
    int phases = 0;
    a.card = [&] { return ++phases == 1 ? 1 : 0; }; // the card cools through the next phase
    b.answer = [](const Json::Value&) { return 2; };
    // B uses its single 49 on question 1. Returning it again later would be refused and would show
    // up in b.refusals.
    b.prop = [](const Json::Value& q) { return q["index"].asInt() == 1 ? 49 : 0; };
    pairUp(a, b);
    play(a, &b);

    ASSERT_FALSE(a.end.isNull());
    EXPECT_TRUE(a.refusals.empty()) << a.refusals.size();
    EXPECT_TRUE(b.refusals.empty()) << b.refusals.size();
    EXPECT_GE(a.end["score"].asInt(), 100) << "ten goals at least";
    EXPECT_EQ(a.end["addScore"], a.end["score"]);
    EXPECT_EQ(b.end["addScore"], 0);
    EXPECT_FALSE(a.end.isMember("lost"));
    EXPECT_FALSE(a.end.isMember("gold")) << "no gold at stake: the wheel";
    EXPECT_EQ(a.end["yh"][0], kHallGood);
    EXPECT_EQ(b.end["lost"][0], kHallGood) << "the loser gives up the hall's good held";
    EXPECT_FALSE(b.end.isMember("yh"));
    EXPECT_EQ(b.end["gdsno"][0], kHallGood);
    EXPECT_FALSE(a.end.isMember("direct"));
    // The totals are the silver stamps held after the duel: A goes from 0 to 1 and B from 2 to 1.
    EXPECT_EQ(a.end["yh1total"], 1);
    EXPECT_EQ(b.end["yh1total"], 1);
    EXPECT_EQ(count(a, CMD_PK1_USECARD), 1) << "the card phase saw a card";
    EXPECT_EQ(count(b, CMD_PK1_USECARD), 1) << "the rival hears of it";
    // B hears of its own props as well as the rival's: A's 48 and 47 and its own 49 make three.
    EXPECT_EQ(count(b, CMD_PK1_USEPROP), 3) << "two props of A's, one of B's";
    EXPECT_GE(count(b, CMD_PK1_SUBMITED), 1) << "B watched A's turns";
    EXPECT_GE(count(a, CMD_PK1_USEPROLE_REPLY), 1) << "the scholar's streak";

    // The store holds exactly what the pushes said.
    EXPECT_EQ(number("SELECT jetton FROM accounts WHERE userno = :u", *a.bot), moneyA + 100);
    EXPECT_EQ(number("SELECT jetton FROM accounts WHERE userno = :u", *b.bot), moneyB);
    EXPECT_EQ(number("SELECT silver FROM stamps WHERE userno = :u AND stampno = 8", *a.bot), 1);
    EXPECT_EQ(number("SELECT silver FROM stamps WHERE userno = :u AND stampno = 8", *b.bot), 1);
    EXPECT_EQ(number("SELECT wins FROM duel_records WHERE userno = :u", *a.bot), 1);
    EXPECT_EQ(number("SELECT losses FROM duel_records WHERE userno = :u", *b.bot), 1);
    // A duel adds one row here for both players together, while duel_records keeps a row for each
    // player.
    EXPECT_EQ(sqlNumber("SELECT COUNT(*) FROM duel_results"), 1);
    EXPECT_EQ(sqlNumber("SELECT given FROM hall_days WHERE hallno = 1"), 1);
    // Using up the last piece removes the row. A began with one 47 and one 51, so the single row
    // left is the role 51, which is not consumed by playing.
    EXPECT_EQ(number("SELECT COUNT(*) FROM items WHERE userno = :u AND artno IN (47, 51)", *a.bot), 1) << "the scissors are spent";
    EXPECT_EQ(number("SELECT num FROM items WHERE userno = :u AND artno = 1", *a.bot), 1) << "one card played";
    // Three were held and one was used. B's only 49 leaves no row at all.
    EXPECT_EQ(number("SELECT num FROM items WHERE userno = :u AND artno = 48", *a.bot), 2);
    EXPECT_EQ(number("SELECT COUNT(*) FROM items WHERE userno = :u AND artno = 49", *b.bot), 0);

    // After the duel: the stamp's details (the session's state was updated too) and the halls.
    Json::Value info;
    // The reply must agree with the store: yh1 is 1, the silver stamp A has just won.
    ASSERT_TRUE(a.bot->request(CMD_PRIZEINFO, object({ { "No", kHallGood } }), CMD_PRIZEINFO_REPLY, info)) << a.bot->lastError();
    EXPECT_EQ(resultOf(info), 0);
    EXPECT_EQ(info["yh1"], 1);
    EXPECT_EQ(info["hallno"], 1);
    Json::Value halls;
    ASSERT_TRUE(b.bot->request(CMD_PK1_HALL, Json::Value(Json::objectValue), CMD_PK1_HALL_REPLY, halls));
    EXPECT_EQ(resultOf(halls), 0);
    Json::Value late;
    ASSERT_TRUE(b.bot->request(CMD_PK1_SUBMIT, object({ { "submit", 1 } }), CMD_PK1_SUBMIT, late));
    EXPECT_EQ(resultOf(late), result::kNoDuel) << "a message for a duel that ended";
}

TEST_F(DuelWire, ALonePlayerDuelsTheBot)
{
    // botWait is set while the server is down, so that the restarted server takes it up.
    stopServer();
    botWait = 2;
    startServer();
    Seat a;
    a.bot = guest();
    join(*a.bot, kRoom);
    // The join has to be handled before the clock moves; otherwise the wait for a bot would start
    // from the later time and the 2000 ms would not use it up.
    sync(*a.bot);
    m_now += 2000;
    Json::Value pair;
    ASSERT_TRUE(a.bot->await(CMD_PK1_PAIR, pair)) << a.bot->lastError();
    play(a, nullptr);
    ASSERT_FALSE(a.end.isNull());
    EXPECT_EQ(a.end["result"], 0);
    // The bot's answers are not under the test's control, so either side may win. Only the loser's
    // push has "lost", and the stored wins must agree with it; a lost duel still leaves a row with
    // 0 wins.
    const bool won = !a.end.isMember("lost");
    EXPECT_EQ(number("SELECT wins FROM duel_records WHERE userno = :u", *a.bot), won ? 1 : 0);
    EXPECT_EQ(sqlNumber("SELECT COUNT(*) FROM duel_records"), 1) << "the bot has no row";
    EXPECT_EQ(sqlNumber("SELECT COUNT(*) FROM duel_results"), 1);
    // Questions 1 to 3 are open to both players and the turns start with number 4, so this shows
    // that the duel got past the opening.
    EXPECT_GE(count(a, CMD_PK1_QUESTION), 4);
}

TEST_F(DuelWire, APlayerWhoQuitsLeavesTheRivalAWin)
{
    struct Case {
        const char* what;
        bool disconnect; // else back to the lobby (301)
    };
    // Both cases run on the same server and store with new guests, so the checks look at each
    // player's own rows instead of the totals.
    for (const Case& c : { Case { "the connection closes", true }, Case { "the player enters the lobby", false } }) {
        SCOPED_TRACE(c.what);
        Seat a;
        a.bot = guest();
        Seat b;
        b.bot = guest();
        pairUp(a, b);
        // The first question must be out before B leaves, because a duel left earlier pays and
        // records nothing.
        m_now += 1000;
        Json::Value first;
        ASSERT_TRUE(b.bot->await(CMD_PK1_QUESTION, first)) << b.bot->lastError();
        if (c.disconnect) {
            // A closed connection does not end the duel at once. The idle rounds of play below
            // carry the clock past the 10 s grace, whereas entering the lobby ends it without any
            // wait.
            b.bot->disconnect();
        } else {
            Json::Value halls;
            ASSERT_TRUE(b.bot->request(CMD_PK1_HALL, Json::Value(Json::objectValue), CMD_PK1_HALL_REPLY, halls));
            Json::Value end;
            ASSERT_TRUE(b.bot->await(CMD_PK1_PASS, end));
            // B holds no stamps, so there is nothing to take and the entry is 0.
            EXPECT_EQ(end["lost"][0], 0) << "the loser's push";
        }
        play(a, nullptr);
        ASSERT_FALSE(a.end.isNull());
        EXPECT_EQ(a.end["direct"], 1);
        EXPECT_EQ(number("SELECT wins FROM duel_records WHERE userno = :u", *a.bot), 1);
        EXPECT_EQ(number("SELECT losses FROM duel_records WHERE userno = :u", *b.bot), 1);
    }
}

TEST_F(DuelWire, ADuelLeftBeforeItsFirstQuestionPaysAndRecordsNothing)
{
    Seat a;
    a.bot = guest();
    Seat b;
    b.bot = player("INSERT INTO stamps VALUES(:u, 8, 0, 1);");
    const int64_t moneyA = number("SELECT jetton FROM accounts WHERE userno = :u", *a.bot);
    pairUp(a, b);
    // The clock has not moved since the pairing, so the 1000 ms before the first question are
    // still running.
    ASSERT_TRUE(b.bot->send(CMD_PK1_HALL)); // back in the lobby before the first question
    // B's total of 1 and the 0 in "lost" show that it keeps its stamp even though it left. The
    // bodies are compared byte for byte, with the keys in alphabetical order and a newline at the
    // end.
    EXPECT_EQ(awaitRaw(*b.bot, CMD_PK1_PASS), "{\"addScore\":0,\"gdsno\":[8],\"gold\":[],\"lost\":[0],\"msgid\":55,\"result\":0,"
                                               "\"score\":0,\"yh1total\":1,\"yh2total\":0}\n");
    EXPECT_EQ(awaitRaw(*a.bot, CMD_PK1_PASS), "{\"addScore\":0,\"direct\":1,\"gdsno\":[8],\"gold\":[],\"msgid\":55,\"result\":0,"
                                               "\"score\":0,\"yh\":[],\"yh1total\":0,\"yh2total\":0}\n");
    EXPECT_EQ(number("SELECT jetton FROM accounts WHERE userno = :u", *a.bot), moneyA);
    EXPECT_EQ(number("SELECT silver FROM stamps WHERE userno = :u AND stampno = 8", *b.bot), 1);
    EXPECT_EQ(sqlNumber("SELECT COUNT(*) FROM duel_records"), 0);
    EXPECT_EQ(sqlNumber("SELECT COUNT(*) FROM duel_results"), 0);
    EXPECT_EQ(sqlNumber("SELECT COUNT(*) FROM hall_days"), 0);
}

TEST_F(DuelWire, TheLosersGoldStampGoesToTheWinnerWithoutTheWheel)
{
    Seat a;
    a.bot = guest();
    Seat b;
    // The last two values are gold and silver, so B holds one gold stamp 7 and no silver. Stamp 7
    // is not the good of this room's hall, yet it is at stake all the same.
    b.bot = player("INSERT INTO stamps VALUES(:u, 7, 1, 0);");
    b.answer = [](const Json::Value&) { return 3; };
    pairUp(a, b);
    play(a, &b);
    EXPECT_EQ(a.end["gold"][0], 7);
    // The list is there but empty, since the gold stamp takes the place of the hall's good. In the
    // first test it is the other way round: "yh" is filled and "gold" is absent.
    EXPECT_EQ(a.end["yh"].size(), 0u);
    EXPECT_EQ(b.end["gold"][0], 7);
    EXPECT_EQ(b.end["lost"][0], 7);
    // yh2total counts gold stamps, as yh1total counts silver ones.
    EXPECT_EQ(a.end["yh2total"], 1);
    EXPECT_EQ(number("SELECT gold FROM stamps WHERE userno = :u AND stampno = 7", *a.bot), 1);
    EXPECT_EQ(number("SELECT gold FROM stamps WHERE userno = :u AND stampno = 7", *b.bot), 0);
    EXPECT_EQ(sqlNumber("SELECT COUNT(*) FROM hall_days"), 0) << "no hall good was given";
}

TEST_F(DuelWire, BadInputIsRefusedWithACodeAndNothingChanges)
{
    Seat a;
    a.bot = player("INSERT INTO items VALUES(:u, 47, 1); INSERT INTO items VALUES(:u, 1, 1); INSERT INTO loadouts VALUES(:u, 1, 0, 0, 47, 0, 0);");
    Seat b;
    b.bot = guest();
    // Sends one request and returns the result code of its reply. replyNumber gives the message
    // number to wait for, so the same lambda serves answers, cards, props and joins.
    const auto ask = [&](int msgid, Json::Value body) {
        Json::Value reply;
        EXPECT_TRUE(a.bot->request(msgid, std::move(body), server::GameSession::replyNumber(msgid), reply)) << a.bot->lastError();
        return resultOf(reply);
    };
    EXPECT_EQ(ask(CMD_PK1_SUBMIT, object({ { "submit", 1 } })), result::kNoDuel) << "no duel yet";
    pairUp(a, b);
    EXPECT_EQ(ask(CMD_PK1_SUBMIT, object({ { "submit", 1 } })), result::kNoQuestionOpen) << "before the first question";
    m_now += 1000;
    Json::Value q;
    ASSERT_TRUE(a.bot->await(CMD_PK1_QUESTION, q));
    struct Case {
        int msgid;
        Json::Value body;
        int code;
    };
    // All cases run one after another against the same open question, so none of them may change
    // the duel. They also show the order of the checks: a card that is not equipped gives
    // kNotEquipped even outside the card phase, while the equipped card 1 gets as far as
    // kNotCardPhase.
    const Case cases[] = {
        { CMD_PK1_SUBMIT, object({ { "submit", "one" } }), result::kBadRequest },
        { CMD_PK1_SUBMIT, object({ { "submit", 9 } }), result::kBadRequest },
        { CMD_PK1_SUBMIT, object({ { "submit", Json::Value(Json::objectValue) } }), result::kBadRequest },
        { CMD_PK1_USECARD_REQ, object({ { "card", 1 } }), result::kNotCardPhase },
        { CMD_PK1_USECARD_REQ, object({ { "card", "x" } }), result::kBadRequest },
        { CMD_PK1_USECARD_REQ, object({ { "card", 2 } }), result::kNotEquipped },
        { CMD_PK1_USEPROP_REQ, object({ { "prop", 48 } }), result::kNotEquipped },
        { CMD_PK1_USEPROP_REQ, object({ { "prop", 12345 } }), result::kNotEquipped },
        { CMD_PK1_USEPROP_REQ, Json::Value(Json::objectValue), result::kBadRequest },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ask(c.msgid, c.body), c.code) << c.msgid << " " << server::wire::write(c.body);
    EXPECT_EQ(number("SELECT num FROM items WHERE userno = :u AND artno = 47", *a.bot), 1) << "nothing spent";
    EXPECT_EQ(number("SELECT num FROM items WHERE userno = :u AND artno = 1", *a.bot), 1);
    Json::Value prop;
    ASSERT_TRUE(a.bot->send(CMD_PK1_USEPROP_REQ, object({ { "prop", 47 } })));
    ASSERT_TRUE(a.bot->await(CMD_PK1_USEPROP, prop));
    EXPECT_EQ(resultOf(prop), 0);
    // By now the only 47 is gone as well, but the limit of one prop for each question is checked
    // first. The answer kNoneHeld comes later, on a new question.
    EXPECT_EQ(ask(CMD_PK1_USEPROP_REQ, object({ { "prop", 47 } })), result::kPropSpent) << "one prop per question";
    ASSERT_TRUE(a.bot->send(CMD_PK1_SUBMIT, object({ { "submit", 1 } })));
    // The sync makes sure the first answer has been handled before the second one is sent.
    sync(*a.bot);
    EXPECT_EQ(ask(CMD_PK1_SUBMIT, object({ { "submit", 1 } })), result::kAlreadyAnswered);
    EXPECT_EQ(ask(CMD_PK1_USEPROP_REQ, object({ { "prop", 47 } })), result::kPropSpent) << "a prop after the answer";
    // Through the other "must" questions to A's turn, where the cooling is over but no scissors are left.
    for (int question = 2; question <= 3; ++question) {
        // A is one answer ahead here: it has answered question 1, so B answers 1, the pause
        // passes, and A gets and answers 2. The second round does the same for 3, and B's last
        // answer after the loop completes question 3.
        ASSERT_TRUE(b.bot->send(CMD_PK1_SUBMIT, object({ { "submit", 2 } })));
        sync(*b.bot);
        m_now += 500;
        ASSERT_TRUE(a.bot->await(CMD_PK1_QUESTION, q));
        ASSERT_EQ(q["index"], question);
        ASSERT_TRUE(a.bot->send(CMD_PK1_SUBMIT, object({ { "submit", 2 } })));
        sync(*a.bot);
    }
    ASSERT_TRUE(b.bot->send(CMD_PK1_SUBMIT, object({ { "submit", 2 } })));
    sync(*b.bot);
    m_now += 500;
    Json::Value phase;
    ASSERT_TRUE(a.bot->await(PK1_PROP_START, phase));
    EXPECT_EQ(ask(CMD_PK1_USEPROP_REQ, object({ { "prop", 47 } })), result::kNoQuestionOpen) << "a prop in the card phase";
    EXPECT_EQ(ask(CMD_PK1_USECARD_REQ, object({ { "card", 2 } })), result::kNotEquipped);
    // No card was accepted, so the phase has to run its full 5 s before the turn question comes.
    m_now += 5000;
    ASSERT_TRUE(a.bot->await(CMD_PK1_QUESTION, q));
    ASSERT_TRUE(q.isMember("replier"));
    EXPECT_EQ(ask(CMD_PK1_USEPROP_REQ, object({ { "prop", 47 } })), result::kNoneHeld) << "the only one is spent";
    Json::Value outOfTurn;
    ASSERT_TRUE(b.bot->request(CMD_PK1_SUBMIT, object({ { "submit", 1 } }), CMD_PK1_SUBMIT, outOfTurn));
    EXPECT_EQ(resultOf(outOfTurn), result::kNotYourTurn);
    Json::Value join;
    // The request names the same room, so the refusal comes from the running duel and not from a
    // bad room number.
    ASSERT_TRUE(a.bot->request(CMD_PK1_JOIN, object({ { "rno", kRoom } }), CMD_PK1_JOIN_REPLY, join));
    EXPECT_EQ(resultOf(join), result::kAlreadyPaired) << "no joining during a duel";
    EXPECT_EQ(sqlNumber("SELECT COUNT(*) FROM duel_results"), 0);
}

TEST_F(DuelWire, SameMillisecondAnswersAndADisconnectWhileTheOtherAnswers)
{
    Seat a;
    a.bot = guest();
    Seat b;
    b.bot = guest();
    pairUp(a, b);
    m_now += 1000; // the clock stands still from here until both answers are in: the same millisecond
    Json::Value qa;
    Json::Value qb;
    ASSERT_TRUE(a.bot->await(CMD_PK1_QUESTION, qa));
    ASSERT_TRUE(b.bot->await(CMD_PK1_QUESTION, qb));
    ASSERT_TRUE(a.bot->send(CMD_PK1_SUBMIT, object({ { "submit", 1 } })));
    ASSERT_TRUE(b.bot->send(CMD_PK1_SUBMIT, object({ { "submit", 1 } })));
    // Both answers must be in before the clock moves, or they would not share a millisecond.
    sync(*a.bot);
    sync(*b.bot);
    m_now += 500;
    ASSERT_TRUE(a.bot->await(CMD_PK1_QUESTION, qa));
    ASSERT_TRUE(b.bot->await(CMD_PK1_QUESTION, qb));
    // Neither answer shuts out the other: each player's own goal count is 1.
    EXPECT_EQ(qa["goal"], 1) << "both right in the same millisecond: both score";
    EXPECT_EQ(qb["goal"], 1);
    // Now B's connection closes while A's answer is on its way.
    ASSERT_TRUE(a.bot->send(CMD_PK1_SUBMIT, object({ { "submit", 1 } })));
    b.bot->disconnect();
    play(a, nullptr);
    EXPECT_EQ(a.end["direct"], 1);
    // A goal is worth 10 points, so 20 means that the answer sent just before B's connection
    // closed was counted on top of the first goal.
    EXPECT_GE(a.end["score"].asInt(), 20);
    EXPECT_EQ(sqlNumber("SELECT COUNT(*) FROM duel_results"), 1);
    EXPECT_EQ(number("SELECT losses FROM duel_records WHERE userno = :u", *b.bot), 1);
}

TEST_F(DuelWire, ARestartMidDuelPaysNothingAndRecordsNothing)
{
    Seat a;
    // Two pieces are held, so that after one is used a row with 1 remains to be checked.
    a.bot = player("INSERT INTO items VALUES(:u, 47, 2); INSERT INTO loadouts VALUES(:u, 0, 0, 0, 47, 0, 0);");
    Seat b;
    b.bot = guest();
    const int64_t moneyA = number("SELECT jetton FROM accounts WHERE userno = :u", *a.bot);
    pairUp(a, b);
    m_now += 1000;
    Json::Value q;
    ASSERT_TRUE(a.bot->await(CMD_PK1_QUESTION, q));
    Json::Value prop;
    ASSERT_TRUE(a.bot->send(CMD_PK1_USEPROP_REQ, object({ { "prop", 47 } })));
    ASSERT_TRUE(a.bot->await(CMD_PK1_USEPROP, prop));
    ASSERT_TRUE(a.bot->send(CMD_PK1_SUBMIT, object({ { "submit", 1 } })));
    sync(*a.bot);
    // The login names and the account number are taken from the old connections, which do not
    // outlive the server.
    const std::string idA = a.bot->loginReply()["userid"].asString();
    const std::string idB = b.bot->loginReply()["userid"].asString();
    const int64_t userA = userNo(*a.bot);
    stopServer();
    m_now += 60000; // whatever grace there was has run out while the server was down
    startServer();
    EXPECT_EQ(sqlNumber("SELECT COUNT(*) FROM duel_results"), 0);
    EXPECT_EQ(sqlNumber("SELECT COUNT(*) FROM duel_records"), 0);
    EXPECT_EQ(sqlNumber("SELECT jetton FROM accounts WHERE userno = " + std::to_string(userA)), moneyA);
    // A prop is stored as spent at the moment it is used, not with the duel's result, so 2 becomes
    // 1 although the duel itself left no trace.
    EXPECT_EQ(sqlNumber("SELECT num FROM items WHERE artno = 47 AND userno = " + std::to_string(userA)), 1) << "the played prop stays spent";
    // Both log in again to a free lobby and can duel anew.
    Seat again;
    again.bot = connected();
    // The two passwords come from different places: A was made by player and its password is in
    // the fixture's map, while B is a plain guest whose password came with its login reply.
    ASSERT_TRUE(again.bot->login(idA, passwords[idA])) << again.bot->lastError();
    Seat other;
    other.bot = connected();
    ASSERT_TRUE(other.bot->login(idB, b.bot->loginReply()["password"].asString())) << other.bot->lastError();
    pairUp(again, other);
    play(again, &other);
    // Exactly one row: the new duel is recorded and the interrupted one has not come back after
    // the restart.
    EXPECT_EQ(sqlNumber("SELECT COUNT(*) FROM duel_results"), 1);
}

TEST_F(DuelWire, BodiesAreWrittenExactly)
{
    Seat a;
    a.bot = player("INSERT INTO items VALUES(:u, 49, 1); INSERT INTO items VALUES(:u, 2, 1); INSERT INTO loadouts VALUES(:u, 2, 0, 0, 49, 0, 0);");
    Seat b;
    b.bot = guest();
    pairUp(a, b);
    m_now += 1000;
    const std::string first = awaitRaw(*a.bot, CMD_PK1_QUESTION);
    Json::Value q;
    ASSERT_TRUE(server::wire::parse(first, q)) << first;
    // Which question is drawn is not fixed, so the catalog and query values are copied from the
    // message itself and everything else is spelled out. The middle part goes between them because
    // the keys are in alphabetical order.
    const auto question = [&](const Json::Value& m, const std::string& middle) {
        return "{\"catalog\":\"" + m["catalog"].asString() + "\"," + middle + ",\"query\":" + std::to_string(m["query"].asInt()) + ",";
    };
    EXPECT_EQ(first, question(q, "\"goal\":0,\"index\":1,\"msgid\":35,\"opponent\":{\"goal\":0}")
            + "\"result\":0,\"rights\":0,\"times\":15,\"type\":\"must\"}\n");
    ASSERT_TRUE(a.bot->send(CMD_PK1_USEPROP_REQ, object({ { "prop", 49 } })));
    EXPECT_EQ(awaitRaw(*a.bot, CMD_PK1_USEPROP),
        "{\"arg1\":1,\"arg2\":0,\"class\":\"D4\",\"cooling\":2,\"msgid\":38,\"prop\":49,\"result\":0,\"useself\":true}\n");
    // Both players get the same body except for "useself", which tells whose prop it was.
    EXPECT_EQ(awaitRaw(*b.bot, CMD_PK1_USEPROP),
        "{\"arg1\":1,\"arg2\":0,\"class\":\"D4\",\"cooling\":2,\"msgid\":38,\"prop\":49,\"result\":0,\"useself\":false}\n");
    // A scores on all three questions and B on none, which gives the 3 and 0 in the bodies below.
    for (int index = 1; index <= 3; ++index) {
        ASSERT_TRUE(a.bot->send(CMD_PK1_SUBMIT, object({ { "submit", 1 } })));
        ASSERT_TRUE(b.bot->send(CMD_PK1_SUBMIT, object({ { "submit", 2 } })));
        sync(*a.bot);
        sync(*b.bot);
        m_now += 500;
        // After the third answer a card phase follows instead of a question, so there is no
        // question to wait for.
        if (index < 3) {
            ASSERT_TRUE(a.bot->await(CMD_PK1_QUESTION, q));
        }
    }
    EXPECT_EQ(awaitRaw(*a.bot, PK1_PROP_START), "{\"goal\":3,\"msgid\":56,\"opponent\":{\"goal\":0},\"ready\":false,\"result\":0,\"times\":5}\n");
    EXPECT_EQ(awaitRaw(*b.bot, PK1_PROP_START), "{\"goal\":0,\"msgid\":56,\"opponent\":{\"goal\":3},\"ready\":true,\"result\":0,\"times\":5}\n");
    ASSERT_TRUE(a.bot->send(CMD_PK1_USECARD_REQ, object({ { "card", 2 } })));
    EXPECT_EQ(awaitRaw(*a.bot, CMD_PK1_USECARD), "{\"card\":2,\"cooling\":1,\"msgid\":42,\"result\":0,\"useself\":true}\n");
    EXPECT_EQ(awaitRaw(*b.bot, CMD_PK1_USECARD), "{\"card\":2,\"cooling\":1,\"msgid\":42,\"result\":0,\"useself\":false}\n");
    // The clock has not moved since the card phase began: playing the card ends the phase at once,
    // without waiting for its 5 s.
    const std::string turnA = awaitRaw(*a.bot, CMD_PK1_QUESTION);
    const std::string turnB = awaitRaw(*b.bot, CMD_PK1_QUESTION);
    ASSERT_TRUE(server::wire::parse(turnA, q));
    // Only A's copy has "replier". "rights" equals the receiver's own goals so far, 3 for A and 0
    // for B.
    EXPECT_EQ(turnA, question(q, "\"goal\":3,\"index\":4,\"msgid\":35,\"opponent\":{\"goal\":0}")
            + "\"replier\":1,\"result\":0,\"rights\":3,\"times\":15,\"type\":\"turns\"}\n");
    EXPECT_EQ(turnB, question(q, "\"goal\":0,\"index\":4,\"msgid\":35,\"opponent\":{\"goal\":3}")
            + "\"result\":0,\"rights\":0,\"times\":15,\"type\":\"turns\"}\n");
    ASSERT_TRUE(a.bot->send(CMD_PK1_SUBMIT, object({ { "submit", 4 } })));
    // The rival is told which answer was chosen, here the wrong 4, so A's goals stay at 3.
    EXPECT_EQ(awaitRaw(*b.bot, CMD_PK1_SUBMITED), "{\"msgid\":114,\"opponent\":{\"submited\":4},\"result\":0}\n");
    b.bot->disconnect();
    sync(*a.bot); // the server has seen the close: the grace runs from the clock's time now
    m_now += 10'000;
    // Three goals at 10 points make 30. B held no stamp, yet A's silver total is 1, so the good
    // comes from the hall and not from the loser.
    EXPECT_EQ(awaitRaw(*a.bot, CMD_PK1_PASS), "{\"addScore\":30,\"direct\":1,\"gdsno\":[8],\"msgid\":55,\"result\":0,\"score\":30,"
                                               "\"yh\":[8,0],\"yh1total\":1,\"yh2total\":0}\n");
}

// Without card phases, so that a silence of more than a pause means the duel waits for its payment.
class DuelPayment : public DuelWire {
protected:
    void adjustPvp(server::ServerOptions& o) override
    {
        // The base settings must come first, because they set a card phase of 5 s that the next
        // line then replaces.
        DuelWire::adjustPvp(o);
        // With a card phase of 5 s, play would have ten idle rounds in the middle of a duel, and
        // the test below would take them for the wait for payment.
        o.duel.cardPhaseSeconds = 0;
    }
    // Must match the columns the server writes, since a dropped table is created again from this
    // text while the server is running.
    static constexpr const char* kResultsTable = "CREATE TABLE duel_results(duelkey TEXT PRIMARY KEY, winner INTEGER NOT NULL,"
                                                 " loser INTEGER NOT NULL, wingoals INTEGER NOT NULL, losegoals INTEGER NOT NULL,"
                                                 " reason TEXT NOT NULL, endedms INTEGER NOT NULL)";
};

TEST_F(DuelPayment, ARefusedPaymentIsTriedAgainAndPaidOnce)
{
    Seat a;
    a.bot = guest();
    Seat b;
    b.bot = player("INSERT INTO stamps VALUES(:u, 8, 0, 1);");
    b.answer = [](const Json::Value&) { return 2; };
    const int64_t moneyA = number("SELECT jetton FROM accounts WHERE userno = :u", *a.bot);
    pairUp(a, b);
    // Dropped after the pairing, so the duel starts and runs normally and only its payment meets
    // the error.
    sql("DROP TABLE duel_results"); // the payment's last statement fails: the whole payment with it
    bool restored = false;
    play(a, &b, [&](int idle) {
        // An ordinary pause ends after one idle round. At the fourth in a row the clock has
        // already moved 1500 ms without a message, so the duel must be over and waiting. The flag
        // makes the checks and the repair run once.
        if (idle >= 4 && !restored) {
            EXPECT_EQ(number("SELECT jetton FROM accounts WHERE userno = :u", *a.bot), moneyA) << "nothing of a refused payment";
            EXPECT_EQ(sqlNumber("SELECT COUNT(*) FROM duel_records"), 0);
            EXPECT_EQ(number("SELECT silver FROM stamps WHERE userno = :u AND stampno = 8", *b.bot), 1);
            sql(kResultsTable);
            restored = true;
        }
    });
    // Without this check the test could pass although the payment was never held back.
    ASSERT_TRUE(restored) << "the duel waited for its payment";
    EXPECT_EQ(a.end["result"], 0);
    EXPECT_EQ(b.end["result"], 0);
    EXPECT_EQ(a.end["yh"][0], kHallGood);
    // The reward is there exactly once, so the failed attempts before it left nothing behind. B's
    // only silver stamp is gone for the same reason.
    EXPECT_EQ(number("SELECT jetton FROM accounts WHERE userno = :u", *a.bot), moneyA + 100);
    EXPECT_EQ(number("SELECT silver FROM stamps WHERE userno = :u AND stampno = 8", *b.bot), 0);
    EXPECT_EQ(sqlNumber("SELECT COUNT(*) FROM duel_results"), 1);
    EXPECT_EQ(sqlNumber("SELECT wins FROM duel_records WHERE wins > 0"), 1);
}

TEST_F(DuelPayment, APaymentRefusedEveryTimeIsToldAndPaysNothing)
{
    Seat a;
    a.bot = guest();
    Seat b;
    b.bot = guest();
    b.answer = [](const Json::Value&) { return 2; };
    const int64_t moneyA = number("SELECT jetton FROM accounts WHERE userno = :u", *a.bot);
    pairUp(a, b);
    sql("DROP TABLE duel_results");
    // The table is not restored here, so play runs until the server gives up and sends both
    // players their final push with an error code.
    play(a, &b);
    EXPECT_EQ(a.end["result"], result::kStorage);
    EXPECT_EQ(b.end["result"], result::kStorage);
    EXPECT_EQ(number("SELECT jetton FROM accounts WHERE userno = :u", *a.bot), moneyA);
    EXPECT_EQ(sqlNumber("SELECT COUNT(*) FROM duel_records"), 0);
    EXPECT_EQ(sqlNumber("SELECT COUNT(*) FROM hall_days"), 0);
    // A player still tied to a duel would be refused with kAlreadyPaired, and the cancel would
    // then have no queued join to take back.
    join(*a.bot, kRoom);
    EXPECT_EQ(cancel(*a.bot), 0) << "the player is free again: the join queued and the cancel took it back";
}

} // namespace
