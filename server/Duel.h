// Duel — one live duel between two sides (two players, or a player and the server's bot): its
// questions, card phases, turns and snatches, the judging of answers by the server's clock, the
// cards, props and role skills, and its end. A state machine without I/O: every call takes the
// time, the messages it makes are collected for the owner to send (takeMessages), and the owner
// calls tick() by nextDeadlineMs(). Paying the result is the owner's (DuelRewards). Loop thread only.
//
// Side 0 is the player who waited longer. Rules and numbers: DuelRules.h and server/README.md.
// Fair timing: an answer's time is its arrival less the push of its question less the side's
// one-way delay (given by the owner through setDelay, capped); an answer is in time until the
// question's "times" plus the grace. A snatch is given to the right answer with the smallest such
// time; the duel waits for the other side until no answer of theirs could still be sooner.
#pragma once

#include "BotRival.h"
#include "DuelDeck.h"
#include "DuelRules.h"
#include "PlayerStore.h"

#include <json/json.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace server {

struct DuelSideSetup {
    int64_t userNo = 0;           // below 1 for a bot
    Loadout loadout;              // what is equipped (and held) when the duel starts
    std::optional<BotRival> bot;  // set for the server's bot
};

class Duel {
public:
    enum class EndReason { Goals, Questions, Disconnected, GaveUp };
    struct Outcome {
        int winner = 0;
        EndReason reason = EndReason::Goals;
    };
    struct Message {
        int side = 0;
        Json::Value body;
    };

    Duel(const DuelSettings& settings, const DuelDeck& deck, const GameData& data, int level, std::array<DuelSideSetup, 2> sides,
        uint64_t seed, int64_t nowMs);

    // 0 or 1; -1 when the user is neither side.
    int sideOf(int64_t userNo) const;
    int64_t userOf(int side) const { return m_sides[static_cast<size_t>(side)].setup.userNo; }
    bool isBot(int side) const { return m_sides[static_cast<size_t>(side)].setup.bot.has_value(); }
    const Loadout& loadout(int side) const { return m_sides[static_cast<size_t>(side)].setup.loadout; }

    // The side's one-way delay estimate in ms (capped here), used for its next answers and pushes.
    void setDelay(int side, int delayMs);
    // An answer (request 36); 0 or a refusal code. kTooLate records the answer as none.
    int submit(int side, const Json::Value& request, int64_t arrivalMs);
    // A question card (request 41) or prop (37): check() gives 0 or a refusal code and changes
    // nothing; play() (after a check of 0 and the owner's spending of the item) applies it.
    int checkCard(int side, int articleNo) const;
    void playCard(int side, int articleNo, int64_t nowMs);
    int checkProp(int side, int articleNo) const;
    void useProp(int side, int articleNo, int64_t nowMs);
    // The side's connection closed: it loses after the grace unless the duel ends before.
    void disconnected(int side, int64_t nowMs);
    // The side left the duel (back in the lobby): it loses now.
    void forfeit(int side, int64_t nowMs);

    void tick(int64_t nowMs);
    std::optional<int64_t> nextDeadlineMs() const;
    std::vector<Message> takeMessages();

    bool ended() const { return m_phase == Phase::Ended; }
    const Outcome& outcome() const { return m_outcome; }
    int goals(int side) const { return m_sides[static_cast<size_t>(side)].goals; }
    int questionsAsked() const { return m_index; }
    bool cardPhaseOf(int side) const { return m_phase == Phase::CardPhase && m_cardSide == side; }
    bool questionOpen() const { return m_phase == Phase::Question; }
    QuestionKind openKind() const { return m_open.kind; }
    int openReplier() const { return m_open.replier; }
    const DeckQuestion& openQuestion() const { return m_open.question; }

private:
    enum class Phase { Starting, CardPhase, Question, Pause, Ended };
    struct Answer {
        bool done = false;
        bool right = false;
        int64_t fairMs = 0;
        bool timedOut = false; // closed for want of an answer in time
    };
    struct OpenQuestion {
        DeckQuestion question;
        QuestionKind kind = QuestionKind::Must;
        int replier = -1;
        std::array<int64_t, 2> pushedMs {};
        std::array<int, 2> times {};
        std::array<Answer, 2> answers;
        std::array<bool, 2> propUsed {};
        std::vector<int> hidden;          // answers hidden by scissors
        std::optional<int64_t> bestRightMs; // a snatch's best right answer so far
        std::array<std::optional<int64_t>, 2> botAnswerAtMs;
        std::array<bool, 2> botRight {};
        bool voided = false;
    };
    struct Side {
        DuelSideSetup setup;
        int goals = 0;
        int rights = 0;
        int streak = 0;
        bool retryUsed = false;
        int delayMs = 0;
        int cardPhases = 0;                 // own card phases so far
        std::map<int, int> propReadyAt;     // prop → first question index it may be used on
        std::map<int, int> cardReadyAt;     // card → first own card phase it may be played in
        std::map<std::string, int> misses;  // bank → questions missed
        int64_t rightMsTotal = 0;           // for a tie
        std::optional<int64_t> goneMs;      // when the connection closed
    };

    bool mayAnswer(int side) const;
    int64_t sideDeadline(int side) const;
    void advance(int64_t nowMs);
    void beginStep(int64_t nowMs);
    void pushQuestion(int64_t nowMs);
    void record(int side, bool right, int64_t fairMs, int answer);
    bool questionSettled(int64_t nowMs);
    void closeQuestion(int64_t nowMs);
    void score(int side, bool right, int goals);
    void end(int winner, EndReason reason);
    int leader() const;
    void send(int side, Json::Value body);
    void sendBoth(const std::function<Json::Value(int side)>& bodyFor);
    void rolePush(int owner, int role);
    Json::Value questionPush(int side) const;
    std::string weakestBankOf(int side) const;

    DuelSettings m_settings;
    const DuelDeck& m_deck;
    const GameData& m_data;
    int m_level = 1;
    std::array<Side, 2> m_sides;
    std::mt19937_64 m_rng;
    Phase m_phase = Phase::Starting;
    int64_t m_phaseEndsMs = 0;
    int m_index = 0;           // questions pushed so far; the open one's "index"
    bool m_cardPhaseDone = false;
    int m_cardSide = -1;
    std::optional<CardRule> m_nextCard;
    OpenQuestion m_open;
    std::vector<DeckQuestion> m_used;
    std::array<bool, 2> m_lastTimedOut {}; // the side's last question closed without its answer in time
    Outcome m_outcome;
    std::vector<Message> m_out;
};

} // namespace server
