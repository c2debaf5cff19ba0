// HallLedger — how many goods each duel hall has given out on each day, in SQLite, and so how many
// it still offers today (reply 302's "num"). A day runs from midnight to midnight in UTC+8, the
// players' time zone. Uses the server's one database connection; event-loop thread only.
//
// The duel hands out a hall's goods through give(), inside the transaction that stores the prize,
// so that a hall closes for the rest of the day exactly when its last good of the day is won.
#pragma once

#include "Database.h"
#include "Halls.h"

#include <cstdint>

namespace server {

class HallLedger {
public:
    explicit HallLedger(Database& db)
        : m_db(db)
    {
    }

    [[nodiscard]] bool createSchema();

    static int64_t dayOf(int64_t nowMs);
    // The goods the hall still offers on the day of `nowMs`; 0 means closed.
    int openCount(const Hall& hall, int64_t nowMs);
    // Records `count` goods given out by the hall today; call inside a Transaction.
    [[nodiscard]] bool give(const Hall& hall, int64_t nowMs, int count = 1);

private:
    int given(int hallNo, int64_t day);

    Database& m_db; // the server's connection, owned by the player store
};

} // namespace server
