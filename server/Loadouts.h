// Loadouts — the rules of the duel loadout (request 39 and reply 40) and of the duel backpack
// (reply 49): which articles may be equipped, reading a loadout request, checking it against what
// the player holds, and writing the equipped state. Stateless; any thread.
//
// A loadout holds up to three kinds of question cards, two kinds of props and one role. Duel props
// are the props whose "ArtPropType" is 2 (duels only) or 3 (stages and duels).
#pragma once

#include "GameData.h"
#include "PlayerStore.h"

#include <json/json.h>

namespace server::loadouts {

inline constexpr int kCards = 3;
inline constexpr int kProps = 2;

bool isCard(const Article& a);
bool isDuelProp(const Article& a);
bool isRole(const Article& a);

// Reads request 39 ("card1" to "card3", "prop1", "prop2", "role"; a missing key is an empty slot).
// kOk with `out` filled; kBadRequest for a value that is not a whole number, a negative number or
// the same kind twice; kOverLimit for a fourth card ("card4" …) or a third prop ("prop3" …).
int read(const Json::Value& request, Loadout& out);
// kOk when the player holds every item of the loadout in its kind, else kNotOwned.
int checkHeld(const Loadout& loadout, const Player& player, const GameData& data);
// The stored loadout less what the player no longer holds, filled slots first.
Loadout equipped(const Player& player, const GameData& data);
// "card1" … "card3", "prop1", "prop2", "role" into `body`, 0 for an empty slot.
void write(const Loadout& loadout, Json::Value& body);

} // namespace server::loadouts
