#include "DuelRules.h"

#include <algorithm>
#include <climits>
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

DuelDeck::DuelDeck(const GameData& data)
{
    for (const char* code : GameData::kBanks)
        for (int no : data.bank(code)) {
            const int level = data.questionLevel(code, no);
            m_all.push_back({ code, no, level >= 1 && level <= 5 ? level : 1 });
        }
}

std::optional<DeckQuestion> DuelDeck::draw(const std::string& bank, int level, const std::vector<DeckQuestion>& used,
    std::mt19937_64& rng) const
{
    const auto isUsed = [&](const DeckQuestion& q) {
        return std::any_of(used.begin(), used.end(), [&](const DeckQuestion& u) { return u.bank == q.bank && u.no == q.no; });
    };
    // The nearest level first; among equally near ones the unused questions, then any.
    for (bool allowUsed : { false, true }) {
        int bestDistance = INT_MAX;
        std::vector<const DeckQuestion*> best;
        for (const DeckQuestion& q : m_all) {
            if ((!bank.empty() && q.bank != bank) || (!allowUsed && isUsed(q)))
                continue;
            const int distance = std::abs(q.level - level);
            if (distance < bestDistance) {
                bestDistance = distance;
                best.clear();
            }
            if (distance == bestDistance)
                best.push_back(&q);
        }
        if (!best.empty())
            return *best[static_cast<size_t>(rng() % best.size())];
    }
    return std::nullopt;
}

} // namespace server
