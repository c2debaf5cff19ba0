/*
 * Turns a loadout request into a checked, gap-free set of article numbers and back into JSON.
 * Reading only judges the shape of the request: number form, duplicates and slot limits. Whether
 * the articles exist, are of the right kind and are held is a second step against the player and
 * the game data, and the same test filters the stored loadout when the equipped state is built. In
 * all of them, 0 stands for an empty slot.
 */
#include "Loadouts.h"

#include "WireJson.h"

#include "protocol/MessageCatalogue.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <string>

namespace server::loadouts {

using namespace protocol;

namespace {

bool holds(const Player& player, int articleNo)
{
    // An entry whose count has dropped to 0 counts as not held.
    auto it = player.items.find(articleNo);
    return it != player.items.end() && it->second > 0;
}

bool holdsAs(const Player& player, const GameData& data, int articleNo, bool (*kind)(const Article&))
{
    // An item number without an article in the game data fails here, even if the player's items
    // still list it.
    const Article* a = data.article(articleNo);
    return a && kind(*a) && holds(player, articleNo);
}

// The slot number of a key "<prefix><digits>" (1 for "card1", at most 1000); 0 when the key is not
// of that form.
int slotOf(const std::string& key, const char* prefix)
{
    const size_t length = std::strlen(prefix);
    // The bare prefix is no slot: "card" gives 0.
    if (key.size() <= length || key.compare(0, length, prefix) != 0)
        return 0;
    int slot = 0;
    for (size_t i = length; i < key.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(key[i])))
            return 0;
        // Capping at every digit keeps a long number from overflowing: "card99999" runs 9, 99,
        // 999, 1000, 1000 and still counts as beyond the limit.
        slot = std::min(1000, slot * 10 + (key[i] - '0'));
    }
    return slot;
}

// Reads the slots 1 … `count` of `prefix` into `slots`, filled ones first; kOk or a refusal.
template <size_t N>
int readSlots(const Json::Value& request, const char* prefix, std::array<int, N>& slots)
{
    // Covers one prefix per call, so duplicates are looked for among cards or among props, not
    // across both.
    std::set<int> seen;
    size_t filled = 0;
    for (size_t i = 1; i <= N; ++i) {
        const std::string key = prefix + std::to_string(i);
        if (!request.isMember(key))
            continue;
        int no = 0;
        if (!wire::readWholeNumber(request, key.c_str(), no) || no < 0)
            return result::kBadRequest;
        if (no == 0)
            continue;
        if (!seen.insert(no).second)
            return result::kBadRequest;
        // `filled` moves only for a named item, which closes gaps: card1 = 0, card2 = 7, card3 = 9
        // is stored as 7, 9.
        slots[filled++] = no;
    }
    // A slot beyond the limit that names an item asks for more than a loadout may hold.
    for (const std::string& key : request.getMemberNames()) {
        // Skips the slots read above and also unrelated keys such as "role", for which slotOf
        // gives 0.
        if (slotOf(key, prefix) <= static_cast<int>(N))
            continue;
        int no = 0;
        if (!wire::readWholeNumber(request, key.c_str(), no) || no < 0)
            return result::kBadRequest;
        // An extra slot holding 0 asks for nothing and is let through.
        if (no != 0)
            return result::kOverLimit;
    }
    return result::kOk;
}

} // namespace

bool isCard(const Article& a)
{
    return a.type == 1;
}

bool isDuelProp(const Article& a)
{
    return a.type == 2 && (a.propType == 2 || a.propType == 3);
}

bool isRole(const Article& a)
{
    return a.type == 3;
}

int read(const Json::Value& request, Loadout& out)
{
    // Filled locally, so `out` stays untouched when the request is refused.
    Loadout next;
    // Both reads run, left to right, before either code is looked at; when both refuse, the card
    // code is returned.
    for (int code : { readSlots(request, "card", next.cards), readSlots(request, "prop", next.props) })
        if (code != result::kOk)
            return code;
    if (request.isMember("role") && (!wire::readWholeNumber(request, "role", next.role) || next.role < 0))
        return result::kBadRequest;
    out = next;
    return result::kOk;
}

int checkHeld(const Loadout& l, const Player& player, const GameData& data)
{
    for (int card : l.cards)
        if (card && !holdsAs(player, data, card, isCard))
            return result::kNotOwned;
    for (int prop : l.props)
        if (prop && !holdsAs(player, data, prop, isDuelProp))
            return result::kNotOwned;
    if (l.role && !holdsAs(player, data, l.role, isRole))
        return result::kNotOwned;
    return result::kOk;
}

Loadout equipped(const Player& player, const GameData& data)
{
    Loadout now;
    size_t cards = 0;
    // Closes the gap an item leaves: stored 5, 8, 12 with 8 no longer held becomes 5, 12.
    for (int card : player.loadout.cards)
        if (card && holdsAs(player, data, card, isCard))
            now.cards[cards++] = card;
    size_t props = 0;
    for (int prop : player.loadout.props)
        if (prop && holdsAs(player, data, prop, isDuelProp))
            now.props[props++] = prop;
    if (player.loadout.role && holdsAs(player, data, player.loadout.role, isRole))
        now.role = player.loadout.role;
    return now;
}

void write(const Loadout& l, Json::Value& body)
{
    for (int i = 0; i < kCards; ++i)
        body["card" + std::to_string(i + 1)] = l.cards[static_cast<size_t>(i)];
    for (int i = 0; i < kProps; ++i)
        body["prop" + std::to_string(i + 1)] = l.props[static_cast<size_t>(i)];
    body["role"] = l.role;
}

} // namespace server::loadouts
