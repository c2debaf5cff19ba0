// Halls — the five duel halls and their ten rooms: each hall's goods (the stamps its duels can win,
// reply 32's "gdsno") and goods per day, each room's number and the stamps it asks a player to
// hold. Built once from the stamp table and the rules; read-only afterwards, so any thread may read.
//
// Hall h has the rooms 10h + 1 (room 0, the first button) and 10h + 2 (room 1). The stamps are
// sorted by their silver exchange value (then number) and dealt into five consecutive bands, the
// cheapest to hall 1 and the dearest to hall 5; earlier bands take the remainder. A hall without
// goods is closed, whatever its count per day.
#pragma once

#include "GameData.h"
#include "World.h"

#include <array>
#include <vector>

namespace server {

struct Room {
    int no = 0;
    int hallNo = 0;
    int index = 0;        // 0 or 1: the room's button in its hall
    int stampsNeeded = 0; // gold and silver stamps of any kind together
};

struct Hall {
    int no = 0;
    int goodsPerDay = 0;
    std::vector<int> goods; // stamp numbers, at most kMaxGoods
    std::array<int, 2> rooms {};
};

class Halls {
public:
    static constexpr int kHalls = 5;
    static constexpr int kMaxGoods = 60; // the client keeps no more of a hall's goods
    // The hall of each hall button, in the order of reply 302's "halls" array.
    static constexpr std::array<int, kHalls> kButtonOrder { 1, 3, 2, 4, 5 };

    Halls(const GameData& data, const Rules& rules);

    const std::vector<Hall>& halls() const { return m_halls; }
    const Hall* hall(int no) const;  // nullptr outside 1 to 5
    const Room* room(int no) const;  // nullptr for a number that is no room
    static int roomNumber(int hallNo, int index) { return 10 * hallNo + 1 + index; }

private:
    std::vector<Hall> m_halls;
    std::vector<Room> m_rooms;
};

} // namespace server
