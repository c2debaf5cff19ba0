/*
 * Keeps one row per hall and day: give() adds to it, openCount() subtracts it from the day's
 * quota, and both find the row through dayOf().
 */
#include "HallLedger.h"

#include <algorithm>

namespace server {

bool HallLedger::createSchema()
{
    return m_db.exec("CREATE TABLE IF NOT EXISTS hall_days(day INTEGER NOT NULL, hallno INTEGER NOT NULL, given INTEGER NOT NULL,"
                     " PRIMARY KEY(day, hallno));");
}

int64_t HallLedger::dayOf(int64_t nowMs)
{
    constexpr int64_t kDayMs = 86400000;
    constexpr int64_t kZoneMs = 8 * 3600000;
    const int64_t local = nowMs + kZoneMs;
    // Integer division rounds toward zero, so negative times are shifted first to round down:
    // local -1 gives day -1, not 0.
    return local >= 0 ? local / kDayMs : (local - kDayMs + 1) / kDayMs;
}

int HallLedger::given(int hallNo, int64_t day)
{
    Statement s(m_db.handle(), "SELECT given FROM hall_days WHERE day = ?1 AND hallno = ?2");
    s.bind(1, day).bind(2, hallNo);
    return s.step() ? static_cast<int>(s.columnInt(0)) : 0;
}

int HallLedger::openCount(const Hall& hall, int64_t nowMs)
{
    if (hall.goods.empty())
        return 0;
    // Stays at 0 when more was given than the quota allows: 5 given of 3 is closed, not -2.
    return std::max(0, hall.goodsPerDay - given(hall.no, dayOf(nowMs)));
}

bool HallLedger::give(const Hall& hall, int64_t nowMs, int count)
{
    Statement s(m_db.handle(), "INSERT INTO hall_days(day, hallno, given) VALUES(?1, ?2, ?3) "
                               "ON CONFLICT(day, hallno) DO UPDATE SET given = given + excluded.given");
    s.bind(1, dayOf(nowMs)).bind(2, hall.no).bind(3, count);
    return s.run();
}

} // namespace server
