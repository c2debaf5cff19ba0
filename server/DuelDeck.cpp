/*
 * Gathers the questions of the banks into one flat list and picks from it at random by bank and
 * level. draw() remembers nothing: the caller passes in the used questions and the random engine,
 * so one deck can serve several duels.
 */
#include "DuelDeck.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace server {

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
        // Unused questions of whatever level come before used ones. Asked for level 4 with 2 and 5
        // left, 5 is nearer and wins; with 3 and 5 left, both stay candidates.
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
