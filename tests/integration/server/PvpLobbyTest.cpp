// The duel lobby over loopback: the hall list, a hall's rooms, joining, cancelling, the end of a
// wait, the bot rival, the duel backpack, the loadout, the ranking list and new players' names,
// with the exact bodies the client reads.
#include "PvpFixture.h"

#include "GameSession.h"

#include <set>

using namespace servertest;
using namespace protocol;

namespace {

// Reads the name out of the login reply the bot keeps, so the bot must have logged in first;
// guest() and preparedGuest() both return one that has.
std::string nameOf(const server::BotClient& bot)
{
    return bot.loginReply()["username"].asString();
}

// Builds the exact body of a pairing push as its receiver reads it: keys in alphabetical order, no
// spaces, a newline at the end. The defaults describe a rival without a picture or achievements,
// since an empty initializer makes all three numbers 0. Name and picture are pasted in unescaped,
// so pass only text that JSON writes unchanged.
std::string pairBody(const std::string& rival, const std::string& picture = "", std::array<int, 3> shown = {})
{
    return "{\"msgid\":46,\"opponent\":{\"achieve1\":" + std::to_string(shown[0]) + ",\"achieve2\":" + std::to_string(shown[1])
        + ",\"achieve3\":" + std::to_string(shown[2]) + ",\"name\":\"" + rival + "\",\"sculpture\":\"" + picture + "\"},\"result\":0}\n";
}

} // namespace

// Keeps the fixture's settings: a bot wait of 0 and a match timeout of 30 seconds. A player left
// alone here runs into the timeout and meets no bot.
class Lobby : public PvpFixture {};

// The halls are compared in the order 1, 3, 2, 4, 5, which is part of the expected body: sorting
// them by number would fail the test.
TEST_F(Lobby, HallListNamesTheHallOfEachButtonWithItsCountOfTheDay)
{
    auto bot = guest();
    ASSERT_TRUE(bot->send(CMD_PK1_HALL));
    // The fixture's two stamps give halls 1 and 2 their goods; the halls without goods are closed.
    EXPECT_EQ(awaitRaw(*bot, CMD_PK1_HALL_REPLY),
        "{\"halls\":[{\"no\":1,\"num\":100},{\"no\":3,\"num\":0},{\"no\":2,\"num\":80},{\"no\":4,\"num\":0},{\"no\":5,\"num\":0}],"
        "\"msgid\":302,\"result\":0}\n");
    ASSERT_TRUE(bot->send(CMD_PK1_ENTER));
    sync(*bot);
    // sawMessage only searches what has already been received, so the sync before it is what gives
    // the absence a meaning: a reply to the earlier request would have arrived by then.
    EXPECT_FALSE(sawMessage(*bot, server::GameSession::replyNumber(CMD_PK1_ENTER))) << "request 47 has no reply, not even an error";
}

// Asks for one open hall and compares the whole body, then sends malformed and out-of-range hall
// numbers on the same connection. Each refusal must leave the connection usable, or the next case
// could not get its reply.
TEST_F(Lobby, RoomsOfAnOpenHallAndRefusalsOfEveryOtherAsk)
{
    auto bot = guest();
    ASSERT_TRUE(bot->send(CMD_PK1_ROOMS, object({ { "no", 1 } })));
    EXPECT_EQ(awaitRaw(*bot, CMD_PK1_ROOMS_REPLY),
        "{\"gdsno\":[8],\"grooms\":[{\"rno\":11,\"yinhua\":0},{\"rno\":12,\"yinhua\":1}],\"msgid\":32,\"no\":1,\"result\":0}\n");
    // The bodies are written by hand to control the JSON type of each value. A number given as
    // text is accepted when the whole text is a number, so "2" passes and "1x" does not. Halls 0
    // and 6 lie just outside the range 1 to 5, while hall 3 is a valid number whose hall is closed
    // and so gets a code of its own.
    const struct { const char* name; std::string body; int code; } cases[] = {
        { "hall number as text", "{\"msgid\":31,\"no\":\"2\"}\n", result::kOk },
        { "no hall number", "{\"msgid\":31}\n", result::kBadRequest },
        { "hall number not a number", "{\"msgid\":31,\"no\":\"one\"}\n", result::kBadRequest },
        { "hall number with trailing text", "{\"msgid\":31,\"no\":\"1x\"}\n", result::kBadRequest },
        { "hall number with a fraction", "{\"msgid\":31,\"no\":1.5}\n", result::kBadRequest },
        { "hall number a boolean", "{\"msgid\":31,\"no\":true}\n", result::kBadRequest },
        { "hall number an array", "{\"msgid\":31,\"no\":[1]}\n", result::kBadRequest },
        { "hall number an object", "{\"msgid\":31,\"no\":{\"no\":1}}\n", result::kBadRequest },
        { "hall 0", "{\"msgid\":31,\"no\":0}\n", result::kBadRequest },
        { "hall 6", "{\"msgid\":31,\"no\":6}\n", result::kBadRequest },
        { "a huge hall number", "{\"msgid\":31,\"no\":99999999999}\n", result::kBadRequest },
        { "a closed hall", "{\"msgid\":31,\"no\":3}\n", result::kHallClosed },
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(bot->sendRaw(server::FrameReader::encode(c.body)));
        Json::Value reply;
        ASSERT_TRUE(bot->await(CMD_PK1_ROOMS_REPLY, reply)) << c.name;
        EXPECT_EQ(resultOf(reply), c.code) << c.name;
    }
}

// Follows a pairing from both sides: each player receives the other's data, neither can cancel or
// join again while paired, and one of them returning to the lobby releases both.
TEST_F(Lobby, TwoPlayersInOneRoomSeeEachOthersNameAndTheirPicturesAndAchievements)
{
    // The achievements are reached in the order 7, 3, 9, 4 and the push has three places, so 7, 3,
    // 9 is expected and 4 is left out. Sorting by achievement number would give 3, 4, 7 instead.
    auto alice = preparedGuest("UPDATE accounts SET userpic = 'aGVhZA==' WHERE userno = :u;"
                               "INSERT INTO achievements(userno, achno, reached_ms) VALUES(:u, 7, 1), (:u, 3, 2), (:u, 9, 3), (:u, 4, 4);");
    auto bob = guest();
    ASSERT_NE(nameOf(*alice), nameOf(*bob)) << "new players get distinct names";
    join(*alice, 11);
    sync(*alice); // alice waits before bob comes
    join(*bob, 11);
    EXPECT_EQ(awaitRaw(*alice, CMD_PK1_PAIR), pairBody(nameOf(*bob)));
    EXPECT_EQ(awaitRaw(*bob, CMD_PK1_PAIR), pairBody(nameOf(*alice), "aGVhZA==", { 7, 3, 9 }));
    // A pairing already made wins over a cancel and over another join.
    EXPECT_EQ(cancel(*alice), result::kAlreadyPaired);
    // Sent as a raw frame and not through join() only in form: what matters is that the refusal is
    // read from the join reply, which a successful wait does not send at once.
    ASSERT_TRUE(bob->sendRaw(server::FrameReader::encode("{\"msgid\":33,\"rno\":11}\n")));
    Json::Value refused;
    ASSERT_TRUE(bob->await(CMD_PK1_JOIN_REPLY, refused));
    EXPECT_EQ(resultOf(refused), result::kAlreadyPaired);
    // Back in the lobby, both are free again.
    ASSERT_TRUE(alice->send(CMD_PK1_ENTER));
    // Alice's cancel travels on the connection that just sent the lobby request, so its reply
    // shows that request was handled. Only then is bob asked, who sent nothing himself and must
    // still be free.
    EXPECT_EQ(cancel(*alice), result::kNotWaiting);
    EXPECT_EQ(cancel(*bob), result::kNotWaiting);
}

TEST_F(Lobby, AHeadPictureTooBigForOneFrameGivesTheDefaultHead)
{
    // The rows must be changed before the second login, because the server reads a player only
    // then. With 9950 characters of picture the pairing still goes through, and bob's push carries
    // the empty picture that pairBody fills in by default.
    auto alice = preparedGuest("UPDATE accounts SET userpic = '" + std::string(9950, 'A') + "' WHERE userno = :u;");
    auto bob = guest();
    join(*alice, 11);
    sync(*alice);
    join(*bob, 11);
    EXPECT_EQ(awaitRaw(*bob, CMD_PK1_PAIR), pairBody(nameOf(*alice)));
    EXPECT_EQ(awaitRaw(*alice, CMD_PK1_PAIR), pairBody(nameOf(*bob)));
}

TEST_F(Lobby, BadJoinsAndCancelsAreRefusedAndChangeNothing)
{
    auto bot = guest();
    EXPECT_EQ(cancel(*bot), result::kNotWaiting) << "a cancel with nothing to cancel";
    // Room 13 does not exist next to the open hall's rooms 11 and 12 and counts as a bad request,
    // whereas room 31 is refused with the closed hall's code.
    const struct { const char* name; std::string body; int code; } cases[] = {
        { "no room number", "{\"msgid\":33}\n", result::kBadRequest },
        { "room number not a number", "{\"msgid\":33,\"rno\":\"eleven\"}\n", result::kBadRequest },
        { "room number with a fraction", "{\"msgid\":33,\"rno\":11.5}\n", result::kBadRequest },
        { "room number null", "{\"msgid\":33,\"rno\":null}\n", result::kBadRequest },
        { "room number an array", "{\"msgid\":33,\"rno\":[11]}\n", result::kBadRequest },
        { "no such room", "{\"msgid\":33,\"rno\":13}\n", result::kBadRequest },
        { "a room of a closed hall", "{\"msgid\":33,\"rno\":31}\n", result::kHallClosed },
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(bot->sendRaw(server::FrameReader::encode(c.body)));
        Json::Value reply;
        ASSERT_TRUE(bot->await(CMD_PK1_JOIN_REPLY, reply)) << c.name;
        EXPECT_EQ(resultOf(reply), c.code) << c.name;
    }
    EXPECT_EQ(cancel(*bot), result::kNotWaiting) << "no refused join left the player waiting";
    // The room asks for one stamp the new player does not hold.
    join(*bot, 12);
    // Missing stamps are not reported as an error: result stays 0 and pair 2 carries the refusal.
    // The cancel that follows confirms that no wait was started.
    EXPECT_EQ(awaitRaw(*bot, CMD_PK1_JOIN_REPLY), "{\"msgid\":34,\"pair\":2,\"result\":0}\n");
    EXPECT_EQ(cancel(*bot), result::kNotWaiting);
    // A join while waiting is refused; the first join still stands.
    join(*bot, 11);
    // The room number is sent as text on purpose harmlessly: text is a valid form, so the refusal
    // comes from the wait in room 11 and not from the request's shape.
    ASSERT_TRUE(bot->sendRaw(server::FrameReader::encode("{\"msgid\":33,\"rno\":\"21\"}\n")));
    Json::Value again;
    ASSERT_TRUE(bot->await(CMD_PK1_JOIN_REPLY, again));
    EXPECT_EQ(resultOf(again), result::kAlreadyWaiting);
    EXPECT_EQ(cancel(*bot), result::kOk) << "the first join still stands";
}

// One player holds a single silver stamp of number 7, the other a single gold one of number 8.
// Both get into room 12, so either metal and either stamp number meets its demand of one.
TEST_F(Lobby, AStampHolderEntersTheRoomThatAsksForStamps)
{
    auto holder = preparedGuest("INSERT INTO stamps(userno, stampno, gold, silver) VALUES(:u, 7, 0, 1);");
    auto other = preparedGuest("INSERT INTO stamps(userno, stampno, gold, silver) VALUES(:u, 8, 1, 0);");
    join(*holder, 12);
    sync(*holder);
    join(*other, 12);
    EXPECT_EQ(awaitRaw(*holder, CMD_PK1_PAIR), pairBody(nameOf(*other)));
    EXPECT_EQ(awaitRaw(*other, CMD_PK1_PAIR), pairBody(nameOf(*holder)));
}

// Checks two ways of leaving a wait, by cancel and by disconnecting. Carol joins the same room
// afterwards and must find nobody, until alice joins anew and is paired with her.
TEST_F(Lobby, ACancelledOrGonePlayerIsNobodysRival)
{
    auto alice = guest();
    auto bob = guest();
    auto carol = guest();
    join(*alice, 11);
    EXPECT_EQ(cancel(*alice), result::kOk);
    EXPECT_EQ(cancel(*alice), result::kNotWaiting) << "one cancel per wait";
    join(*bob, 11);
    sync(*bob);
    bob->disconnect(); // waiting, then gone
    // A closed connection gives no reply to wait for, so the pause leaves the server time to
    // notice that bob is gone before carol joins.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    join(*carol, 11);
    // Had carol's join paired her with anyone, the push would have arrived by the end of this
    // sync.
    sync(*carol);
    EXPECT_FALSE(sawMessage(*carol, CMD_PK1_PAIR));
    join(*alice, 11);
    EXPECT_EQ(awaitRaw(*carol, CMD_PK1_PAIR), pairBody(nameOf(*alice)));
    EXPECT_EQ(awaitRaw(*alice, CMD_PK1_PAIR), pairBody(nameOf(*carol)));
}

TEST_F(Lobby, AWaitThatRunsOutWithoutABotEndsWithPairOne)
{
    auto bot = guest();
    join(*bot, 11);
    // The join must be handled before the clock moves; otherwise the wait would start at the later
    // time and the seconds below would not count towards it.
    sync(*bot);
    // The timeout is 30 seconds: at 29 nothing may have come, and the 2 more below make 31, which
    // is past it.
    advanceSeconds(29);
    sync(*bot);
    EXPECT_FALSE(sawMessage(*bot, CMD_PK1_JOIN_REPLY));
    advanceSeconds(2);
    EXPECT_EQ(awaitRaw(*bot, CMD_PK1_JOIN_REPLY), "{\"msgid\":34,\"pair\":1,\"result\":0}\n");
    EXPECT_EQ(cancel(*bot), result::kNotWaiting) << "the wait is over";
}

// adjust() first stores botWait, which is 0, and calls adjustPvp afterwards, so the 10 set here
// wins. It has to stay below the 30-second match timeout for the bot to come before the wait runs
// out.
class LobbyWithBot : public PvpFixture {
    void adjustPvp(server::ServerOptions& o) override { o.botWaitSeconds = 10; }
};

TEST_F(LobbyWithBot, ALonePlayerMeetsTheBotAfterTheWait)
{
    auto bot = guest();
    join(*bot, 21);
    sync(*bot);
    // Nine seconds is one short of the bot wait; the single second added below reaches exactly 10,
    // which must be enough.
    advanceSeconds(9);
    sync(*bot);
    EXPECT_FALSE(sawMessage(*bot, CMD_PK1_PAIR)) << "no bot before the wait is over";
    advanceSeconds(1);
    Json::Value push;
    ASSERT_TRUE(bot->await(CMD_PK1_PAIR, push)) << bot->lastError();
    const std::string rival = push["opponent"]["name"].asString();
    EXPECT_TRUE(std::count(kFixtureNicknames.begin(), kFixtureNicknames.end(), rival)) << rival;
    EXPECT_NE(rival, nameOf(*bot));
    // The bot's name is not known in advance, so it is taken from the push and the whole body is
    // rebuilt around it. This also pins the bot's empty picture and its zero achievements.
    EXPECT_EQ(server::wire::write(push), pairBody(rival));
    EXPECT_EQ(cancel(*bot), result::kAlreadyPaired);
    // Leaving the duel for the lobby frees the player for the next room.
    ASSERT_TRUE(bot->send(CMD_PK1_HALL));
    Json::Value halls;
    ASSERT_TRUE(bot->await(CMD_PK1_HALL_REPLY, halls));
    join(*bot, 11);
    // A successful cancel proves that the join before it was accepted as a new wait, so asking for
    // the hall list did end the duel with the bot.
    EXPECT_EQ(cancel(*bot), result::kOk);
}

// Relies on a database in which no earlier player has taken a name: the six guests must use up all
// six combinations, so that the seventh finds none left.
TEST_F(Lobby, NewPlayersGetDistinctNamesFromTheListsThenNumberedOnes)
{
    std::set<std::string> names;
    std::vector<std::unique_ptr<server::BotClient>> bots;
    for (size_t i = 0; i < kFixtureNicknames.size(); ++i) {
        bots.push_back(guest());
        const std::string name = nameOf(*bots.back());
        EXPECT_TRUE(std::count(kFixtureNicknames.begin(), kFixtureNicknames.end(), name)) << name;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), kFixtureNicknames.size()) << "every combination once before any repeats";
    bots.push_back(guest());
    const std::string seventh = nameOf(*bots.back());
    EXPECT_FALSE(names.count(seventh)) << seventh;
    bool fromTheLists = false;
    // rfind with position 0 matches only at the start, so this is a prefix test. The size
    // comparison rejects the bare name: 快乐的熊 alone fails, 快乐的熊2 passes.
    for (const std::string& base : kFixtureNicknames)
        fromTheLists = fromTheLists || (seventh.rfind(base, 0) == 0 && seventh.size() > base.size());
    EXPECT_TRUE(fromTheLists) << seventh << " is a drawn name with a number after it";
}

// ---- backpack and loadout ------------------------------------------------------------------------

class Loadout : public PvpFixture {
protected:
    // A player holding cards 1 and 2, props 46 and 47 (two each, the newcomer gifts), 48 and 49, and
    // role 51.
    std::unique_ptr<server::BotClient> equippedPlayer()
    {
        // Going through preparedGuest also records the password under the user id, which the
        // restart test needs to log in again.
        auto bot = preparedGuest("INSERT INTO items(userno, artno, num) VALUES(:u, 1, 1), (:u, 2, 1), (:u, 46, 2), (:u, 47, 2), "
                                 "(:u, 48, 1), (:u, 49, 1), (:u, 51, 1);");
        return bot;
    }

    // The fields are appended directly after the message number, so a non-empty argument must
    // begin with a comma; an empty one sends a request without any slot. A failed send returns a
    // text that no expected body equals.
    static std::string equip(server::BotClient& bot, const std::string& fields)
    {
        if (!bot.sendRaw(server::FrameReader::encode("{\"msgid\":39" + fields + "}\n")))
            return "(not sent)";
        return awaitRaw(bot, CMD_PK1_EQUIP_REPLY);
    }
};

TEST_F(Loadout, TheDuelBackpackListsCardsDuelPropsAndRoles)
{
    auto bot = equippedPlayer();
    ASSERT_TRUE(bot->send(CMD_PK1_BACKPACK));
    // Prop 46 serves quiz stages only, so the duel backpack leaves it out.
    EXPECT_EQ(awaitRaw(*bot, CMD_PK1_BACKPACK_REPLY),
        "{\"msgid\":49,\"result\":0,\"ucard\":[{\"No\":1,\"Number\":\"1\"},{\"No\":2,\"Number\":\"1\"}],"
        "\"uprop\":[{\"No\":47,\"Number\":\"2\"},{\"No\":48,\"Number\":\"1\"},{\"No\":49,\"Number\":\"1\"}],"
        "\"urole\":[{\"No\":51,\"Number\":\"1\",\"limit\":0}]}\n");
    // A player without items gets the three lists as empty arrays; the keys must not be missing.
    auto empty = guest();
    ASSERT_TRUE(empty->send(CMD_PK1_BACKPACK));
    EXPECT_EQ(awaitRaw(*empty, CMD_PK1_BACKPACK_REPLY), "{\"msgid\":49,\"result\":0,\"ucard\":[],\"uprop\":[],\"urole\":[]}\n");
}

TEST_F(Loadout, AHeldLoadoutIsStoredAndEveryOtherIsRefusedWithWhatIsEquipped)
{
    auto bot = equippedPlayer();
    // This is the reply up to the result code. Only result and role follow it in alphabetical
    // order, so each check below appends those two and compares the whole body.
    const std::string stored = "\"card1\":2,\"card2\":1,\"card3\":0,\"msgid\":40,\"prop1\":47,\"prop2\":49,\"result\":";
    EXPECT_EQ(equip(*bot, ",\"card1\":2,\"card2\":\"1\",\"card3\":0,\"prop1\":47,\"prop2\":49,\"role\":51"),
        "{" + stored + "0,\"role\":51}\n");
    // The cases separate three kinds of refusal: an article that is not held or does not fit the
    // slot, a slot beyond three cards or two props, and a malformed or repeated value. The extra
    // slots are refused although cards 1 and 2 and prop 48 are held, so the slot itself is the
    // cause.
    const struct { const char* name; const char* fields; int code; } refused[] = {
        { "a card not held", ",\"card1\":3", result::kNotOwned },
        { "a card of no article", ",\"card1\":999", result::kNotOwned },
        { "a role in a card slot", ",\"card1\":51", result::kNotOwned },
        { "a quiz-only prop", ",\"prop1\":46", result::kNotOwned },
        { "a card in the role slot", ",\"role\":1", result::kNotOwned },
        { "a fourth card", ",\"card1\":1,\"card2\":2,\"card3\":0,\"card4\":1", result::kOverLimit },
        { "a third prop", ",\"prop1\":47,\"prop3\":48", result::kOverLimit },
        { "a far slot", ",\"card12345678901\":1", result::kOverLimit },
        { "a card number as a word", ",\"card1\":\"one\"", result::kBadRequest },
        { "a card number with a fraction", ",\"card1\":1.5", result::kBadRequest },
        { "a negative card number", ",\"card1\":-1", result::kBadRequest },
        { "a role list", ",\"role\":[51]", result::kBadRequest },
        { "a prop object", ",\"prop1\":{\"no\":47}", result::kBadRequest },
        { "one card twice", ",\"card1\":1,\"card2\":1", result::kBadRequest },
    };
    for (const auto& c : refused)
        EXPECT_EQ(equip(*bot, c.fields), "{" + stored + std::to_string(c.code) + ",\"role\":51}\n") << c.name;
    // Packs four columns into one number: 2 * 1000000 + 1 * 10000 + 47 * 100 + 49 = 2014749. The
    // query names no user, so it relies on this test having a single player with a loadout.
    EXPECT_EQ(sqlNumber("SELECT card1 * 1000000 + card2 * 10000 + prop1 * 100 + prop2 FROM loadouts"), 2014749) << "the row is unchanged";
    EXPECT_EQ(sqlNumber("SELECT role FROM loadouts"), 51);

    // The stored loadout outlives a restart; no key at all takes everything off.
    stopServer();
    startServer();
    auto again = connected();
    // The old bot's connection ended with the server, but its stored login reply still supplies
    // the user id.
    const std::string userId = bot->loginReply()["userid"].asString();
    ASSERT_TRUE(again->login(userId, passwords[userId])) << again->lastError();
    // Repeats the first refused request, because a refusal reports what is equipped and so shows
    // the loadout read back after the restart without changing it.
    EXPECT_EQ(equip(*again, ",\"card1\":3"), "{" + stored + "24,\"role\":51}\n");
    EXPECT_EQ(equip(*again, ""), "{\"card1\":0,\"card2\":0,\"card3\":0,\"msgid\":40,\"prop1\":0,\"prop2\":0,\"result\":0,\"role\":0}\n");
}

// ---- ranking -------------------------------------------------------------------------------------

class RankingList : public PvpFixture {};

// The reply holds the best rows followed by the rows around the asking player, in one array with
// no separator, so a player near the top appears twice.
TEST_F(RankingList, RowsOfTheBestThenThePlayersNeighbourhoodAndNoBots)
{
    std::vector<std::unique_ptr<server::BotClient>> players;
    for (int i = 0; i < 4; ++i)
        players.push_back(guest());
    // Maps a position in players to the user number the server assigned, so the expected rows do
    // not depend on fixed numbers.
    const auto userNo = [&](int i) { return players[static_cast<size_t>(i)]->loginReply()["userno"].asInt64(); };
    // Player 2 leads on wins; players 0 and 3 tie on wins, 3 with fewer losses; player 1 has none.
    sql("INSERT INTO duel_records(userno, wins, losses) VALUES(" + std::to_string(userNo(0)) + ", 3, 2), (" + std::to_string(userNo(2))
        + ", 5, 0), (" + std::to_string(userNo(3)) + ", 3, 1), (-4, 9, 0), (999, 9, 0)");
    // Writes one row as place, user number, duels fought, record as text, wins, losses and name.
    // Player 0 with 3 wins and 2 losses gives place "3", 5 duels and "3胜2负".
    const auto row = [&](const std::string& place, int i, int wins, int losses) {
        return "[\"" + place + "\"," + std::to_string(userNo(i)) + "," + std::to_string(wins + losses) + ",\"" + std::to_string(wins) + "胜"
            + std::to_string(losses) + "负\"," + std::to_string(wins) + "," + std::to_string(losses) + ",\"" + nameOf(*players[static_cast<size_t>(i)])
            + "\"]";
    };
    // Wins decide first and fewer losses break a tie: 5-0, then 3-1, then 3-2. Player 1 has no
    // record and is left out of the top rows.
    const std::string top = row("1", 2, 5, 0) + "," + row("2", 3, 3, 1) + "," + row("3", 0, 3, 2);
    // Each neighbourhood is the player's own row plus the one before and after where they exist.
    // Player 3 in second place therefore gets three rows, making six with the top, and the others
    // get two, making five.
    const struct { int player; std::string neighbourhood; } cases[] = {
        { 3, row("1", 2, 5, 0) + "," + row("2", 3, 3, 1) + "," + row("3", 0, 3, 2) }, // in the middle: three rows
        { 2, row("1", 2, 5, 0) + "," + row("2", 3, 3, 1) },                           // first: two rows
        { 0, row("2", 3, 3, 1) + "," + row("3", 0, 3, 2) },                           // last: two rows
        { 1, row("3", 0, 3, 2) + "," + row("未上榜", 1, 0, 0) },                        // without a duel: after the last
    };
    for (const auto& c : cases) {
        server::BotClient& bot = *players[static_cast<size_t>(c.player)];
        ASSERT_TRUE(bot.send(CMD_PK1_RANKINGLIST));
        EXPECT_EQ(awaitRaw(bot, CMD_PK1_RANKINGLIST_REPLY), "{\"msgid\":51,\"ranking\":[" + top + "," + c.neighbourhood + "],\"result\":0}\n")
            << "player " << c.player;
    }
}

TEST_F(RankingList, WithoutAnyDuelOnlyThePlayersOwnRow)
{
    auto bot = guest();
    ASSERT_TRUE(bot->send(CMD_PK1_RANKINGLIST));
    // With no duel recorded the top part is empty, so the array holds just the player's own
    // unranked row with zeros, and no stray comma before it.
    EXPECT_EQ(awaitRaw(*bot, CMD_PK1_RANKINGLIST_REPLY), "{\"msgid\":51,\"ranking\":[[\"未上榜\"," + bot->loginReply()["userno"].asString()
        + ",0,\"0胜0负\",0,0,\"" + nameOf(*bot) + "\"]],\"result\":0}\n");
}
