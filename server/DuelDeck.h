// DuelDeck — every question of the twelve banks with its level, from which the duel draws its
// questions by bank and level. Built once from the static data; read-only afterwards, so any
// thread may read it.
#pragma once

#include "GameData.h"

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace server {

struct DeckQuestion {
    std::string bank;
    int no = 0;
    int level = 0;
};

// Levels outside 1 to 5 count as 1.
class DuelDeck {
public:
    explicit DuelDeck(const GameData& data);
    // A question of `level` (the nearest level that has one) from `bank` ("" any bank) not in
    // `used`; a used one when all are used; nothing when the bank (or every bank) is empty.
    std::optional<DeckQuestion> draw(const std::string& bank, int level, const std::vector<DeckQuestion>& used,
        std::mt19937_64& rng) const;
    bool empty() const { return m_all.empty(); }

private:
    std::vector<DeckQuestion> m_all;
};

} // namespace server
