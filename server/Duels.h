// Duels — the live duels of the server: starts one for every pairing the matchmaker makes, routes
// the players' duel requests (answers, cards, props) to it, runs its timers, sends its messages to
// the players' connections, and when it ends has it paid (DuelRewards) before push 55 leaves.
// Owns the duels and the question deck; loop thread only.
//
// Once a duel runs, its players are no longer the matchmaker's: joins and cancels are refused with
// kAlreadyPaired until it ends. A closed connection loses the duel after the grace; entering the
// lobby (301, 47) gives it up at once. Duels live only in memory: a server that stops mid-duel pays
// nothing for it and records nothing (items already played stay spent). A payment the database
// refuses is tried again each second, five times in all, before push 55 tells of the failure.
#pragma once

#include "Duel.h"
#include "DuelRewards.h"
#include "GameContext.h"
#include "Matchmaker.h"

#include <json/json.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace server {

class Duels {
public:
    struct Hooks {
        std::function<void(uint64_t seat, const Json::Value& message)> deliver;
        // The connected player's in-memory state, or null when the player is not connected.
        std::function<Player*(int64_t userNo)> livePlayer;
        // The one-way delay estimate of the player's connection in ms (0 when unknown).
        std::function<int(int64_t userNo)> oneWayDelayMs;
    };

    Duels(GameContext& context, DuelSettings settings, Hooks hooks);

    [[nodiscard]] bool createSchema() { return m_rewards.createSchema(); }
    const DuelSettings& settings() const { return m_settings; }

    void start(const Pairing& pairing, int64_t nowMs);
    bool inDuel(int64_t userNo) const { return m_byUser.count(userNo) > 0; }

    // Request 36; a refusal is appended to `out`.
    void submit(int64_t userNo, const Json::Value& request, std::vector<Json::Value>& out);
    // Requests 41 and 37: check gives 0 or a refusal code and changes nothing; play applies an
    // item the caller has spent.
    int checkCard(int64_t userNo, int articleNo);
    void playCard(int64_t userNo, int articleNo);
    int checkProp(int64_t userNo, int articleNo);
    void useProp(int64_t userNo, int articleNo);

    void disconnected(int64_t userNo, uint64_t seat);
    void forfeit(int64_t userNo);

    void tick();
    std::optional<int64_t> nextDeadlineMs() const;
    size_t count() const { return m_duels.size(); }
    // The key under which duel `pairingId` is (or will be) paid.
    std::string keyOf(uint64_t pairingId) const;

private:
    struct Running {
        uint64_t id = 0;
        int roomNo = 0;
        std::array<uint64_t, 2> seats {};
        std::unique_ptr<Duel> duel;
        std::mt19937_64 rng;
        int settleAttempts = 0;             // payments the database refused so far
        std::optional<int64_t> retryAtMs;   // the next payment attempt of an ended duel
    };
    static constexpr int kSettleAttempts = 5;   // then push 55 carries kStorage and nothing is paid
    static constexpr int kSettleRetryMs = 1000;

    Running* runningOf(int64_t userNo);
    void refreshDelays(Running& r);
    void settleMessages(Running& r);

    GameContext& m_ctx;
    DuelSettings m_settings;
    Hooks m_hooks;
    DuelDeck m_deck;
    DuelRewards m_rewards;
    std::string m_keyPrefix; // unique per server start, so that keys of two runs never meet
    std::map<uint64_t, Running> m_duels;
    std::unordered_map<int64_t, uint64_t> m_byUser;
};

} // namespace server
