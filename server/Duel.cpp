/*
 * Moves a duel through its phases: a start delay, an optional card phase, a question and a pause,
 * over and over until end(). Ticks, answers, props and closed connections carry their time into
 * advance(), which settles whatever is due by then. pushQuestion() opens a fresh m_open, record()
 * fills in its answers, questionSettled() decides when it may close and closeQuestion() scores it.
 * Messages gather in m_out until takeMessages() is called. checkCard() and checkProp() must pass
 * before playCard() and useProp(), which apply an item without testing it again.
 */
#include "Duel.h"

#include "WireJson.h"

#include "protocol/MessageCatalogue.h"

#include <algorithm>
#include <functional>

namespace server {

using namespace protocol;

namespace {

template <typename Slots>
bool holds(const Slots& slots, int articleNo)
{
    // Zero and negative numbers are refused before the search, so a slot that holds 0 never
    // matches a request for article 0.
    return articleNo > 0 && std::find(slots.begin(), slots.end(), articleNo) != slots.end();
}

} // namespace

// The deck and the game data are kept by reference and must outlive the duel; the settings are
// copied. The level is forced into 1 to 5, so a 7 becomes 5. Nothing is sent yet: the phase stays
// Starting until advance() gets a time at or after nowMs plus firstQuestionDelayMs.
Duel::Duel(const DuelSettings& settings, const DuelDeck& deck, const GameData& data, int level, std::array<DuelSideSetup, 2> sides,
    uint64_t seed, int64_t nowMs)
    : m_settings(settings)
    , m_deck(deck)
    , m_data(data)
    , m_level(std::clamp(level, 1, 5))
    , m_rng(seed)
{
    for (size_t s = 0; s < 2; ++s)
        m_sides[s].setup = std::move(sides[s]);
    m_phaseEndsMs = nowMs + m_settings.firstQuestionDelayMs;
}

// Test the result for -1 before using it: the other methods index m_sides with the side they are
// given and do not check it.
int Duel::sideOf(int64_t userNo) const
{
    for (int s = 0; s < 2; ++s)
        if (m_sides[static_cast<size_t>(s)].setup.userNo == userNo)
            return s;
    return -1;
}

// Also affects the open question, since sideDeadline() and submit() read delayMs when they run.
// The clamp keeps a large estimate from stretching a deadline by more than maxOneWayDelayMs.
void Duel::setDelay(int side, int delayMs)
{
    m_sides[static_cast<size_t>(side)].delayMs = std::clamp(delayMs, 0, m_settings.maxOneWayDelayMs);
}

std::vector<Duel::Message> Duel::takeMessages()
{
    // The swap leaves m_out empty, so each message is handed over once, in the order it was made.
    std::vector<Message> out;
    out.swap(m_out);
    return out;
}

void Duel::send(int side, Json::Value body)
{
    if (isBot(side))
        return;
    body["result"] = result::kOk;
    m_out.push_back({ side, std::move(body) });
}

void Duel::sendBoth(const std::function<Json::Value(int side)>& bodyFor)
{
    for (int s = 0; s < 2; ++s)
        send(s, bodyFor(s));
}

void Duel::rolePush(int owner, int role)
{
    sendBoth([&](int s) {
        Json::Value push(Json::objectValue);
        push["msgid"] = CMD_PK1_USEPROLE_REPLY;
        push["index"] = std::max(m_index, 1);
        push["role"] = role;
        push["me"] = s == owner;
        return push;
    });
}

// ---- the order of steps -------------------------------------------------------------------------

void Duel::tick(int64_t nowMs)
{
    advance(nowMs);
}

// A pass that closes a question or starts a step goes round again, as the next phase may be due
// already (a pause of 0 ms, say). The cap of eight keeps a chain of zero-length steps from holding
// the loop; what is left waits for the next call.
void Duel::advance(int64_t nowMs)
{
    // Each pass moves at most one step; a step that is due at once is taken by the next pass.
    for (int pass = 0; pass < 8 && m_phase != Phase::Ended; ++pass) {
        // The grace that ran out first loses (both gone: the one who left first).
        int lapsed = -1;
        // Tested before any phase work, so a side whose grace is over loses even if the question
        // would settle in this same call. With a grace of 20 s, sides gone at 5000 and 7000 and a
        // call at 30000, both have lapsed and the one gone at 5000 loses; equal times pick side 0.
        for (int s = 0; s < 2; ++s) {
            const Side& side = m_sides[static_cast<size_t>(s)];
            if (side.goneMs && nowMs >= *side.goneMs + 1000LL * m_settings.disconnectGraceSeconds
                && (lapsed < 0 || *side.goneMs < *m_sides[static_cast<size_t>(lapsed)].goneMs))
                lapsed = s;
        }
        if (lapsed >= 0) {
            end(1 - lapsed, EndReason::Disconnected);
            return;
        }
        if (m_phase == Phase::Question) {
            if (!questionSettled(nowMs))
                return;
            closeQuestion(nowMs);
            continue;
        }
        // Starting, CardPhase and Pause all wait on m_phaseEndsMs. A card phase that runs out goes
        // straight to its question without a card; the other two go through beginStep().
        if (nowMs < m_phaseEndsMs)
            return;
        if (m_phase == Phase::CardPhase) {
            pushQuestion(nowMs);
            continue;
        }
        beginStep(nowMs);
    }
}

// m_index counts the questions already pushed, so it is also the zero-based number of the step to
// come: after two questions, duelStep() is asked for step 2, the third.
void Duel::beginStep(int64_t nowMs)
{
    // closeQuestion() has already ended a duel that used up its questions, so this catches a limit
    // of 0 or less before the first one.
    if (m_index >= m_settings.maxQuestions) {
        end(leader(), EndReason::Questions);
        return;
    }
    const DuelStep step = duelStep(m_settings, m_index);
    // Only a turn question of a human side gets a card phase; a setting of 0 seconds switches the
    // phase off.
    if (step.kind == QuestionKind::Turns && !isBot(step.side) && !m_cardPhaseDone && m_settings.cardPhaseSeconds > 0) {
        m_phase = Phase::CardPhase;
        m_cardSide = step.side;
        m_cardPhaseDone = true;
        m_phaseEndsMs = nowMs + 1000LL * m_settings.cardPhaseSeconds;
        // Counted as the phase opens, so cardPhases already includes the current one when
        // checkCard() and playCard() work out the cooling.
        ++m_sides[static_cast<size_t>(step.side)].cardPhases;
        sendBoth([&](int s) {
            Json::Value push(Json::objectValue);
            push["msgid"] = PK1_PROP_START;
            push["ready"] = s != step.side; // true: the rival plays a card now
            push["goal"] = m_sides[static_cast<size_t>(s)].goals;
            push["opponent"]["goal"] = m_sides[static_cast<size_t>(1 - s)].goals;
            push["times"] = m_settings.cardPhaseSeconds;
            return push;
        });
        return;
    }
    pushQuestion(nowMs);
}

// A bank must have strictly more misses to replace the one found, so a tie goes to the first in
// key order: with "a" and "b" at 2 misses each, "a" is returned.
std::string Duel::weakestBankOf(int side) const
{
    const auto& misses = m_sides[static_cast<size_t>(side)].misses;
    std::string weakest;
    int most = 0;
    for (const auto& [bank, count] : misses)
        if (count > most) {
            most = count;
            weakest = bank;
        }
    return weakest; // "" (any bank) while the side has missed nothing
}

// A played card sets the level and may set the bank; otherwise the duel's level and any bank
// apply. If the wanted bank yields nothing, a second draw takes any bank. The order matters:
// m_cardSide is read to find the rival before it is reset, and m_index and times are set before
// questionPush() reads them.
void Duel::pushQuestion(int64_t nowMs)
{
    const DuelStep step = duelStep(m_settings, m_index);
    std::string bank;
    int level = m_level;
    if (m_nextCard) {
        level = m_nextCard->level;
        if (m_nextCard->bank == CardBank::Named)
            bank = m_nextCard->code;
        else if (m_nextCard->bank == CardBank::RivalWeakest)
            bank = weakestBankOf(1 - m_cardSide);
    }
    // Cleared whether or not the draw succeeds, so a card shapes one question only.
    m_nextCard.reset();
    std::optional<DeckQuestion> drawn = m_deck.draw(bank, level, m_used, m_rng);
    if (!drawn && !bank.empty())
        drawn = m_deck.draw("", level, m_used, m_rng);
    if (!drawn) {
        // No question at all in the data: the duel cannot go on; the one ahead wins.
        end(leader(), EndReason::Questions);
        return;
    }
    m_used.push_back(*drawn);
    m_lastTimedOut = {};
    m_open = OpenQuestion();
    m_open.question = *drawn;
    m_open.kind = step.kind;
    m_open.replier = step.kind == QuestionKind::Turns ? step.side : -1;
    ++m_index;
    m_phase = Phase::Question;
    m_cardPhaseDone = false;
    m_cardSide = -1;
    // Both sides get the same push time. The bot's answer is fixed here as a moment and a
    // right-or-wrong flag, which questionSettled() plays out later; in the other side's turn the
    // bot gets none.
    for (int s = 0; s < 2; ++s) {
        Side& side = m_sides[static_cast<size_t>(s)];
        m_open.pushedMs[static_cast<size_t>(s)] = nowMs;
        m_open.times[static_cast<size_t>(s)] =
            m_settings.questionSeconds + (roleSkill(side.setup.loadout.role) == RoleSkill::MoreTime ? kMoreTimeSeconds : 0);
        if (side.setup.bot && mayAnswer(s)) {
            const BotRival::Answer a = side.setup.bot->answer(drawn->level);
            m_open.botAnswerAtMs[static_cast<size_t>(s)] = nowMs + a.afterMs;
            m_open.botRight[static_cast<size_t>(s)] = a.right;
        }
    }
    for (int s = 0; s < 2; ++s)
        send(s, questionPush(s));
    // Role notices follow the question they belong to. MoreTime lengthens each question but is
    // announced at the first only; Early is announced at each snatch.
    for (int s = 0; s < 2; ++s) {
        const RoleSkill skill = roleSkill(m_sides[static_cast<size_t>(s)].setup.loadout.role);
        if ((skill == RoleSkill::MoreTime && m_index == 1) || (skill == RoleSkill::Early && step.kind == QuestionKind::Snatch))
            rolePush(s, m_sides[static_cast<size_t>(s)].setup.loadout.role);
    }
}

// Built per side, as own and opponent goals swap places. "replier" appears only for the side whose
// turn it is, because m_open.replier is -1 in the other kinds and matches neither side.
Json::Value Duel::questionPush(int side) const
{
    const Side& own = m_sides[static_cast<size_t>(side)];
    Json::Value push(Json::objectValue);
    push["msgid"] = CMD_PK1_QUESTION;
    push["type"] = kindName(m_open.kind);
    if (m_open.replier == side)
        push["replier"] = 1;
    push["goal"] = own.goals;
    push["opponent"]["goal"] = m_sides[static_cast<size_t>(1 - side)].goals;
    push["times"] = m_open.times[static_cast<size_t>(side)];
    push["catalog"] = m_open.question.bank;
    push["query"] = m_open.question.no;
    push["index"] = m_index;
    push["rights"] = own.rights;
    return push;
}

// ---- answers ------------------------------------------------------------------------------------

bool Duel::mayAnswer(int side) const
{
    return m_open.kind != QuestionKind::Turns || m_open.replier == side;
}

// The last arrival time that still counts. With a push at 10000, times of 15, a grace of 500 and a
// delay of 80 it is 25580. It is worked out anew on each call, so an AddTime prop or a new delay
// moves it while the question is open.
int64_t Duel::sideDeadline(int side) const
{
    const size_t s = static_cast<size_t>(side);
    return m_open.pushedMs[s] + 1000LL * m_open.times[s] + m_settings.answerGraceMs + m_sides[s].delayMs;
}

// The state of the duel is checked before the content of the request, so a malformed answer out of
// turn gets kNotYourTurn. A request without "submit" is a pass; 1 is the right answer, 2 to 4 are
// wrong. kOk means the answer was accepted, not that it was right, and is also returned when the
// Retry role takes a wrong one back.
int Duel::submit(int side, const Json::Value& request, int64_t arrivalMs)
{
    advance(arrivalMs); // a deadline that passed before this answer came is taken first
    if (m_phase == Phase::Ended)
        return result::kNoDuel;
    const size_t s = static_cast<size_t>(side);
    // Between questions, m_lastTimedOut tells a player who just missed the deadline (kTooLate)
    // from one who has nothing to answer. The next push clears it.
    if (m_phase != Phase::Question)
        return m_lastTimedOut[s] ? result::kTooLate : result::kNoQuestionOpen;
    if (!mayAnswer(side))
        return result::kNotYourTurn;
    if (m_open.answers[s].done)
        return m_open.answers[s].timedOut ? result::kTooLate : result::kAlreadyAnswered;
    int answer = 0; // none: the player let the question go
    if (request.isMember("submit")) {
        if (!wire::readWholeNumber(request, "submit", answer) || answer < 1 || answer > 4)
            return result::kBadRequest;
    }
    // Sooner than a round trip after the push, the player cannot have seen this question: the
    // answer was sent before it (for the last one) and is refused.
    if (arrivalMs - m_open.pushedMs[s] < 2LL * m_sides[s].delayMs)
        return result::kNoQuestionOpen;
    if (arrivalMs - m_open.pushedMs[s] < m_settings.minAnswerMs)
        return result::kTooSoon;
    // Pushed at 10000 and arriving at 12300 with a delay of 100, the answer took 2200 ms. This
    // figure, not the arrival, decides snatches and ties on points.
    const int64_t fairMs = std::max<int64_t>(0, arrivalMs - m_open.pushedMs[s] - m_sides[s].delayMs);
    if (fairMs > 1000LL * m_open.times[s] + m_settings.answerGraceMs) {
        // Only when the delay estimate fell since the push: the answer counts as none.
        m_open.answers[s] = { true, false, fairMs, true };
        m_open.botAnswerAtMs[s].reset();
        advance(arrivalMs);
        return result::kTooLate;
    }
    record(side, answer == 1, fairMs, answer);
    // Closes the question within this same call if this was the last answer awaited.
    advance(arrivalMs);
    return result::kOk;
}

// Takes answers from submit() and from the bot's plan alike. In a turn question the rival is told
// the choice before the Retry test, so it also sees a wrong answer that is then taken back.
void Duel::record(int side, bool right, int64_t fairMs, int answer)
{
    const size_t s = static_cast<size_t>(side);
    Side& own = m_sides[s];
    if (m_open.kind == QuestionKind::Turns && answer != 0) {
        Json::Value push(Json::objectValue);
        push["msgid"] = CMD_PK1_SUBMITED;
        push["opponent"]["submited"] = answer;
        send(1 - side, push);
    }
    // Returning with done still false is what lets the side submit again; the deadline does not
    // move. A pass (answer 0) does not use up the retry.
    if (!right && answer != 0 && roleSkill(own.setup.loadout.role) == RoleSkill::Retry && !own.retryUsed) {
        // The lucky cat takes the wrong answer back once per duel: the player answers again.
        own.retryUsed = true;
        rolePush(side, own.setup.loadout.role);
        return;
    }
    // The bonus comes off before the comparison with bestRightMs. Were kEarlyMs 300, an answer at
    // 1500 would count as 1200 and beat a rival's 1300.
    if (m_open.kind == QuestionKind::Snatch && right && roleSkill(own.setup.loadout.role) == RoleSkill::Early)
        fairMs = std::max<int64_t>(0, fairMs - kEarlyMs);
    m_open.answers[s] = { true, right, fairMs };
    m_open.botAnswerAtMs[s].reset();
    if (m_open.kind == QuestionKind::Snatch && right && (!m_open.bestRightMs || fairMs < *m_open.bestRightMs))
        m_open.bestRightMs = fairMs;
}

// Not a plain query: it first records a bot answer that has fallen due and marks sides that are
// out of time or disconnected as having given none. Then it tells whether the question can close,
// which a snatch may do with one side still silent.
bool Duel::questionSettled(int64_t nowMs)
{
    for (int s = 0; s < 2; ++s) {
        const size_t i = static_cast<size_t>(s);
        if (m_open.answers[i].done || !mayAnswer(s))
            continue;
        // The bot's answer counts when it comes in time (a short --duel-question-seconds may not
        // leave it enough).
        if (m_open.botAnswerAtMs[i] && nowMs >= *m_open.botAnswerAtMs[i] && *m_open.botAnswerAtMs[i] <= sideDeadline(s)) {
            // The planned moment is recorded, not nowMs, so a late tick does not make the bot
            // slower. A wrong bot answer is 2 plus 0 to 2, that is 2, 3 or 4.
            const int64_t at = *m_open.botAnswerAtMs[i];
            const bool right = m_open.botRight[i];
            record(s, right, at - m_open.pushedMs[i], right ? 1 : 2 + static_cast<int>(m_rng() % 3));
        } else if (nowMs > sideDeadline(s) || (m_sides[i].goneMs && !m_open.answers[i].done)) {
            m_open.answers[i] = { true, false, 0, true }; // no answer in time (or no connection): none
        }
    }
    if (m_open.voided)
        return true;
    const auto done = [&](int s) { return !mayAnswer(s) || m_open.answers[static_cast<size_t>(s)].done; };
    if (done(0) && done(1))
        return true;
    if (m_open.kind != QuestionKind::Snatch || !m_open.bestRightMs)
        return false;
    // A right snatch answer wins once no answer of the other side could still count sooner.
    for (int s = 0; s < 2; ++s) {
        if (done(s))
            continue;
        const size_t i = static_cast<size_t>(s);
        const int early = roleSkill(m_sides[i].setup.loadout.role) == RoleSkill::Early ? kEarlyMs : 0;
        // With a push at 10000, a best time of 2000, a delay of 50 and no Early role, an answer
        // arriving at 12050 would tie at 2000. The snatch therefore stays open through 12050 and
        // can close from 12051.
        if (nowMs <= m_open.pushedMs[i] + *m_open.bestRightMs + m_sides[i].delayMs + early)
            return false; // an answer arriving now could still tie or beat it
        if (m_open.botAnswerAtMs[i] && *m_open.botAnswerAtMs[i] - m_open.pushedMs[i] < *m_open.bestRightMs + early)
            return false;
    }
    return true;
}

// Misses are kept per bank because weakestBankOf() reads them for a card. The streak is counted
// only for a side with the Streak role; its bonus comes on top of the question's own goals, and
// the count then starts again from 0.
void Duel::score(int side, bool right, int goals)
{
    Side& own = m_sides[static_cast<size_t>(side)];
    if (!right) {
        own.streak = 0;
        ++own.misses[m_open.question.bank];
        return;
    }
    own.goals += goals;
    ++own.rights;
    own.rightMsTotal += m_open.answers[static_cast<size_t>(side)].fairMs;
    if (roleSkill(own.setup.loadout.role) == RoleSkill::Streak && ++own.streak >= kStreakLength) {
        own.streak = 0;
        own.goals += kStreakGoals;
        rolePush(side, own.setup.loadout.role);
    }
}

// A voided question changes no goals, misses or streak, yet it still counts towards maxQuestions.
// The goal target is tested before the question limit, so a duel that meets both ends with the
// reason Goals.
void Duel::closeQuestion(int64_t nowMs)
{
    for (size_t s = 0; s < 2; ++s)
        m_lastTimedOut[s] = m_open.answers[s].timedOut;
    if (!m_open.voided) {
        if (m_open.kind == QuestionKind::Snatch) {
            // Equal best times (to the millisecond) give both the snatch; a right but slower answer
            // neither scores nor counts as a miss.
            for (int s = 0; s < 2; ++s) {
                const Answer& a = m_open.answers[static_cast<size_t>(s)];
                const bool won = a.done && a.right && m_open.bestRightMs && a.fairMs == *m_open.bestRightMs;
                // A side that had not answered when the snatch closed has right at false, so it
                // takes a miss just as a wrong answer does.
                if (won || !a.right)
                    score(s, won, m_settings.snatchGoals);
            }
        } else {
            for (int s = 0; s < 2; ++s)
                if (mayAnswer(s))
                    score(s, m_open.answers[static_cast<size_t>(s)].right, 1);
        }
    }
    if (std::max(m_sides[0].goals, m_sides[1].goals) >= m_settings.goalsToWin) {
        end(leader(), EndReason::Goals);
        return;
    }
    if (m_index >= m_settings.maxQuestions) {
        end(leader(), EndReason::Questions);
        return;
    }
    m_phase = Phase::Pause;
    m_phaseEndsMs = nowMs + m_settings.pauseMs;
}

// At 5:5 goals and 4:4 right answers, totals of 9000 ms and 8200 ms make side 1 the leader.
int Duel::leader() const
{
    // More goals; then more right answers; then the quicker right answers; then side 0.
    const Side& a = m_sides[0];
    const Side& b = m_sides[1];
    if (a.goals != b.goals)
        return a.goals > b.goals ? 0 : 1;
    if (a.rights != b.rights)
        return a.rights > b.rights ? 0 : 1;
    return b.rightMsTotal < a.rightMsTotal ? 1 : 0;
}

// From here advance() does nothing more and submit() and the checks return kNoDuel. The Fortune
// notice may still be queued, so messages must be taken once more after the end.
void Duel::end(int winner, EndReason reason)
{
    m_phase = Phase::Ended;
    m_outcome = { winner, reason };
    const Side& w = m_sides[static_cast<size_t>(winner)];
    if (roleSkill(w.setup.loadout.role) == RoleSkill::Fortune && m_index > 0) // a duel never begun pays nothing
        rolePush(winner, w.setup.loadout.role);
}

// ---- cards and props ----------------------------------------------------------------------------

int Duel::checkCard(int side, int articleNo) const
{
    if (m_phase == Phase::Ended)
        return result::kNoDuel;
    const Side& own = m_sides[static_cast<size_t>(side)];
    const Article* article = m_data.article(articleNo);
    if (!article || !cardRule(*article) || !holds(own.setup.loadout.cards, articleNo))
        return result::kNotEquipped;
    if (m_phase != Phase::CardPhase || m_cardSide != side)
        return result::kNotCardPhase;
    auto ready = own.cardReadyAt.find(articleNo);
    if (ready != own.cardReadyAt.end() && own.cardPhases < ready->second)
        return result::kItemCooling;
    return result::kOk;
}

// Needs a checkCard() of 0 just before, as the article is dereferenced without a test. Both sides
// are told of the card before the question it shapes is pushed.
void Duel::playCard(int side, int articleNo, int64_t nowMs)
{
    Side& own = m_sides[static_cast<size_t>(side)];
    m_nextCard = cardRule(*m_data.article(articleNo));
    // A card played in the side's first card phase with a cooling of 2 gets 1 + 1 + 2 = 4: phases
    // 2 and 3 refuse it, phase 4 allows it.
    own.cardReadyAt[articleNo] = own.cardPhases + 1 + m_settings.cardCooling;
    sendBoth([&](int s) {
        Json::Value reply(Json::objectValue);
        reply["msgid"] = CMD_PK1_USECARD;
        reply["useself"] = s == side;
        reply["card"] = articleNo;
        reply["cooling"] = m_settings.cardCooling;
        return reply;
    });
    pushQuestion(nowMs); // the card phase ends with the card: its question comes at once
}

int Duel::checkProp(int side, int articleNo) const
{
    if (m_phase == Phase::Ended)
        return result::kNoDuel;
    const Side& own = m_sides[static_cast<size_t>(side)];
    const Article* article = m_data.article(articleNo);
    if (!article || article->type != 2 || !propRule(articleNo) || !holds(own.setup.loadout.props, articleNo))
        return result::kNotEquipped;
    if (m_phase != Phase::Question)
        return result::kNoQuestionOpen;
    if (!mayAnswer(side))
        return result::kNotYourTurn;
    const size_t s = static_cast<size_t>(side);
    // One prop per side and question, and none once the answer stands. A wrong answer taken back
    // by Retry leaves done false, so a prop is still possible.
    if (m_open.answers[s].done || m_open.propUsed[s])
        return result::kPropSpent;
    auto ready = own.propReadyAt.find(articleNo);
    if (ready != own.propReadyAt.end() && m_index < ready->second)
        return result::kItemCooling;
    return result::kOk;
}

// Needs a checkProp() of 0 just before, as the rule is dereferenced untested. Cooling runs on
// question numbers: used in question 3 with a cooling of 2, the prop is ready again at 6.
void Duel::useProp(int side, int articleNo, int64_t nowMs)
{
    const size_t s = static_cast<size_t>(side);
    Side& own = m_sides[s];
    const PropRule rule = *propRule(articleNo);
    m_open.propUsed[s] = true;
    own.propReadyAt[articleNo] = m_index + 1 + m_settings.propCooling;
    int arg1 = 0;
    int arg2 = 0;
    switch (rule.effect) {
    case PropEffect::AddTime:
        m_open.times[s] += kAddTimeSeconds;
        arg2 = kAddTimeSeconds;
        break;
    // Answer 1 is the right one, so the pick is among 2 to 4. The hidden list is shared by both
    // sides: after one has hidden 3, the other gets 2 or 4.
    case PropEffect::HideWrong: {
        std::vector<int> wrong;
        for (int answer = 2; answer <= 4; ++answer)
            if (std::find(m_open.hidden.begin(), m_open.hidden.end(), answer) == m_open.hidden.end())
                wrong.push_back(answer);
        arg1 = wrong.empty() ? 0 : wrong[static_cast<size_t>(m_rng() % wrong.size())];
        m_open.hidden.push_back(arg1);
        break;
    }
    case PropEffect::AddGoal:
        // The goal counts at once, but the target is tested only when the question closes.
        own.goals += 1;
        arg1 = kAddGoalPoints;
        break;
    case PropEffect::ShowRight: arg1 = 1; break;
    case PropEffect::Void: m_open.voided = true; break;
    }
    sendBoth([&](int to) {
        Json::Value reply(Json::objectValue);
        reply["msgid"] = CMD_PK1_USEPROP;
        reply["useself"] = to == side;
        reply["prop"] = articleNo;
        reply["cooling"] = m_settings.propCooling;
        reply["class"] = rule.className;
        reply["arg1"] = arg1;
        reply["arg2"] = arg2;
        return reply;
    });
    // Lets a Void close the question now. The prop's reply is already queued, so it goes out ahead
    // of whatever this call produces.
    advance(nowMs);
}

// ---- leaving ------------------------------------------------------------------------------------

void Duel::disconnected(int side, int64_t nowMs)
{
    Side& own = m_sides[static_cast<size_t>(side)];
    if (m_phase == Phase::Ended || own.goneMs)
        return;
    // Only the first close sets the time, so a repeated report does not restart the grace.
    // advance() then closes the side's open answer as none, and the rival need not wait for it.
    own.goneMs = nowMs;
    advance(nowMs);
}

void Duel::forfeit(int side, int64_t nowMs)
{
    (void)nowMs;
    if (m_phase == Phase::Ended)
        return;
    // No grace applies here, unlike a closed connection: the other side wins whatever the score.
    end(1 - side, EndReason::GaveUp);
}

// The earliest time at which advance() may have work. Answers, props, delays and closed
// connections all shift it, so ask again after each call that changes the duel.
std::optional<int64_t> Duel::nextDeadlineMs() const
{
    if (m_phase == Phase::Ended)
        return std::nullopt;
    std::optional<int64_t> next;
    const auto consider = [&](int64_t at) {
        if (!next || at < *next)
            next = at;
    };
    for (int s = 0; s < 2; ++s)
        if (m_sides[static_cast<size_t>(s)].goneMs)
            consider(*m_sides[static_cast<size_t>(s)].goneMs + 1000LL * m_settings.disconnectGraceSeconds);
    if (m_phase != Phase::Question) {
        consider(m_phaseEndsMs);
        return next;
    }
    for (int s = 0; s < 2; ++s) {
        const size_t i = static_cast<size_t>(s);
        if (m_open.answers[i].done || !mayAnswer(s))
            continue;
        consider(sideDeadline(s) + 1); // an answer at the deadline itself is in time
        if (m_open.botAnswerAtMs[i])
            consider(*m_open.botAnswerAtMs[i]);
        // kEarlyMs is added whatever the side's role, so this wake-up never comes before the last
        // moment at which an answer could still tie.
        if (m_open.bestRightMs)
            consider(m_open.pushedMs[i] + *m_open.bestRightMs + m_sides[i].delayMs + kEarlyMs + 1);
    }
    return next;
}

} // namespace server
