// The duel lobby's parts without sockets: who the matchmaker pairs and when, the bot's answers, the
// ranking order, the nickname draw, the halls' goods and their count of the day.
#include "BotRival.h"
#include "HallLedger.h"
#include "Halls.h"
#include "Matchmaker.h"
#include "NicknameDrawer.h"
#include "PlayerStore.h"
#include "Ranking.h"
#include "WireJson.h"

#include "protocol/MessageCatalogue.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace server;

namespace {

// Static data with the given nickname lists and stamps (number, silver exchange value).
GameData dataWith(const std::string& list1, const std::string& list2, const std::vector<std::pair<int, int>>& stamps = {})
{
    // Both lists are pasted into the file as JSON text, so a caller passes a whole array such as
    // ["熊","猫"], quotes and brackets included.
    testsupport::TempFolder folder("pvp-data");
    folder.write("Data/JsonData/NickNameList1st.json", "{\"Name\":" + list1 + "}");
    folder.write("Data/JsonData/NickNameList2ed.json", "{\"Name\":" + list2 + "}");
    Json::Value table(Json::objectValue);
    // Set to an array up front so that a call without stamps still writes "data":[] and not a
    // null.
    table["data"] = Json::Value(Json::arrayValue);
    for (auto [no, silver] : stamps) {
        Json::Value row(Json::objectValue);
        row["SYS_No"] = no;
        row["GDS_ChangeSilver"] = silver;
        table["data"].append(row);
    }
    folder.write("Data/CardData/YinHuaData.json", wire::write(table));
    GameData data;
    (void)data.load(folder.dir().string());
    return data;
}

// Drives a Matchmaker directly: every time is an argument in milliseconds, so no test sleeps, and
// each outgoing message lands in sent next to the seat it was addressed to, in sending order.
class Matching : public ::testing::Test {
protected:
    // Builds a new matchmaker, which forgets all waiters and pairings of the one before. It leaves
    // sent as it is, so a test that calls it again after messages have gone out clears sent
    // itself.
    void make(int botWait, int timeout)
    {
        Matchmaker::Settings s;
        s.botWaitSeconds = botWait;
        s.timeoutSeconds = timeout;
        m_matchmaker = std::make_unique<Matchmaker>(s, m_names, [this](uint64_t seat, const Json::Value& m) { sent.emplace_back(seat, m); });
    }
    void SetUp() override { make(0, 30); }

    static Contender player(int64_t userNo, int place)
    {
        Contender c;
        c.userNo = userNo;
        // Seats follow from the account number (player 1 sits at 101), which lets a test read from
        // sent who was addressed and pass a wrong seat on purpose.
        c.seat = 100 + static_cast<uint64_t>(userNo);
        c.name = "p" + std::to_string(userNo);
        c.place = place;
        return c;
    }
    // Gives 0 for a player without a pairing; the players here are numbered from 1, so 0 never
    // names one of them.
    int64_t rivalOf(int64_t userNo) const
    {
        const Pairing* p = m_matchmaker->pairingOf(userNo);
        if (!p)
            return 0;
        // The player may stand on either side of the pairing, so the answer is whichever side is
        // not the one asked about.
        return p->first.userNo == userNo ? p->second.userNo : p->first.userNo;
    }
    Matchmaker& mm() { return *m_matchmaker; }

    // Declared before m_names, which is built from it: members are initialised in the order of
    // their declaration. The lists allow just two names, 快乐的熊 and 快乐的猫.
    GameData m_data = dataWith("[\"熊\",\"猫\"]", "[\"快乐的\"]");
    NicknameDrawer m_names { m_data, 1 };
    std::unique_ptr<Matchmaker> m_matchmaker;
    std::vector<std::pair<uint64_t, Json::Value>> sent;
};

} // namespace

TEST_F(Matching, TheLongestWaiterMeetsTheClosestPlaceAndEqualDistancesGoToWhoCameFirst)
{
    // One round: A (place 1) came first, then B (50), C (3) and D (49).
    for (auto [user, place] : { std::pair { 1, 1 }, { 2, 50 }, { 3, 3 }, { 4, 49 } })
        ASSERT_TRUE(mm().join(player(user, place), 11, 0));
    EXPECT_TRUE(sent.empty()) << "a join alone pairs nobody";
    mm().matchWaiting(0);
    // A at place 1 is 49, 2 and 48 away from B, C and D, so it takes C. That leaves B (50) and D
    // (49) for each other.
    EXPECT_EQ(rivalOf(1), 3);
    EXPECT_EQ(rivalOf(2), 4);
    ASSERT_EQ(sent.size(), 4u);
    // The longest waiter is told first and its rival right after; each message carries the name of
    // the other side.
    EXPECT_EQ(sent[0].first, 101u);
    EXPECT_EQ(sent[0].second["opponent"]["name"].asString(), "p3");
    EXPECT_EQ(sent[1].first, 103u);
    EXPECT_EQ(sent[1].second["opponent"]["name"].asString(), "p1");

    // E (10) waits longest; F (5) and G (15) are as close, and F came first. H stays.
    for (auto [user, place] : { std::pair { 5, 10 }, { 6, 5 }, { 7, 15 } })
        ASSERT_TRUE(mm().join(player(user, place), 21, 0));
    mm().matchWaiting(0);
    // Places 5 and 15 are both 5 away from 10, so only the order of joining decides.
    EXPECT_EQ(rivalOf(5), 6);
    EXPECT_EQ(mm().stateOf(7), Matchmaker::State::Waiting);
    // Rooms do not mix.
    ASSERT_TRUE(mm().join(player(8, 15), 22, 0));
    mm().matchWaiting(0);
    // Players 7 and 8 share place 15, a distance of 0, so nothing but the room number keeps them
    // apart.
    EXPECT_EQ(mm().stateOf(8), Matchmaker::State::Waiting);
    // Waiting are 7 in room 21 and 8 in room 22. The pairings 1-3, 2-4 and 5-6 stay counted after
    // their rounds.
    EXPECT_EQ(mm().waitingCount(), 2u);
    EXPECT_EQ(mm().pairingCount(), 3u);
}

TEST_F(Matching, ACancelBeforeTheRoundWinsAndAfterItThePairingStands)
{
    ASSERT_TRUE(mm().join(player(1, 1), 11, 0));
    ASSERT_TRUE(mm().join(player(2, 1), 11, 0));
    EXPECT_TRUE(mm().cancel(1));
    EXPECT_FALSE(mm().cancel(1)) << "nothing left to cancel";
    // With player 1 gone, player 2 is alone in the room, so the round has nobody to pair and sends
    // nothing.
    mm().matchWaiting(0);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(mm().stateOf(1), Matchmaker::State::Free);
    EXPECT_EQ(mm().stateOf(2), Matchmaker::State::Waiting);

    ASSERT_TRUE(mm().join(player(3, 1), 11, 0));
    mm().matchWaiting(0);
    EXPECT_EQ(rivalOf(2), 3);
    // A refused cancel looks the same for a free player and a paired one; stateOf below tells them
    // apart.
    EXPECT_FALSE(mm().cancel(2));
    EXPECT_FALSE(mm().join(player(2, 1), 12, 0)) << "a paired player joins nothing";
    EXPECT_EQ(mm().stateOf(2), Matchmaker::State::Paired);
}

TEST_F(Matching, LeavingNeedsTheSeatThatJoinedAndEndsAPairingForBothSides)
{
    ASSERT_TRUE(mm().join(player(1, 1), 11, 0));
    // Player 1 joined from seat 101, so a leave from seat 999 must change nothing. Otherwise the
    // late end of an old connection would throw out the player's new one.
    mm().leave(1, 999); // an older connection of the same account
    EXPECT_EQ(mm().stateOf(1), Matchmaker::State::Waiting);
    mm().leave(1, 101);
    EXPECT_EQ(mm().stateOf(1), Matchmaker::State::Free);

    ASSERT_TRUE(mm().join(player(1, 1), 11, 0));
    ASSERT_TRUE(mm().join(player(2, 1), 11, 0));
    mm().matchWaiting(0);
    // One side leaving removes the whole pairing, so the rival is free to join again and is not
    // held by a player who is gone.
    mm().leave(2, 102);
    EXPECT_EQ(mm().stateOf(1), Matchmaker::State::Free);
    EXPECT_EQ(mm().stateOf(2), Matchmaker::State::Free);
    EXPECT_EQ(mm().pairingCount(), 0u);
}

TEST_F(Matching, ALoneWaiterMeetsTheBotAfterItsWaitOrHearsThatNoRivalCame)
{
    make(10, 30);
    ASSERT_TRUE(mm().join(player(1, 4), 11, 1000));
    // Joined at 1000 with a bot wait of 10 s: 1000 + 10 * 1000 = 11000, which comes before the
    // timeout at 31000. The next line checks that one millisecond earlier is still too soon.
    EXPECT_EQ(mm().nextDeadlineMs(), 11000);
    mm().expire(10999);
    EXPECT_TRUE(sent.empty());
    mm().expire(11000);
    ASSERT_EQ(sent.size(), 1u);
    const Pairing* p = mm().pairingOf(1);
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->bot.has_value());
    EXPECT_LT(p->second.userNo, 1) << "bots have no account number";
    EXPECT_EQ(p->second.name, p->bot->name());
    EXPECT_TRUE(p->bot->name() == "快乐的熊" || p->bot->name() == "快乐的猫") << p->bot->name();
    // Compares the whole text, so the set of members, their order and the closing newline are all
    // fixed here.
    EXPECT_EQ(wire::write(sent[0].second),
        "{\"msgid\":46,\"opponent\":{\"achieve1\":0,\"achieve2\":0,\"achieve3\":0,\"name\":\"" + p->bot->name() + "\",\"sculpture\":\"\"},\"result\":0}\n");
    // The only waiter is paired now, so no deadline is left to wake up for.
    EXPECT_FALSE(mm().nextDeadlineMs().has_value());

    // Without a bot (or with a bot wait that is not shorter), the wait ends with reply 34.
    for (int botWait : { 0, 30 }) {
        // A bot wait of 0 turns the bot off, and one of 30 falls due together with the timeout,
        // which then wins. Each pass starts with an empty matchmaker, so player 2 can join again.
        make(botWait, 30);
        sent.clear();
        ASSERT_TRUE(mm().join(player(2, 1), 11, 0));
        mm().expire(29999);
        EXPECT_TRUE(sent.empty());
        mm().expire(30000);
        ASSERT_EQ(sent.size(), 1u) << botWait;
        EXPECT_EQ(wire::write(sent[0].second), "{\"msgid\":34,\"pair\":1,\"result\":0}\n");
        EXPECT_EQ(mm().stateOf(2), Matchmaker::State::Free);
    }
}

TEST_F(Matching, ABotIsNamedUnlikeItsRival)
{
    // Only two names exist and the player holds one, so the bot must get the other each time. A
    // fair draw that ignored the rival would pass all 20 rounds about once in a million.
    make(1, 30);
    for (int64_t user = 1; user <= 20; ++user) {
        Contender c = player(user, 1);
        c.name = "快乐的熊";
        ASSERT_TRUE(mm().join(c, 11, 0));
        // Pairs the single waiter with a bot and so empties the room before the next player joins.
        mm().expire(1000);
        ASSERT_NE(mm().pairingOf(user), nullptr);
        EXPECT_EQ(mm().pairingOf(user)->bot->name(), "快乐的猫");
    }
}

TEST(BotRivalAnswers, EachLevelKeepsItsAccuracyAndItsTimes)
{
    BotRival bot(-1, "bot", 7);
    // Levels 0 and 6 lie outside the range 1 to 5 on purpose, to cover the levels that borrow the
    // nearest entry.
    for (int level = 0; level <= 6; ++level) {
        const BotSkill& skill = BotRival::skill(level);
        int right = 0;
        for (int i = 0; i < 4000; ++i) {
            const BotRival::Answer a = bot.answer(level);
            right += a.right ? 1 : 0;
            ASSERT_GE(a.afterMs, skill.fastestMs);
            ASSERT_LE(a.afterMs, skill.slowestMs);
        }
        // Of 4000 answers, right / 40.0 is the percentage: 2400 right ones give 60.0. Chance moves
        // it by at most about 0.8 points (one standard deviation), so a margin of 3 leaves ample
        // room.
        EXPECT_NEAR(right / 40.0, skill.rightPercent, 3.0) << "level " << level;
    }
    // Compares addresses, not values: a level outside the range must return the very entry of the
    // nearest one.
    EXPECT_EQ(&BotRival::skill(0), &BotRival::skill(1));
    EXPECT_EQ(&BotRival::skill(9), &BotRival::skill(5));
    EXPECT_GT(BotRival::skill(1).rightPercent, BotRival::skill(5).rightPercent) << "harder questions, fewer right answers";
}

TEST(Nicknames, PastTheLastCombinationANewNameAsksTheStoreOnlyAboutNewCandidates)
{
    // Two times three entries give 6 combinations, so 34 of the 40 draws below go past the lists.
    const GameData data = dataWith("[\"熊\",\"猫\"]", "[\"快乐的\",\"聪明的\",\"勇敢的\"]");
    NicknameDrawer drawer(data, 7);
    std::set<std::string> taken;
    std::map<std::string, int> asked;
    const auto isTaken = [&](const std::string& n) {
        ++asked[n];
        return taken.count(n) > 0;
    };
    for (int i = 0; i < 40; ++i)
        taken.insert(drawer.drawUnique(isTaken));
    EXPECT_EQ(taken.size(), 40u);
    // A count of 1 for each candidate shows that the drawer remembers what it has tried; starting
    // over on each draw would ask about the taken names again and slow down as players are added.
    for (const auto& [name, times] : asked)
        EXPECT_EQ(times, 1) << name << " was asked about again";
}

TEST(Nicknames, DistinctWhileTheListsLastThenNumberedAndTheSameForTheSameSeed)
{
    // The empty entry must not count as a name: the lists yield 2 * 3 = 6 combinations, not 9.
    const GameData data = dataWith("[\"熊\",\"猫\",\"\"]", "[\"快乐的\",\"聪明的\",\"勇敢的\"]");
    std::vector<std::string> runs[2];
    for (auto& names : runs) {
        NicknameDrawer drawer(data, 42);
        std::set<std::string> taken;
        // Nine draws use up the six combinations and force three more names that must still
        // differ.
        for (int i = 0; i < 9; ++i) {
            names.push_back(drawer.drawUnique([&](const std::string& n) { return taken.count(n) > 0; }));
            taken.insert(names.back());
        }
        EXPECT_EQ(taken.size(), 9u);
        const std::set<std::string> firstSix(names.begin(), names.begin() + 6);
        EXPECT_EQ(firstSix, (std::set<std::string> { "快乐的熊", "快乐的猫", "聪明的熊", "聪明的猫", "勇敢的熊", "勇敢的猫" }));
    }
    EXPECT_EQ(runs[0], runs[1]);
    // Lists without names give the default name.
    const GameData none = dataWith("[]", "[]");
    NicknameDrawer drawer(none, 1);
    EXPECT_EQ(drawer.drawUnique([](const std::string&) { return false; }), NicknameDrawer::kDefault);
    // Only the default name counts as taken here, so the drawer has to move on to a longer one.
    const std::string second = drawer.drawUnique([](const std::string& n) { return n == NicknameDrawer::kDefault; });
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // name begins with the default.
    EXPECT_EQ(second.rfind(NicknameDrawer::kDefault, 0), 0u);
    EXPECT_NE(second, NicknameDrawer::kDefault);
}

TEST(DuelRanking, WinsThenFewerLossesThenTheOlderAccountAndNoBots)
{
    PlayerStore store(1000);
    ASSERT_TRUE(store.open(":memory:", false));
    Ranking ranking(store.db());
    ASSERT_TRUE(ranking.createSchema());
    std::vector<int64_t> users;
    for (int i = 0; i < 4; ++i) {
        std::string password;
        users.push_back(store.createGuest(password, "p" + std::to_string(i), 0, 0)->userNo);
    }
    EXPECT_EQ(ranking.placeOf(users[0]), 1) << "nobody ranked: everyone shares the first place";
    // The winner comes first, the loser second.
    ASSERT_TRUE(ranking.record(users[1], users[0]));
    ASSERT_TRUE(ranking.record(users[2], -7)); // a duel won against a bot
    ASSERT_TRUE(ranking.record(-8, users[3])); // and one lost to a bot
    // users 1 and 2 have one win and no loss; 1 is the older account.
    EXPECT_EQ(ranking.placeOf(users[1]), 1);
    EXPECT_EQ(ranking.placeOf(users[2]), 2);
    // Users 0 and 3 both have no win and one loss, so the older account, 0, stands ahead.
    EXPECT_EQ(ranking.placeOf(users[0]), 3);
    EXPECT_EQ(ranking.placeOf(users[3]), 4);
    EXPECT_EQ(ranking.rankedCount(), 4);
    // User 2 now has two wins and no loss, user 1 one win and one loss.
    ASSERT_TRUE(ranking.record(users[2], users[1]));
    EXPECT_EQ(ranking.placeOf(users[2]), 1) << "a new result reorders the list";
    // Reads the table itself, since the ranking's own queries could leave out bot rows that had
    // been stored all the same.
    Statement bots(store.db().handle(), "SELECT COUNT(*) FROM duel_records WHERE userno < 1");
    ASSERT_TRUE(bots.step());
    EXPECT_EQ(bots.columnInt(0), 0);
    for (const Json::Value& row : ranking.rows(users[0], "p0"))
        EXPECT_GT(row[1].asInt64(), 0) << wire::write(row);
}

TEST(HallGoods, FiveBandsFromCheapToDearAndACountOfTheDay)
{
    const GameData data = dataWith("[]", "[]", { { 1, 5 }, { 2, 6 }, { 3, 3 }, { 4, 8 }, { 5, 15 }, { 6, 12 }, { 7, 5 } });
    Rules rules;
    rules.hallGoodsPerDay = { 2, 1, 1, 0, 1 };
    // Stamps 1 and 7 both cost 5, and the lower number goes first. Seven stamps over five halls
    // make one each, and the two left over go to the first two halls.
    const Halls halls(data, rules);
    // Sorted by silver value: 3, 1, 7, 2, 4, 6, 5; bands of 2, 2, 1, 1, 1.
    const std::vector<std::vector<int>> goods = { { 3, 1 }, { 7, 2 }, { 4 }, { 6 }, { 5 } };
    for (int h = 1; h <= 5; ++h) {
        EXPECT_EQ(halls.hall(h)->goods, goods[static_cast<size_t>(h - 1)]) << h;
        EXPECT_EQ(halls.hall(h)->rooms, (std::array<int, 2> { 10 * h + 1, 10 * h + 2 }));
        EXPECT_EQ(halls.room(10 * h + 2)->stampsNeeded, h);
        EXPECT_EQ(halls.room(10 * h + 1)->hallNo, h);
    }
    EXPECT_EQ(halls.hall(0), nullptr);
    // Hall 1 has rooms 11 and 12 only.
    EXPECT_EQ(halls.room(13), nullptr);

    PlayerStore store(1000);
    ASSERT_TRUE(store.open(":memory:", false));
    HallLedger ledger(store.db());
    ASSERT_TRUE(ledger.createSchema());
    const int64_t midnight = 1699977600000LL; // 2023-11-15 00:00 in UTC+8
    // The day changes at midnight in UTC+8: one millisecond earlier already belongs to the day
    // before.
    EXPECT_EQ(HallLedger::dayOf(midnight - 1) + 1, HallLedger::dayOf(midnight));
    // The open count is the hall's goods per day less those given on the day of the time passed
    // in: 2, then 1, then 0 as the gifts below are recorded.
    EXPECT_EQ(ledger.openCount(*halls.hall(1), midnight), 2);
    EXPECT_EQ(ledger.openCount(*halls.hall(4), midnight), 0) << "no goods per day";
    ASSERT_TRUE(ledger.give(*halls.hall(1), midnight + 1000));
    EXPECT_EQ(ledger.openCount(*halls.hall(1), midnight), 1);
    ASSERT_TRUE(ledger.give(*halls.hall(1), midnight + 2000));
    EXPECT_EQ(ledger.openCount(*halls.hall(1), midnight + 3000), 0) << "closed for the rest of the day";
    EXPECT_EQ(ledger.openCount(*halls.hall(1), midnight - 1), 2) << "the day before";
    EXPECT_EQ(ledger.openCount(*halls.hall(1), midnight + 86400000), 2) << "open again the next day";

    // No stamps means no goods in any hall, so the count is 0 whatever number per day the default
    // rules allow.
    const Halls empty(dataWith("[]", "[]"), Rules());
    for (const Hall& hall : empty.halls())
        EXPECT_EQ(ledger.openCount(hall, midnight), 0) << "a hall without goods is closed";
}
