// The duel's state machine on its own, on a clock the test moves: the order of steps, scoring,
// fair snatches for far players, every refusal, cards, props, roles, the end and the bot. No test
// waits: time is only the number handed to the duel.
#include "Duel.h"
#include "Log.h"
#include "ServerFixture.h"

#include "protocol/MessageCatalogue.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using namespace protocol;
using server::Duel;
using server::DuelSettings;

// Articles of the shipped kinds: cards of a named bank, of any bank and the challenge card, the
// five duel props and the five roles.
void writeDuelArticles(const std::string& resources)
{
    // One row per article. Type 1 is a card, 2 a prop and 3 a role, and `no` is the number the
    // tests put into a loadout.
    struct Row { int no, type, value, propType; const char* artId; };
    const Row rows[] = {
        { 1, 1, 1, 0, "Card_XW_1" }, { 5, 1, 2, 0, "Card_WS_2" }, { 37, 1, 4, 0, "Card_Master_4" }, { 39, 1, 4, 0, "Card_Challenge_4" },
        { 46, 2, 0, 3, "Prop_AddTime" }, { 47, 2, 0, 3, "Prop_Scissors" }, { 48, 2, 0, 2, "Prop_AddScore" },
        { 49, 2, 0, 2, "Prop_Hint" }, { 50, 2, 0, 2, "Prop_Refuse" }, { 45, 2, 0, 1, "Prop_DoubleMoney" },
        { 51, 3, 0, 0, "Role_Scholar" }, { 52, 3, 0, 0, "Role_LuckyCat" }, { 53, 3, 0, 0, "Role_Courier" },
        { 54, 3, 0, 0, "Role_OldTime" }, { 55, 3, 0, 0, "Role_Fortune" },
    };
    Json::Value articles(Json::objectValue);
    for (const Row& r : rows) {
        Json::Value a(Json::objectValue);
        a["ArtNo"] = r.no;
        a["ArtType"] = r.type;
        a["ArtClassValue"] = r.value;
        a["ArtPropType"] = r.propType;
        a["ArtID"] = r.artId;
        // The first append turns the missing "data" member into an array.
        articles["data"].append(a);
    }
    testsupport::writeFile(resources + "/Data/CardData/ArticleData.json", server::wire::write(articles));
}

// Holds one duel and the clock it is driven by. Tests change `settings` first and then call
// start(), which builds the duel from them. at() and after() move the clock and let the duel act,
// while answer(), prop() and card() act for a side and pass back the result code. What the duel
// sends is sorted by side into `inbox`, where last() and count() look it up.
class DuelEngine : public ::testing::Test {
protected:
    static constexpr int64_t kStart = 1'000'000;

    void SetUp() override
    {
        server::Log::setQuiet(true);
        // The order matters: both writers have to finish before load() reads the folder, and the
        // deck is built from the loaded data.
        servertest::writeFixtureData(m_folder.dir().string() + "/Resources");
        writeDuelArticles(m_folder.dir().string() + "/Resources");
        m_data.load(m_folder.dir().string() + "/Resources");
        m_deck = std::make_unique<server::DuelDeck>(m_data);
        // With these values the first question opens 1000 ms after the start. Left unanswered, it
        // ends after 15 s and 500 ms of grace, and the next step follows a pause of 1000 ms.
        settings.firstQuestionDelayMs = 1000;
        settings.pauseMs = 1000;
        settings.questionSeconds = 15;
        settings.cardPhaseSeconds = 5;
        settings.answerGraceMs = 500;
    }

    // Replaces a duel from an earlier call and sets the clock back, but leaves `inbox` alone. A
    // test that starts several duels clears it where old messages could be mistaken for new ones.
    void start(server::Loadout first = {}, server::Loadout second = {}, bool botSecond = false)
    {
        std::array<server::DuelSideSetup, 2> sides;
        sides[0].userNo = 11;
        sides[0].loadout = first;
        sides[1].userNo = botSecond ? -1 : 12;
        sides[1].loadout = second;
        // Only the bot's side gets a bot object, and its user number is -1 like the bot's own.
        if (botSecond)
            sides[1].bot.emplace(-1, "bot", 7);
        duel = std::make_unique<Duel>(settings, *m_deck, m_data, 1, std::move(sides), 99, kStart);
        now = kStart;
    }

    // Moves the clock and collects what the duel sent.
    void at(int64_t ms)
    {
        // `now` is set before the tick, so later steps written as now + n count from this moment.
        now = ms;
        duel->tick(now);
        collect();
    }
    void after(int64_t ms) { at(now + ms); }
    void collect()
    {
        for (Duel::Message& m : duel->takeMessages())
            inbox[m.side].push_back(m.body);
    }
    // The last message `msgid` side `s` got since the inbox was last cleared.
    Json::Value last(int s, int msgid)
    {
        // Searches from the newest message backwards. When there is none, the null value returned
        // below reads as null for each member, so a comparison fails instead of crashing.
        for (auto it = inbox[s].rbegin(); it != inbox[s].rend(); ++it)
            if ((*it)["msgid"].asInt() == msgid)
                return *it;
        return Json::Value();
    }
    int count(int s, int msgid)
    {
        int n = 0;
        for (const Json::Value& m : inbox[s])
            n += m["msgid"].asInt() == msgid;
        return n;
    }
    // Submits at the given time without a tick before it, so the duel has to judge the arrival
    // time by itself. It also moves `now` there, so the next relative time counts from this
    // answer. Choice 0 leaves the submit member out.
    int answer(int side, int choice, int64_t atMs)
    {
        now = atMs;
        Json::Value req(Json::objectValue);
        req["msgid"] = CMD_PK1_SUBMIT;
        if (choice)
            req["submit"] = choice;
        const int code = duel->submit(side, req, atMs);
        collect();
        return code;
    }
    // The prop is used only after its check passed, so a refused one changes nothing. card() below
    // works the same way.
    int prop(int side, int no)
    {
        const int code = duel->checkProp(side, no);
        if (code == result::kOk)
            duel->useProp(side, no, now);
        collect();
        return code;
    }
    int card(int side, int no)
    {
        const int code = duel->checkCard(side, no);
        if (code == result::kOk)
            duel->playCard(side, no, now);
        collect();
        return code;
    }
    // Answers the three "must" questions (both right) and stops in side 0's card phase.
    void throughMust()
    {
        at(kStart + 1000);
        // Both sides answer 2000 ms after the push, which closes the question without waiting for
        // its time. The pause then leads to the next question, and after the third round to side
        // 0's card phase.
        for (int q = 0; q < 3; ++q) {
            const int64_t pushed = now;
            ASSERT_EQ(answer(0, 1, pushed + 2000), 0);
            ASSERT_EQ(answer(1, 1, pushed + 2000), 0);
            after(1000); // the pause, then the next step
        }
    }

    testsupport::TempFolder m_folder { "duel-engine" };
    server::GameData m_data;
    std::unique_ptr<server::DuelDeck> m_deck;
    DuelSettings settings;
    // Declared after the data, deck and settings it is built from, so it is destroyed before them.
    std::unique_ptr<Duel> duel;
    int64_t now = 0;
    std::map<int, std::vector<Json::Value>> inbox;
};

// Walks through one whole cycle: three "must" questions, a card phase and a turn for side 0, the
// same for side 1, and then the snatch as question 6.
TEST_F(DuelEngine, RunsMustQuestionsThenCardPhasesTurnsAndSnatches)
{
    start();
    at(kStart + 999);
    EXPECT_EQ(count(0, CMD_PK1_QUESTION), 0) << "nothing before the start delay";
    at(kStart + 1000);
    for (int s = 0; s < 2; ++s) {
        const Json::Value q = last(s, CMD_PK1_QUESTION);
        EXPECT_EQ(q["type"], "must");
        EXPECT_EQ(q["times"], 15);
        EXPECT_EQ(q["index"], 1);
        EXPECT_EQ(q["goal"], 0);
        EXPECT_EQ(q["opponent"]["goal"], 0);
        EXPECT_FALSE(q.isMember("replier"));
        EXPECT_TRUE(m_data.questionLevel(q["catalog"].asString(), q["query"].asInt()) >= 0 && q["query"].asInt() > 0);
    }
    EXPECT_EQ(last(0, CMD_PK1_QUESTION)["query"], last(1, CMD_PK1_QUESTION)["query"]) << "both answer the same question";
    throughMust();
    EXPECT_EQ(count(0, CMD_PK1_QUESTION), 3);
    const Json::Value phase0 = last(0, PK1_PROP_START);
    EXPECT_EQ(phase0["ready"], false);
    EXPECT_EQ(phase0["goal"], 3) << "three right must answers";
    EXPECT_EQ(phase0["opponent"]["goal"], 3);
    EXPECT_EQ(phase0["times"], 5);
    EXPECT_EQ(last(1, PK1_PROP_START)["ready"], true) << "the rival waits for the card";

    after(5000); // the card phase runs out: side 0's turn
    const Json::Value turn0 = last(0, CMD_PK1_QUESTION);
    EXPECT_EQ(turn0["type"], "turns");
    EXPECT_TRUE(turn0.isMember("replier"));
    EXPECT_FALSE(last(1, CMD_PK1_QUESTION).isMember("replier"));
    EXPECT_EQ(answer(1, 1, now + 1000), result::kNotYourTurn);
    // Answer 3 is wrong but still a valid submission, so the code is 0. It ends the turn, as only
    // side 0 may answer.
    EXPECT_EQ(answer(0, 3, now + 1000), 0);
    EXPECT_EQ(last(1, CMD_PK1_SUBMITED)["opponent"]["submited"], 3) << "the rival sees the chosen answer";
    EXPECT_EQ(count(0, CMD_PK1_SUBMITED), 0);

    after(1000);
    EXPECT_EQ(last(1, PK1_PROP_START)["ready"], false) << "side 1's card phase";
    after(5000);
    EXPECT_TRUE(last(1, CMD_PK1_QUESTION).isMember("replier"));
    // 16000 ms is past the 15 s and the 500 ms of grace, so this tick closes the question. The
    // next call covers the pause.
    after(16000); // side 1 lets its turn run out
    after(1000);
    EXPECT_EQ(last(0, CMD_PK1_QUESTION)["type"], "snatch");
    EXPECT_EQ(last(1, CMD_PK1_QUESTION)["type"], "snatch");
    EXPECT_EQ(last(0, CMD_PK1_QUESTION)["index"], 6);
}

TEST_F(DuelEngine, SnatchGoesToTheSmallerTimeLessEachLinksDelay)
{
    settings.mustQuestions = 0;
    settings.cardPhaseSeconds = 0;
    // Arrival times are on the duel's clock, and each side's delay is taken off before they are
    // compared. In the second case side 0 counts 1100 - 0 = 1100 and side 1 counts 1250 - 200 =
    // 1050, so side 1 wins although it arrived later.
    struct Case {
        const char* what;
        int delay0, delay1;
        int64_t arrive0, arrive1; // after the push; 0 = a wrong answer at 500 ms
        int code1;                // for side 1's answer
        int goals0, goals1;
    };
    // In the fourth case 1100 - 50 and 1200 - 150 both give 1050, a tie that pays both sides two
    // goals. In the first, the snatch is already decided when side 1 arrives, so its answer finds
    // no open question.
    const Case cases[] = {
        { "the nearer player answers sooner", 0, 0, 1000, 1500, result::kNoQuestionOpen, 2, 0 },
        { "the far player's answer arrives later but was quicker", 0, 200, 1100, 1250, 0, 0, 2 },
        { "the same millisecond gives both the snatch", 0, 0, 1200, 1200, 0, 2, 2 },
        { "equal times after the delay give both the snatch", 50, 150, 1100, 1200, 0, 2, 2 },
        { "a wrong answer leaves the other free", 0, 0, 0, 3000, 0, 0, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Start at the snatch: with the cycle shifted by two steps the first question is one.
        settings.mustQuestions = -2;
        start();
        duel->setDelay(0, c.delay0);
        duel->setDelay(1, c.delay1);
        at(kStart + 1000);
        ASSERT_EQ(last(0, CMD_PK1_QUESTION)["type"], "snatch");
        const int64_t pushed = now;
        // The two answers are handed over in the order of their arrival, so the duel's clock never
        // runs backwards.
        if (c.arrive0 && c.arrive0 <= c.arrive1) {
            EXPECT_EQ(answer(0, 1, pushed + c.arrive0), 0);
        }
        if (!c.arrive0) {
            EXPECT_EQ(answer(0, 2, pushed + 500), 0);
        }
        EXPECT_EQ(answer(1, 1, pushed + c.arrive1), c.code1);
        if (c.arrive0 > c.arrive1) {
            EXPECT_EQ(answer(0, 1, pushed + c.arrive0), 0);
        }
        after(1000);
        EXPECT_EQ(duel->goals(0), c.goals0);
        EXPECT_EQ(duel->goals(1), c.goals1);
        // Without this, last() could find the question of the previous case.
        inbox.clear();
    }
}

TEST_F(DuelEngine, SnatchWaitsOnlyAsLongAsTheOthersDelayCouldStillMakeThemQuicker)
{
    settings.mustQuestions = -2; // the first question is a snatch
    start();
    duel->setDelay(1, 200);
    at(kStart + 1000);
    const int64_t pushed = now;
    // Side 0's time is 1000. With a delay of 200, an answer from side 1 arriving at 1200 would
    // also count 1000 and tie, while one at 1201 would count 1001 and lose. So the question stays
    // open at 1200 and closes at 1201.
    ASSERT_EQ(answer(0, 1, pushed + 1000), 0);
    at(pushed + 1200);
    EXPECT_TRUE(duel->questionOpen()) << "side 1 could still arrive with a time as small";
    EXPECT_EQ(duel->nextDeadlineMs(), pushed + 1200 + 1 + server::kEarlyMs) << "a wake-up no sooner than the decision";
    at(pushed + 1201);
    EXPECT_FALSE(duel->questionOpen());
    EXPECT_EQ(duel->goals(0), 2);
    EXPECT_EQ(answer(1, 1, pushed + 1202), result::kNoQuestionOpen) << "too late to beat the snatch";
    EXPECT_EQ(duel->goals(1), 0);
}

TEST_F(DuelEngine, AnAnswerSentBeforeItsQuestionArrivedIsRefused)
{
    start();
    // The delay is one way: 200 ms for the question to arrive and 200 ms for the answer to return
    // make 400 ms the earliest believable arrival.
    duel->setDelay(0, 200);
    at(kStart + 1000);
    const int64_t pushed = now;
    EXPECT_EQ(answer(0, 1, pushed + 399), result::kNoQuestionOpen) << "it left the player before the question reached them";
    EXPECT_EQ(answer(0, 1, pushed + 400), 0) << "a round trip after the push";
    EXPECT_EQ(answer(1, 1, pushed + 1), 0) << "no delay, no such doubt";
}

TEST_F(DuelEngine, AnswersInTimeGraceAndLate)
{
    struct Case {
        int delay;
        int64_t arrive;
        int code;
        int goals;
    };
    // The limit is 15000 + 500 = 15500. In the fourth row 15750 - 250 is exactly that and still
    // counts. In the last row only 250 of the 400 ms are taken off, which leaves 15501, one too
    // many.
    const Case cases[] = {
        { 0, 15000, 0, 1 },                  // at the time
        { 0, 15500, 0, 1 },                  // within the grace
        { 0, 15501, result::kTooLate, 0 },   // after the grace: no answer
        { 250, 15750, 0, 1 },                // the far player's delay is taken off
        { 400, 15751, result::kTooLate, 0 }, // … but never more than 250 ms
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arrive);
        start();
        duel->setDelay(0, c.delay);
        at(kStart + 1000);
        const int64_t pushed = now;
        // Side 1 answers wrong at the start, so the question stays open for side 0 alone and its
        // goals depend only on its own answer.
        EXPECT_EQ(answer(1, 2, pushed + 1000), 0);
        EXPECT_EQ(answer(0, 1, pushed + c.arrive), c.code);
        after(2000);
        EXPECT_EQ(duel->goals(0), c.goals);
        inbox.clear();
    }
}

TEST_F(DuelEngine, RefusalsChangeNothing)
{
    server::Loadout loadout;
    // One card and two props are equipped; the zeros are empty slots.
    loadout.cards = { 1, 0, 0 };
    loadout.props = { 46, 48 };
    start(loadout, loadout);
    Json::Value bad(Json::objectValue);
    EXPECT_EQ(answer(0, 1, kStart + 10), result::kNoQuestionOpen) << "before the first question";
    EXPECT_EQ(prop(0, 46), result::kNoQuestionOpen);
    at(kStart + 1000);
    // A choice has to be a whole number from 1 to 4. These go to submit() directly, because
    // answer() takes only an int and leaves out a 0.
    for (const Json::Value& value : { Json::Value("x"), Json::Value(5), Json::Value(0), Json::Value(1.5), Json::Value(Json::arrayValue) }) {
        bad["submit"] = value;
        EXPECT_EQ(duel->submit(0, bad, now + 100), result::kBadRequest) << value;
    }
    EXPECT_EQ(card(0, 1), result::kNotCardPhase) << "a card outside a card phase";
    // There is no card phase here either, so this code shows that the equipment is checked before
    // the phase.
    EXPECT_EQ(card(0, 5), result::kNotEquipped) << "a card not equipped";
    EXPECT_EQ(card(0, 999), result::kNotEquipped) << "no such card";
    EXPECT_EQ(prop(0, 47), result::kNotEquipped) << "a prop not equipped";
    EXPECT_EQ(prop(0, 1), result::kNotEquipped) << "a card used as a prop";
    EXPECT_EQ(prop(0, 46), 0);
    EXPECT_EQ(prop(0, 48), result::kPropSpent) << "one prop per question";
    // Still accepted, so the refused submissions above did not use up the side's answer.
    EXPECT_EQ(answer(0, 1, now + 2000), 0);
    EXPECT_EQ(answer(0, 2, now + 2100), result::kAlreadyAnswered);
    EXPECT_EQ(prop(1, 46), 0);
    // The second answer closes the question, so the next line already falls into the pause.
    EXPECT_EQ(answer(1, 1, now + 2200), 0);
    EXPECT_EQ(prop(1, 48), result::kNoQuestionOpen) << "in the pause";
    after(1000);
    // Used in question 1 with a cooling of two, so it is still blocked in question 2.
    EXPECT_EQ(prop(0, 46), result::kItemCooling) << "cooling two questions";
    EXPECT_EQ(duel->goals(0), 1);
    EXPECT_EQ(duel->goals(1), 1);
    duel->forfeit(1, now);
    collect();
    EXPECT_TRUE(duel->ended());
    EXPECT_EQ(answer(0, 1, now + 10), result::kNoDuel) << "after the end";
    EXPECT_EQ(prop(0, 48), result::kNoDuel);
    EXPECT_EQ(card(0, 1), result::kNoDuel);
}

TEST_F(DuelEngine, PropEffects)
{
    server::Loadout loadout;
    loadout.props = { 46, 47 };
    server::Loadout other;
    other.props = { 48, 50 };
    start(loadout, other);
    at(kStart + 1000);
    const int64_t pushed = now;
    ASSERT_EQ(prop(0, 46), 0);
    Json::Value d1 = last(0, CMD_PK1_USEPROP);
    EXPECT_EQ(d1["class"], "D1");
    EXPECT_EQ(d1["arg2"], 10);
    EXPECT_EQ(d1["useself"], true);
    EXPECT_EQ(d1["cooling"], 2);
    EXPECT_EQ(last(1, CMD_PK1_USEPROP)["useself"], false) << "the rival hears of it";
    ASSERT_EQ(prop(1, 48), 0);
    EXPECT_EQ(last(1, CMD_PK1_USEPROP)["class"], "D3");
    EXPECT_EQ(last(1, CMD_PK1_USEPROP)["arg1"], 10);
    EXPECT_EQ(duel->goals(1), 1) << "a goal at once";
    EXPECT_EQ(answer(1, 2, pushed + 3000), 0);
    // Side 0's time is now 15 + 10 = 25 s, so 24 s is in time, while without the prop the question
    // would have ended at 15.5 s.
    EXPECT_EQ(answer(0, 1, pushed + 24000), 0) << "ten more seconds for side 0 only";
    after(1000);
    EXPECT_EQ(duel->goals(0), 1);

    // Question 2: scissors hide a wrong answer; question 3 is refused, nobody scores.
    ASSERT_EQ(prop(0, 47), 0);
    // Answer 1 is the right one in this data, so the hidden one has to be 2, 3 or 4.
    const int hidden = last(0, CMD_PK1_USEPROP)["arg1"].asInt();
    EXPECT_TRUE(hidden >= 2 && hidden <= 4) << hidden;
    EXPECT_EQ(last(0, CMD_PK1_USEPROP)["class"], "D2");
    ASSERT_EQ(answer(0, 1, now + 1000), 0);
    ASSERT_EQ(answer(1, 1, now + 1000), 0);
    after(1000);
    EXPECT_EQ(duel->goals(0), 2);
    EXPECT_EQ(duel->goals(1), 2);
    // Side 0 has already answered right when side 1 refuses the question, so its unchanged score
    // below shows that the refusal cancels an answer already given.
    ASSERT_EQ(answer(0, 1, now + 1000), 0);
    ASSERT_EQ(prop(1, 50), 0);
    EXPECT_EQ(last(0, CMD_PK1_USEPROP)["class"], "D5");
    EXPECT_FALSE(duel->questionOpen()) << "the refused question is over";
    after(1000);
    EXPECT_EQ(duel->goals(0), 2) << "nobody scores on it";
    EXPECT_EQ(duel->goals(1), 2);
}

TEST_F(DuelEngine, HintPointsAtTheRightAnswer)
{
    server::Loadout loadout;
    loadout.props = { 49, 0 };
    start(loadout);
    at(kStart + 1000);
    ASSERT_EQ(prop(0, 49), 0);
    EXPECT_EQ(last(0, CMD_PK1_USEPROP)["class"], "D4");
    EXPECT_EQ(last(0, CMD_PK1_USEPROP)["arg1"], 1);
}

TEST_F(DuelEngine, CardsPickTheNextQuestionAndCool)
{
    server::Loadout loadout;
    loadout.cards = { 1, 37, 0 };
    // Without "must" questions the duel opens with side 0's card phase.
    settings.mustQuestions = 0;
    start(loadout, loadout);
    at(kStart + 1000);
    ASSERT_EQ(last(0, PK1_PROP_START)["ready"], false);
    EXPECT_EQ(card(1, 1), result::kNotCardPhase) << "not side 1's phase";
    // Playing a card ends the phase, so no time has to pass before the question is read below.
    ASSERT_EQ(card(0, 1), 0);
    EXPECT_EQ(last(0, CMD_PK1_USECARD)["useself"], true);
    EXPECT_EQ(last(1, CMD_PK1_USECARD)["useself"], false);
    EXPECT_EQ(last(1, CMD_PK1_USECARD)["card"], 1);
    EXPECT_EQ(last(0, CMD_PK1_USECARD)["cooling"], 1);
    const Json::Value q = last(0, CMD_PK1_QUESTION);
    EXPECT_EQ(q["type"], "turns") << "the question follows the card at once";
    EXPECT_EQ(q["catalog"], "XW") << "the card's bank";
    // Through side 1's turn and the snatch to side 0's next card phase.
    ASSERT_EQ(answer(0, 1, now + 1000), 0);
    // In turn: the pause, side 1's card phase, side 1's turn running out, the pause, the snatch
    // running out, and the pause before side 0's card phase.
    after(1000);
    after(5000);
    after(16000);
    after(1000);
    after(16000);
    after(1000);
    ASSERT_TRUE(duel->cardPhaseOf(0));
    EXPECT_EQ(card(0, 1), result::kItemCooling);
    EXPECT_EQ(card(0, 37), 0) << "another card is free";
}

TEST_F(DuelEngine, RoleSkills)
{
    server::Loadout cat;
    cat.role = 52;
    server::Loadout oldTime;
    oldTime.role = 54;
    start(cat, oldTime);
    at(kStart + 1000);
    // 15 + 3 = 18 seconds, for the side with the role only.
    EXPECT_EQ(last(1, CMD_PK1_QUESTION)["times"], 18) << "the old man's three seconds";
    EXPECT_EQ(last(0, CMD_PK1_QUESTION)["times"], 15);
    EXPECT_EQ(last(1, CMD_PK1_USEPROLE_REPLY)["role"], 54);
    EXPECT_EQ(last(1, CMD_PK1_USEPROLE_REPLY)["me"], true);
    EXPECT_EQ(last(0, CMD_PK1_USEPROLE_REPLY)["me"], false);
    // A wrong answer, but accepted with 0 like any valid one. The role takes it back, which is why
    // the same side may answer this question a second time below.
    ASSERT_EQ(answer(0, 3, now + 1000), 0);
    EXPECT_EQ(last(0, CMD_PK1_USEPROLE_REPLY)["role"], 52) << "the lucky cat takes the wrong answer back";
    EXPECT_EQ(last(0, CMD_PK1_USEPROLE_REPLY)["me"], true);
    EXPECT_EQ(answer(0, 1, now + 1000), 0) << "and the player answers again";
    ASSERT_EQ(answer(1, 1, now + 100), 0);
    after(1000);
    EXPECT_EQ(duel->goals(0), 1);
    // Side 1 has not answered, so the question is still open. The second try is refused because
    // the role's skill is spent, not because time ran out.
    ASSERT_EQ(answer(0, 2, now + 1000), 0);
    EXPECT_EQ(answer(0, 1, now + 100), result::kAlreadyAnswered) << "only once per duel";
}

TEST_F(DuelEngine, ScholarsStreakAndCouriersHeadStart)
{
    server::Loadout scholar;
    scholar.role = 51;
    server::Loadout courier;
    courier.role = 53;
    start(scholar, courier);
    throughMust(); // three right answers each
    // Three goals for the "must" questions and one for the streak. Side 1 also had three right but
    // has another role, so it stays at 3.
    EXPECT_EQ(duel->goals(0), 4) << "three in a row give one more";
    EXPECT_EQ(duel->goals(1), 3);
    EXPECT_EQ(last(0, CMD_PK1_USEPROLE_REPLY)["role"], 51);
    // From here to the snatch: side 0's card phase runs out, it answers its turn, then after the
    // pause side 1's card phase and turn both run out.
    after(5000);
    ASSERT_EQ(answer(0, 1, now + 1000), 0);
    after(1000);
    after(5000);
    after(16000);
    after(1000);
    ASSERT_EQ(last(1, CMD_PK1_QUESTION)["type"], "snatch");
    EXPECT_EQ(last(0, CMD_PK1_USEPROLE_REPLY)["role"], 53) << "announced with the snatch";
    const int64_t pushed = now;
    ASSERT_EQ(answer(0, 1, pushed + 1000), 0);
    // The role takes 500 ms off, so 1400 counts as 900 and beats side 0's 1000. The snatch pays
    // two goals on top of the three from the "must" questions.
    ASSERT_EQ(answer(1, 1, pushed + 1400), 0);
    after(600);
    EXPECT_EQ(duel->goals(1), 5) << "the courier's 1400 ms count as 900";
}

TEST_F(DuelEngine, EndsAtTenGoalsOrTheLastQuestion)
{
    settings.cardPhaseSeconds = 0;
    // Twenty "must" questions keep the duel from moving on to turns, so side 0 gains one goal per
    // question and reaches ten with the tenth.
    settings.mustQuestions = 20;
    start();
    at(kStart + 1000);
    for (int q = 0; q < 10 && !duel->ended(); ++q) {
        ASSERT_EQ(answer(0, 1, now + 1000), 0);
        ASSERT_EQ(answer(1, 2, now + 100), 0);
        after(1000);
    }
    ASSERT_TRUE(duel->ended());
    EXPECT_EQ(duel->questionsAsked(), 10);
    EXPECT_EQ(duel->outcome().winner, 0);
    EXPECT_EQ(duel->outcome().reason, Duel::EndReason::Goals);

    // start() builds a new duel with the lower limit. Side 1 is right once, in the first question,
    // and the rest are wrong on both sides, so it wins 1 to 0 when the fourth question ends.
    settings.maxQuestions = 4;
    start();
    at(kStart + 1000);
    for (int q = 0; q < 4; ++q) {
        ASSERT_FALSE(duel->ended());
        ASSERT_EQ(answer(0, 2, now + 1000), 0);
        ASSERT_EQ(answer(1, q == 0 ? 1 : 2, now + 100), 0);
        after(1000);
    }
    ASSERT_TRUE(duel->ended());
    EXPECT_EQ(duel->outcome().winner, 1);
    EXPECT_EQ(duel->outcome().reason, Duel::EndReason::Questions);
}

TEST_F(DuelEngine, DisconnectedPlayerLosesAfterTheGrace)
{
    start();
    at(kStart + 1000);
    // Side 1 is gone from kStart + 1500. Its grace of 10 s therefore ends at kStart + 11500, and
    // the checks below look one millisecond before that and exactly then.
    duel->disconnected(1, now + 500);
    ASSERT_EQ(answer(0, 1, now + 1000), 0);
    at(now + 1000);
    EXPECT_FALSE(duel->ended()) << "the duel goes on during the grace";
    EXPECT_EQ(duel->goals(0), 1) << "the gone player's question closed without an answer";
    at(kStart + 1500 + 10'000 - 1);
    EXPECT_FALSE(duel->ended());
    at(kStart + 1500 + 10'000);
    ASSERT_TRUE(duel->ended());
    EXPECT_EQ(duel->outcome().winner, 0);
    EXPECT_EQ(duel->outcome().reason, Duel::EndReason::Disconnected);

    // Both gone: the one who left first loses, whatever the score.
    start();
    at(kStart + 1000);
    ASSERT_EQ(answer(1, 1, now + 1000), 0);
    duel->disconnected(1, now + 100);
    duel->disconnected(0, now + 200);
    // Both graces have run out by this one tick, side 1's 100 ms earlier. The earlier one decides,
    // so side 0 wins although only side 1 had answered.
    at(now + 10'200);
    ASSERT_TRUE(duel->ended());
    EXPECT_EQ(duel->outcome().winner, 0);
}

TEST_F(DuelEngine, TheBotPlaysThroughTheSameDuel)
{
    start({}, {}, true);
    int64_t t = kStart;
    // Jumps from one deadline to the next, as a timer would. The cap of one hour on the duel's
    // clock makes a duel that never ends fail instead of looping for ever.
    while (!duel->ended() && t < kStart + 3'600'000) {
        const std::optional<int64_t> next = duel->nextDeadlineMs();
        // A running duel has to name a next deadline, or nothing would wake it up again.
        ASSERT_TRUE(next.has_value());
        // Greater than t - 1 means t or later, so a deadline due right now is allowed.
        ASSERT_GT(*next, t - 1) << "deadlines never lie in the past";
        t = *next;
        at(t);
    }
    ASSERT_TRUE(duel->ended());
    EXPECT_EQ(duel->outcome().winner, 1) << "the player never answered";
    EXPECT_GE(duel->goals(1), 1);
    EXPECT_EQ(count(1, CMD_PK1_QUESTION), 0) << "nothing is sent to the bot";
    EXPECT_GT(count(0, CMD_PK1_QUESTION), 3);

    // With less time than the bot needs, its answers come too late and count as none.
    settings.questionSeconds = 1;
    settings.answerGraceMs = 0;
    start({}, {}, true);
    at(kStart + 1000);
    // 1001 ms after the push is the first millisecond past the one-second limit, and there is no
    // grace, so the question closes before the bot has answered.
    at(kStart + 1000 + 1001);
    EXPECT_FALSE(duel->questionOpen());
    after(1000);
    EXPECT_EQ(duel->goals(1), 0) << "the bot answers after 2 s at the soonest";
}

} // namespace
