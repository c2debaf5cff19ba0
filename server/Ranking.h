// Ranking — the duel standings, from the duel results stored in SQLite: every player with at least
// one duel, ordered by wins (most first), then losses (fewest first), then user number (the older
// account first). Server-side bots have no account and never appear. Builds reply 51 and tells the
// matching each player's place. Uses the server's one database connection; event-loop thread only.
//
// The order is cached and rebuilt from the table after a recorded result.
#pragma once

#include "Database.h"

#include <json/json.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace server {

class Ranking {
public:
    static constexpr int kListed = 50; // rows of the table above the player's own neighbourhood

    explicit Ranking(Database& db)
        : m_db(db)
    {
    }

    [[nodiscard]] bool createSchema();

    // Stores one duel's result; a side that is a bot (user number 0 or less) is left out. Call
    // inside a Transaction.
    [[nodiscard]] bool record(int64_t winner, int64_t loser);
    // The player's place from 1; players without a duel share the place after the last ranked one.
    int placeOf(int64_t userNo);
    int rankedCount();
    // The "ranking" rows of reply 51 for this player: the first kListed places, then the player's
    // neighbourhood (the places before and after the player's own; only two rows when the player is
    // first or last).
    Json::Value rows(int64_t userNo, const std::string& ownName);

private:
    struct Entry {
        int64_t userNo = 0;
        int wins = 0;
        int losses = 0;
    };

    void refresh();
    Json::Value row(int place, const Entry& e);
    std::string nameOf(int64_t userNo);

    Database& m_db; // the server's connection, owned by the player store
    bool m_stale = true;
    std::vector<Entry> m_order;
    std::unordered_map<int64_t, int> m_place; // user number → place from 1
};

} // namespace server
