/*
 * Turns an ended duel into a stored result and one closing message per side. settle() draws the
 * stakes, changes copies of the players, writes money, stamps, ranking and the duel's row between
 * one begin and commit, and then has push() describe the outcome. The players in memory are
 * overwritten only after the commit, so a failed write leaves them as they were.
 */
#include "DuelRewards.h"

#include "Log.h"

#include "protocol/MessageCatalogue.h"

#include <algorithm>

namespace server {

using namespace protocol;

namespace {

const char* reasonName(Duel::EndReason reason)
{
    switch (reason) {
    case Duel::EndReason::Goals: return "goals";
    case Duel::EndReason::Questions: return "questions";
    case Duel::EndReason::Disconnected: return "disconnected";
    case Duel::EndReason::GaveUp: return "gave up";
    }
    return "";
}

} // namespace

bool DuelRewards::createSchema()
{
    // The primary key allows one row per duel: a second insert with the same key fails, and
    // settle() then returns without committing.
    return m_store.db().exec("CREATE TABLE IF NOT EXISTS duel_results(duelkey TEXT PRIMARY KEY, winner INTEGER NOT NULL,"
                             " loser INTEGER NOT NULL, wingoals INTEGER NOT NULL, losegoals INTEGER NOT NULL,"
                             " reason TEXT NOT NULL, endedms INTEGER NOT NULL);");
}

bool DuelRewards::paid(const std::string& duelKey)
{
    Statement s(m_store.db().handle(), "SELECT 1 FROM duel_results WHERE duelkey = ?1");
    s.bind(1, duelKey);
    return s.step();
}

DuelRewards::Stakes DuelRewards::drawStakes(const Duel& duel, const Hall& hall,
    const std::array<std::optional<Player>, 2>& players, std::mt19937_64& rng, int64_t nowMs)
{
    const int w = duel.outcome().winner;
    const std::optional<Player>& winner = players[static_cast<size_t>(w)];
    const std::optional<Player>& loser = players[static_cast<size_t>(1 - w)];
    Stakes stakes;
    if (!winner || !loser)
        return stakes; // against the bot no stamp changes hands; the wheel still pays a winner
    // A gold stamp of the loser is staked before any silver and need not belong to the hall's
    // goods; the first one found is taken. Silver is drawn only from goods of this hall that the
    // loser holds.
    for (const auto& [no, count] : loser->stamps)
        if (count.gold > 0) {
            stakes.goldStamp = no;
            return stakes;
        }
    std::vector<int> held;
    for (int good : hall.goods) {
        auto it = loser->stamps.find(good);
        if (it != loser->stamps.end() && it->second.silver > 0)
            held.push_back(good);
    }
    if (!held.empty())
        stakes.lostSilver = held[static_cast<size_t>(rng() % held.size())];
    (void)nowMs;
    return stakes;
}

// Expects the player as it stands after settlement, since the totals are summed from its stamps;
// without a player, as for the bot, they stay 0. With 7 goals "score" is 70, and "addScore"
// repeats it only for a winner who was paid.
Json::Value DuelRewards::push(const Duel& duel, int side, const Stakes& stakes, const Hall& hall,
    const std::optional<Player>& player, bool paid) const
{
    const bool won = duel.outcome().winner == side;
    Json::Value p(Json::objectValue);
    p["msgid"] = CMD_PK1_PASS;
    p["result"] = result::kOk;
    p["score"] = 10 * duel.goals(side);
    p["addScore"] = won && paid ? 10 * duel.goals(side) : 0;
    // Set to an array first, so a hall without goods yields an empty list and not null.
    p["gdsno"] = Json::Value(Json::arrayValue);
    for (int good : hall.goods)
        p["gdsno"].append(good);
    int silver = 0;
    int gold = 0;
    if (player)
        for (const auto& [no, count] : player->stamps) {
            silver += count.silver;
            gold += count.gold;
        }
    p["yh1total"] = silver;
    p["yh2total"] = gold;
    const auto pair = [](int first) {
        Json::Value a(Json::arrayValue);
        a.append(first);
        a.append(0);
        return a;
    };
    // Gold excludes the silver outcomes below: settle() draws no wonGood and drawStakes() no
    // lostSilver once a gold stamp is staked. A loser who had nothing to lose gets "lost" as a
    // list holding a single 0.
    if (stakes.goldStamp) {
        p["gold"].append(stakes.goldStamp);
        if (!won)
            p["lost"].append(stakes.goldStamp);
        else
            p["yh"] = Json::Value(Json::arrayValue);
    } else if (won) {
        if (stakes.wonGood && paid)
            p["yh"] = pair(stakes.wonGood);
        else {
            p["yh"] = Json::Value(Json::arrayValue);
            p["gold"] = Json::Value(Json::arrayValue);
        }
    } else {
        if (stakes.lostSilver)
            p["lost"] = pair(stakes.lostSilver);
        else {
            p["lost"].append(0);
            p["gold"] = Json::Value(Json::arrayValue);
        }
    }
    const Duel::EndReason reason = duel.outcome().reason;
    if (won && (reason == Duel::EndReason::Disconnected || reason == Duel::EndReason::GaveUp))
        p["direct"] = 1;
    return p;
}

// Call it once the duel has ended, as it relies on outcome(). A null entry in live means the
// player is not in memory and is loaded from the store instead. True also covers a duel left
// before its first question, which pays nothing; false means the result was not stored.
bool DuelRewards::settle(const Duel& duel, const std::string& duelKey, const Hall& hall, const std::array<Player*, 2>& live,
    std::mt19937_64& rng, int64_t nowMs, std::array<Json::Value, 2>& pushes)
{
    const int w = duel.outcome().winner;
    const int l = 1 - w;
    std::array<std::optional<Player>, 2> players;
    for (int s = 0; s < 2; ++s) {
        if (duel.isBot(s) || duel.userOf(s) <= 0)
            continue;
        if (live[static_cast<size_t>(s)])
            players[static_cast<size_t>(s)] = *live[static_cast<size_t>(s)];
        else
            players[static_cast<size_t>(s)] = m_store.load(duel.userOf(s));
    }
    if (duel.questionsAsked() == 0) {
        // Left before the first question: no duel was fought, so nothing is paid or recorded.
        SLOG("duel %s: left before its first question; nothing paid", duelKey.c_str());
        for (int s = 0; s < 2; ++s)
            pushes[static_cast<size_t>(s)] = push(duel, s, Stakes(), hall, players[static_cast<size_t>(s)], false);
        return true;
    }
    Stakes stakes = drawStakes(duel, hall, players, rng, nowMs);
    Transaction t(m_store.db());
    bool ok = t.began();
    std::optional<Player>& winner = players[static_cast<size_t>(w)];
    std::optional<Player>& loser = players[static_cast<size_t>(l)];
    // The wheel pays only a human winner, only when no gold changes hands and only while the
    // ledger has something open for this hall.
    if (ok && winner && !stakes.goldStamp && m_ledger.openCount(hall, nowMs) > 0 && !hall.goods.empty()) {
        stakes.wonGood = hall.goods[static_cast<size_t>(rng() % hall.goods.size())];
        ok = m_ledger.give(hall, nowMs);
    }
    if (ok && winner) {
        const bool fortune = roleSkill(duel.loadout(w).role) == RoleSkill::Fortune;
        // Multiplied before dividing, so the percentage is not lost to whole-number division; the
        // fraction is dropped. With winMoney at 55 and a bonus of 25, 55 * 125 / 100 gives 68.
        winner->jetton += m_settings.winMoney * (100 + (fortune ? kFortunePercent : 0)) / 100;
        if (stakes.goldStamp)
            ++winner->stamps[stakes.goldStamp].gold;
        if (stakes.wonGood)
            ++winner->stamps[stakes.wonGood].silver;
        ok = m_store.saveProfile(*winner);
        for (int no : { stakes.goldStamp, stakes.wonGood })
            if (ok && no)
                ok = m_store.setStamp(winner->userNo, no, winner->stamps[no]);
    }
    // The loser's silver is taken away but not handed to the winner, whose silver comes from the
    // wheel; only gold passes from one to the other. The counts cannot fall below zero here, as
    // drawStakes() picked stamps with a count above 0.
    if (ok && loser) {
        if (stakes.goldStamp)
            --loser->stamps[stakes.goldStamp].gold;
        if (stakes.lostSilver)
            --loser->stamps[stakes.lostSilver].silver;
        // 0 stands for no stamp and must be skipped, or stamps[0] would create an entry.
        for (int no : { stakes.goldStamp, stakes.lostSilver })
            if (ok && no)
                ok = m_store.setStamp(loser->userNo, no, loser->stamps[no]);
    }
    if (ok)
        ok = m_ranking.record(duel.userOf(w), duel.userOf(l));
    if (ok) {
        Statement s(m_store.db().handle(), "INSERT INTO duel_results(duelkey, winner, loser, wingoals, losegoals, reason, endedms)"
                                           " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        s.bind(1, duelKey).bind(2, duel.userOf(w)).bind(3, duel.userOf(l)).bind(4, duel.goals(w)).bind(5, duel.goals(l));
        s.bind(6, std::string(reasonName(duel.outcome().reason))).bind(7, nowMs);
        ok = s.run();
    }
    if (ok)
        ok = t.commit();
    if (!ok) {
        SLOG("duel %s: the result was not stored (%s); nothing is paid", duelKey.c_str(), m_store.db().lastError().c_str());
        // Both sides get a bare storage error without scores or stamps, as nothing drawn above
        // took effect.
        for (int s = 0; s < 2; ++s) {
            pushes[static_cast<size_t>(s)] = Json::Value(Json::objectValue);
            pushes[static_cast<size_t>(s)]["msgid"] = CMD_PK1_PASS;
            pushes[static_cast<size_t>(s)]["result"] = result::kStorage;
        }
        return false;
    }
    // Runs after the commit. A player who is not in memory has only the stored copy, which the
    // calls above have already updated.
    for (int s = 0; s < 2; ++s) {
        if (players[static_cast<size_t>(s)] && live[static_cast<size_t>(s)])
            *live[static_cast<size_t>(s)] = *players[static_cast<size_t>(s)];
        pushes[static_cast<size_t>(s)] = push(duel, s, stakes, hall, players[static_cast<size_t>(s)], true);
    }
    SLOG("duel %s: player %lld beat %lld %d:%d (%s)", duelKey.c_str(), static_cast<long long>(duel.userOf(w)),
        static_cast<long long>(duel.userOf(l)), duel.goals(w), duel.goals(l), reasonName(duel.outcome().reason));
    return true;
}

} // namespace server
