#include "Ranking.h"

#include "Log.h"

#include <algorithm>

namespace server {

namespace {

// The text the list shows for a player who has not fought a duel yet ("not on the list").
constexpr const char* kUnrankedPlace = "未上榜";

} // namespace

bool Ranking::createSchema()
{
    return m_db.exec("CREATE TABLE IF NOT EXISTS duel_records(userno INTEGER PRIMARY KEY, wins INTEGER NOT NULL, losses INTEGER NOT NULL);");
}

bool Ranking::record(int64_t winner, int64_t loser)
{
    const auto add = [this](int64_t userNo, int wins, int losses) {
        if (userNo <= 0)
            return true;
        Statement s(m_db.handle(), "INSERT INTO duel_records(userno, wins, losses) VALUES(?1, ?2, ?3) "
                                   "ON CONFLICT(userno) DO UPDATE SET wins = wins + excluded.wins, losses = losses + excluded.losses");
        s.bind(1, userNo).bind(2, wins).bind(3, losses);
        return s.run();
    };
    m_stale = true;
    return add(winner, 1, 0) && add(loser, 0, 1);
}

void Ranking::refresh()
{
    if (!m_stale)
        return;
    m_order.clear();
    m_place.clear();
    // Only accounts are ranked: the join leaves out anything that is not a player.
    Statement s(m_db.handle(), "SELECT r.userno, r.wins, r.losses FROM duel_records r JOIN accounts a ON a.userno = r.userno "
                               "WHERE r.wins + r.losses > 0 ORDER BY r.wins DESC, r.losses ASC, r.userno ASC");
    while (s.step()) {
        m_order.push_back({ s.columnInt(0), static_cast<int>(s.columnInt(1)), static_cast<int>(s.columnInt(2)) });
        m_place[m_order.back().userNo] = static_cast<int>(m_order.size());
    }
    if (s.failed())
        SLOG("ranking: the duel records could not be read; the list is empty until the next result");
    m_stale = false;
}

int Ranking::rankedCount()
{
    refresh();
    return static_cast<int>(m_order.size());
}

int Ranking::placeOf(int64_t userNo)
{
    refresh();
    auto it = m_place.find(userNo);
    return it == m_place.end() ? static_cast<int>(m_order.size()) + 1 : it->second;
}

std::string Ranking::nameOf(int64_t userNo)
{
    Statement s(m_db.handle(), "SELECT username FROM accounts WHERE userno = ?1");
    s.bind(1, userNo);
    return s.step() ? s.columnText(0) : std::string();
}

// [place text, user number, duels fought, "W胜L负", wins, losses, name]
Json::Value Ranking::row(int place, const Entry& e)
{
    Json::Value r(Json::arrayValue);
    r.append(place > 0 ? std::to_string(place) : std::string(kUnrankedPlace));
    r.append(static_cast<Json::Int64>(e.userNo));
    r.append(e.wins + e.losses);
    r.append(std::to_string(e.wins) + "胜" + std::to_string(e.losses) + "负");
    r.append(e.wins);
    r.append(e.losses);
    r.append(nameOf(e.userNo));
    return r;
}

Json::Value Ranking::rows(int64_t userNo, const std::string& ownName)
{
    refresh();
    Json::Value list(Json::arrayValue);
    const int count = static_cast<int>(m_order.size());
    auto it = m_place.find(userNo);
    if (it == m_place.end()) {
        // Not ranked: the last ranked player and the player's own row, which is last.
        for (int p = 1; p <= std::min(count, kListed); ++p)
            list.append(row(p, m_order[static_cast<size_t>(p - 1)]));
        if (count > 0)
            list.append(row(count, m_order.back()));
        Json::Value own = row(0, { userNo, 0, 0 });
        own[6] = ownName;
        list.append(own);
        return list;
    }
    const int place = it->second;
    if (count == 1) {
        // The only ranked player: the own row alone (the table above it stays empty).
        list.append(row(1, m_order.front()));
        return list;
    }
    for (int p = 1; p <= std::min(count, kListed); ++p)
        list.append(row(p, m_order[static_cast<size_t>(p - 1)]));
    for (int p = std::max(1, place - 1); p <= std::min(count, place + 1); ++p)
        list.append(row(p, m_order[static_cast<size_t>(p - 1)]));
    return list;
}

} // namespace server
