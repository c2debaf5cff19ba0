// DuelRewards — pays an ended duel and writes its result: the winner's money, the stamps that
// change hands (a gold stamp of the loser's, or a hall good drawn by the wheel and a silver stamp
// of the loser's), the hall's day count, the ranking's win and loss and the duel's own row, all in
// ONE transaction; then builds push 55 for each side. The duel's row is keyed by the duel, so a
// duel can never be paid twice. Uses the server's one database connection; loop thread only.
//
// The stakes (server/README.md, "Rewards"):
// - The loser holds a gold stamp and the winner is a player: the loser's gold stamp of the lowest
//   number goes to the winner; both pushes carry "gold":[n] (no wheel); the loser's "lost":[n].
// - Otherwise the wheel: the winner gets a silver stamp of a good of the room's hall, each good
//   equally likely, when the hall still gives goods today ("yh":[n,0]); the loser gives up a
//   silver stamp of a hall good they hold, each equally likely ("lost":[n,0]). A side with nothing
//   to show gets "gold":[] (no wheel) and "yh":[] or "lost":[0].
// - A bot wins and loses nothing, and takes nothing from a player.
// - A duel left before its first question pays and records nothing (the pushes still go out).
#pragma once

#include "Duel.h"
#include "HallLedger.h"
#include "Halls.h"
#include "PlayerStore.h"
#include "Ranking.h"

#include <json/json.h>

#include <array>
#include <random>
#include <string>

namespace server {

class DuelRewards {
public:
    DuelRewards(PlayerStore& store, Ranking& ranking, HallLedger& ledger, const DuelSettings& settings)
        : m_store(store)
        , m_ranking(ranking)
        , m_ledger(ledger)
        , m_settings(settings)
    {
    }

    [[nodiscard]] bool createSchema();

    // Pays `duel` (ended) under `duelKey`. `live[s]` is side s's in-memory state when the player is
    // connected (updated only after the commit), null otherwise (read from the store). False when
    // nothing was stored (the pushes then carry kStorage).
    bool settle(const Duel& duel, const std::string& duelKey, const Hall& hall, const std::array<Player*, 2>& live,
        std::mt19937_64& rng, int64_t nowMs, std::array<Json::Value, 2>& pushes);

    // Whether a duel of this key was paid (tests and tools).
    bool paid(const std::string& duelKey);

private:
    struct Stakes {
        int goldStamp = 0;   // the loser's gold stamp that changes hands
        int wonGood = 0;     // the hall good the winner gets as silver
        int lostSilver = 0;  // the loser's silver stamp given up
    };

    Stakes drawStakes(const Duel& duel, const Hall& hall, const std::array<std::optional<Player>, 2>& players,
        std::mt19937_64& rng, int64_t nowMs);
    Json::Value push(const Duel& duel, int side, const Stakes& stakes, const Hall& hall, const std::optional<Player>& player,
        bool paid) const;

    PlayerStore& m_store;
    Ranking& m_ranking;
    HallLedger& m_ledger;
    DuelSettings m_settings;
};

} // namespace server
