// DuelRules — the numbers and the rule table of the live duel: its timings and graces, the order
// of question kinds, scoring, and what each question card, prop and role does (read from the
// article data: a card's bank and stars, a prop's effect class, a role's skill). Stateless.
//
// The tables a player reads are in server/README.md ("The live duel"); the values here are those.
#pragma once

#include "GameData.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace server {

struct DuelSettings {
    int firstQuestionDelayMs = 3000; // pairing → first question: the client shows both panels and "VS"
    int pauseMs = 1500;              // a closed question → the next step
    int questionSeconds = 15;        // "times" of a question
    int cardPhaseSeconds = 5;        // "times" of a card phase
    int answerGraceMs = 500;         // an answer may come this much after its time
    int minAnswerMs = 0;             // an answer sooner than this after its push is refused (kTooSoon)
    int maxOneWayDelayMs = 250;      // cap of the one-way delay taken off an answer's time
    int disconnectGraceSeconds = 10; // a player whose connection closed loses the duel after this
    int mustQuestions = 3;           // the first questions, which both answer
    int maxQuestions = 20;           // the duel ends after this many questions at the latest
    int goalsToWin = 10;             // the first to reach it ends the duel
    int snatchGoals = 2;             // a won snatch; every other right answer gives 1
    int propCooling = 2;             // questions a prop cools after its use
    int cardCooling = 1;             // own card phases a card cools after its use
    int winMoney = 100;              // "jetton" for the winner
};

enum class QuestionKind { Must, Turns, Snatch };
const char* kindName(QuestionKind kind);

// One step of the duel's order: a question of `kind`; for a turn, `side` answers it and has a card
// phase just before it.
struct DuelStep {
    QuestionKind kind = QuestionKind::Must;
    int side = -1;
};
// Step `index` (from 0): the first `mustQuestions` are "must"; then the cycle of side 0's turn,
// side 1's turn and a snatch.
DuelStep duelStep(const DuelSettings& settings, int index);

// Props. The effect class is what the client shows ("D1" … "D5").
enum class PropEffect { AddTime, HideWrong, AddGoal, ShowRight, Void };
struct PropRule {
    PropEffect effect = PropEffect::Void;
    const char* className = "D5";
};
// The rule of a duel prop article (46 add time, 47 scissors, 48 add score, 49 hint, 50 refuse);
// nothing for any other article.
std::optional<PropRule> propRule(int articleNo);
inline constexpr int kAddTimeSeconds = 10; // a D1 prop's extra seconds ("arg2")
inline constexpr int kAddGoalPoints = 10;  // a D3 prop's shown points ("arg1"): one goal

// Question cards: the bank ("" any bank) and level of the next question of the player's turn.
enum class CardBank { Named, Any, RivalWeakest };
struct CardRule {
    CardBank bank = CardBank::Any;
    std::string code; // for Named
    int level = 1;
};
// From the article: type 1, stars = "ArtClassValue", bank from "ArtID" ("Card_XW_1" the bank XW,
// "Card_Master_…" any bank, "Card_Challenge_…" the rival's weakest bank); nothing for a non-card.
std::optional<CardRule> cardRule(const Article& article);

// Roles (type 3 articles) by number.
enum class RoleSkill { None, Streak, Retry, Early, MoreTime, Fortune };
RoleSkill roleSkill(int articleNo);
inline constexpr int kStreakLength = 3;     // role 51: three right answers in a row …
inline constexpr int kStreakGoals = 1;      // … give one more goal
inline constexpr int kEarlyMs = 500;        // role 53: a snatch answer counts this much sooner
inline constexpr int kMoreTimeSeconds = 3;  // role 54: more seconds on every question
inline constexpr int kFortunePercent = 20;  // role 55: more money for a win

} // namespace server
