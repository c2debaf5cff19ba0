/*
 * Turns plain numbers and article data into the duel's rules: the kind of each question by its
 * index, and the effect of a prop, card or role by its article. The functions keep no state
 * between calls, and an article outside the tables gives nothing or None, not an error.
 */
#include "DuelRules.h"

#include <algorithm>
#include <cstdlib>

namespace server {

const char* kindName(QuestionKind kind)
{
    switch (kind) {
    case QuestionKind::Must: return "must";
    case QuestionKind::Turns: return "turns";
    case QuestionKind::Snatch: return "snatch";
    }
    return "must";
}

DuelStep duelStep(const DuelSettings& settings, int index)
{
    if (index < settings.mustQuestions)
        return { QuestionKind::Must, -1 };
    // With mustQuestions at 3, index 3 is side 0's turn, 4 side 1's, 5 a snatch, and 6 starts the
    // cycle again.
    switch ((index - settings.mustQuestions) % 3) {
    case 0: return { QuestionKind::Turns, 0 };
    case 1: return { QuestionKind::Turns, 1 };
    default: return { QuestionKind::Snatch, -1 };
    }
}

std::optional<PropRule> propRule(int articleNo)
{
    switch (articleNo) {
    case 46: return PropRule { PropEffect::AddTime, "D1" };
    case 47: return PropRule { PropEffect::HideWrong, "D2" };
    case 48: return PropRule { PropEffect::AddGoal, "D3" };
    case 49: return PropRule { PropEffect::ShowRight, "D4" };
    case 50: return PropRule { PropEffect::Void, "D5" };
    default: return std::nullopt;
    }
}

std::optional<CardRule> cardRule(const Article& article)
{
    if (article.type != 1)
        return std::nullopt;
    CardRule rule;
    rule.level = std::clamp(article.classValue, 1, 5);
    const std::string& id = article.artId;
    static const std::string kPrefix = "Card_";
    // Tested before the general prefix, or the "Ch" of a challenge card would be looked up as a
    // bank code. Letters that match no bank leave the rule at Any.
    if (id.rfind(kPrefix + "Challenge", 0) == 0) {
        rule.bank = CardBank::RivalWeakest;
    } else if (id.rfind(kPrefix, 0) == 0 && id.size() >= kPrefix.size() + 2) {
        const std::string code = id.substr(kPrefix.size(), 2);
        for (const char* bank : GameData::kBanks)
            if (code == bank) {
                rule.bank = CardBank::Named;
                rule.code = code;
            }
    }
    return rule;
}

RoleSkill roleSkill(int articleNo)
{
    switch (articleNo) {
    case 51: return RoleSkill::Streak;
    case 52: return RoleSkill::Retry;
    case 53: return RoleSkill::Early;
    case 54: return RoleSkill::MoreTime;
    case 55: return RoleSkill::Fortune;
    default: return RoleSkill::None;
    }
}

} // namespace server
