// GameContext — what every game session shares: the static data, the world and its rules, the
// player store, the clock and the rule seed, a few settings, and the duel lobby's parts (halls,
// their day ledger, the ranking, the matchmaker) and the nickname drawer. Owned by the Server;
// sessions hold a reference, and the pointers below do not own what they point to. Event-loop
// thread only.
#pragma once

#include "GameData.h"
#include "PlayerStore.h"
#include "World.h"

#include <cstdint>
#include <functional>
#include <string>

namespace server {

class Duels;
class HallLedger;
class Halls;
class Matchmaker;
class NicknameDrawer;
class PaymentOrders;
class Ranking;
class StageStartLimit;

struct GameContext {
    const GameData& data;
    const World& world;
    PlayerStore& store;
    std::function<int64_t()> nowMs;   // milliseconds since 1970; tests move it by hand
    uint64_t seed = 1;                // every outcome is drawn from generators seeded by it
    bool trustChannelSessions = false; // channel sessions cannot be checked here (see README)
    std::string news;                 // the general news line pushed at login
    // Every session needs these; the owner of the context sets all of them.
    const Halls* halls = nullptr;
    HallLedger* ledger = nullptr;
    Ranking* ranking = nullptr;
    Matchmaker* matchmaker = nullptr;
    NicknameDrawer* nicknames = nullptr;
    Duels* duels = nullptr; // the live duels; null only in tools that run no duel
    // Play no person could play: see ServerOptions::minAnswerMs and stageStartsPerMinute.
    int minAnswerMs = 0;
    StageStartLimit* stageStarts = nullptr; // null = no limit
    // Real-money orders: their store (null = no orders are taken) and the address the payment
    // provider notifies, on the server's HTTP port.
    PaymentOrders* orders = nullptr;
    std::string payCallbackUrl {};
};

} // namespace server
