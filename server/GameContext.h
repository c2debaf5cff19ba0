// GameContext — what every game session shares: the static data, the world and its rules, the
// player store, the clock and the rule seed, and a few settings. Owned by the Server; sessions
// hold a reference. Event-loop thread only.
#pragma once

#include "GameData.h"
#include "PlayerStore.h"
#include "World.h"

#include <cstdint>
#include <functional>
#include <string>

namespace server {

struct GameContext {
    const GameData& data;
    const World& world;
    PlayerStore& store;
    std::function<int64_t()> nowMs;   // milliseconds since 1970; tests move it by hand
    uint64_t seed = 1;                // every outcome is drawn from generators seeded by it
    bool trustChannelSessions = false; // channel sessions cannot be checked here (see README)
    std::string news;                 // the general news line pushed at login
};

} // namespace server
