/*
 * Deals the stamps, cheapest first, into the halls and numbers their rooms, all in the
 * constructor. The lookups afterwards only read: hall() goes by position, room() by search.
 */
#include "Halls.h"

#include <algorithm>

namespace server {

Halls::Halls(const GameData& data, const Rules& rules)
{
    std::vector<const StampInfo*> stamps;
    for (const auto& [no, stamp] : data.stamps())
        stamps.push_back(&stamp);
    std::stable_sort(stamps.begin(), stamps.end(),
        [](const StampInfo* a, const StampInfo* b) { return a->changeSilver < b->changeSilver; });

    // With 12 stamps, band is 2 and extra is 2, so the halls take 3, 3, 2, 2 and 2.
    const size_t band = stamps.size() / kHalls;
    const size_t extra = stamps.size() % kHalls;
    size_t next = 0;
    for (int h = 1; h <= kHalls; ++h) {
        Hall hall;
        hall.no = h;
        hall.goodsPerDay = std::max(0, rules.hallGoodsPerDay[static_cast<size_t>(h - 1)]);
        const size_t take = band + (static_cast<size_t>(h - 1) < extra ? 1 : 0);
        // `next` moves on even when the hall is full, so stamps beyond kMaxGoods are dropped
        // rather than passed to the dearer hall.
        for (size_t k = 0; k < take; ++k, ++next)
            if (hall.goods.size() < static_cast<size_t>(kMaxGoods))
                hall.goods.push_back(stamps[next]->no);
        for (int index = 0; index < 2; ++index) {
            Room room;
            room.no = roomNumber(h, index);
            room.hallNo = h;
            room.index = index;
            room.stampsNeeded = std::max(0, rules.roomStamps[static_cast<size_t>(h - 1)][static_cast<size_t>(index)]);
            hall.rooms[static_cast<size_t>(index)] = room.no;
            m_rooms.push_back(room);
        }
        m_halls.push_back(std::move(hall));
    }
}

const Hall* Halls::hall(int no) const
{
    if (no < 1 || no > kHalls)
        return nullptr;
    // The constructor adds halls 1 to 5 in order, so hall `no` sits at index no - 1.
    return &m_halls[static_cast<size_t>(no - 1)];
}

const Room* Halls::room(int no) const
{
    for (const Room& room : m_rooms)
        if (room.no == no)
            return &room;
    return nullptr;
}

} // namespace server
