/*
 * Builds the fixed table of stores and shelves in the constructor and answers lookups from it.
 * Texts and classes come from GameData where it has a usable record and are computed where it has
 * not. No reference to GameData is kept. The pointers handed out point into the World's own
 * vectors, so they last only as long as it does.
 */
#include "World.h"

namespace server {
namespace {

const char* const kStoreCaptions[World::kStores] = { "文具店", "书店", "玩具店", "电器店", "服装店", "超市" };

// The two banks each shelf class draws its questions from (the topic icons the stage shows).
const char* const kClassBanks[12][2] = {
    { "IQ", "SH" }, { "XW", "IQ" }, { "XW", "DL" }, { "SH", "KX" }, { "SS", "YL" }, { "YX", "YL" },
    { "XW", "WS" }, { "WS", "TY" }, { "SS", "WS" }, { "YL", "TY" }, { "SH", "DL" }, { "KX", "YX" },
};

} // namespace

World::World(const GameData& data, Rules rules)
    : m_rules(rules)
{
    std::vector<int> managers;
    for (const auto& [no, shelf] : data.shelves())
        if (shelf.classNo == 13)
            managers.push_back(no);

    for (int s = 1; s <= kStores; ++s) {
        Store store;
        store.no = s;
        store.id = "store" + std::to_string(s);
        store.caption = kStoreCaptions[s - 1];
        store.text = store.caption;
        for (int k = 1; k <= 6; ++k) {
            ShelfPlace place;
            place.no = 6 * (s - 1) + k;
            place.storeNo = s;
            place.position = k;
            const ShelfText* text = data.shelf(place.no);
            // A missing record or a class outside 1 to 12 falls back to a cycle through the twelve
            // classes: shelf 14 gets (14 - 1) % 12 + 1 = 2.
            place.classNo = (text && text->classNo >= 1 && text->classNo <= 12) ? text->classNo : (place.no - 1) % 12 + 1;
            place.caption = text ? text->text : "shelf " + std::to_string(place.no);
            store.shelves[k - 1] = place.no;
            m_places.push_back(place);
        }
        ShelfPlace boss;
        // With four records of class 13, stores 1 to 4 take them in table order and store 5 gets
        // 36 + 5 = 41.
        boss.no = s <= static_cast<int>(managers.size()) ? managers[s - 1] : 36 + s;
        boss.storeNo = s;
        boss.position = 0;
        boss.classNo = 13;
        const ShelfText* text = data.shelf(boss.no);
        boss.caption = text ? text->text : "shop manager " + std::to_string(s);
        store.shopManager = boss.no;
        m_places.push_back(boss);
        m_stores.push_back(store);
    }
}

const Store* World::store(int no) const
{
    if (no < 1 || no > static_cast<int>(m_stores.size()))
        return nullptr;
    return &m_stores[no - 1];
}

const ShelfPlace* World::shelf(int no) const
{
    // A search, because each store's manager sits after its six shelves in m_places, so `no`
    // cannot serve as an index.
    for (const ShelfPlace& place : m_places)
        if (place.no == no)
            return &place;
    return nullptr;
}

std::vector<std::string> World::banksOfClass(int classNo) const
{
    if (classNo >= 1 && classNo <= 12)
        return { kClassBanks[classNo - 1][0], kClassBanks[classNo - 1][1] };
    // Reached by every number outside 1 to 12, not only by 13.
    std::vector<std::string> all;
    for (const char* code : GameData::kBanks)
        all.emplace_back(code);
    return all;
}

} // namespace server
