// Matchmaker — the players who wait in the duel rooms for a rival, and the pairings made of them.
// Owns the queues of the rooms, the pairings (with the bot rival of a pairing that has one) and the
// name drawer's use for bots. Sends push 46 and reply 34 through the delivery function it is given.
// Event-loop thread only.
//
// Rules (see also server/README.md):
// - join() only queues the player. matchWaiting() runs once per event-loop round, after every
//   request of the round: in each room that got a join, the player who has waited longest is
//   paired first (first come, first paired), with the waiting player whose ranking place is
//   closest to their own; equal distances go to the one who came first. Two players who join a
//   room in the same round are therefore paired with each other, unless an older waiter is there.
// - A cancel made before matchWaiting() paired the player wins; once the pairing is made (and push
//   46 sent, in the same round) the pairing wins and the cancel is refused.
// - Whoever waits `botWaitSeconds` without a rival is paired with a server bot (0: never); whoever
//   waits `timeoutSeconds` without one is answered with reply 34, "pair" 1, and leaves the queue.
// - leave() (a closed connection, or the player back in the lobby) takes the player out of the
//   queue or ends the pairing for both sides.
// - Waiting and pairings live only as long as the connections: nothing of them is stored.
#pragma once

#include "BotRival.h"
#include "NicknameDrawer.h"

#include <json/json.h>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

namespace server {

// A side of a pairing, as it was when the player joined.
struct Contender {
    int64_t userNo = 0;   // below 1 for a bot
    uint64_t seat = 0;    // the connection the player waits on; 0 for a bot
    std::string name;
    std::string picture;  // base64 head picture; empty for the default head
    std::array<int, 3> achievements {}; // shown achievements, 0 for none
    int place = 0;        // ranking place
};

struct Pairing {
    uint64_t id = 0;
    int roomNo = 0;
    Contender first;             // the one who waited longer
    Contender second;
    std::optional<BotRival> bot; // set when `second` is the server's bot
    int64_t pairedMs = 0;
};

class Matchmaker {
public:
    struct Settings {
        int botWaitSeconds = 10; // 0: no bot rival
        int timeoutSeconds = 30;
        uint64_t seed = 1;
    };
    using Deliver = std::function<void(uint64_t seat, const Json::Value& message)>;
    enum class State { Free, Waiting, Paired };

    Matchmaker(Settings settings, NicknameDrawer& names, Deliver deliver);
    // Called once a pairing stands and its pushes 46 went out (the duel takes it over from there).
    void setOnPaired(std::function<void(const Pairing&, int64_t nowMs)> onPaired) { m_onPaired = std::move(onPaired); }

    State stateOf(int64_t userNo) const;
    // Queues a free player in the room; false (nothing changed) when the player is not free.
    bool join(Contender who, int roomNo, int64_t nowMs);
    // Takes a waiting player out of the queue; false (nothing changed) when the player is not waiting.
    bool cancel(int64_t userNo);
    // The player's connection `seat` went away or the player is back in the lobby.
    void leave(int64_t userNo, uint64_t seat);

    void matchWaiting(int64_t nowMs);
    void expire(int64_t nowMs);
    // When expire() next has something to do; nothing while nobody waits.
    std::optional<int64_t> nextDeadlineMs() const;

    const Pairing* pairingOf(int64_t userNo) const;
    void endPairing(uint64_t pairingId);
    size_t waitingCount() const { return m_waitingRoom.size(); }
    size_t pairingCount() const { return m_pairings.size(); }

    // Push 46 as one side receives it about `rival`.
    static Json::Value pairPush(const Contender& rival);

private:
    struct Waiter {
        Contender who;
        int64_t sinceMs = 0;
    };

    int64_t deadlineOf(const Waiter& w) const;
    bool botDue() const;
    void pair(int roomNo, Waiter first, Waiter second, int64_t nowMs);
    void pairWithBot(int roomNo, Waiter first, int64_t nowMs);
    void announce(uint64_t pairingId, int64_t nowMs);
    void removeWaiter(int64_t userNo);

    Settings m_settings;
    NicknameDrawer& m_names; // the server's drawer; outlives this
    Deliver m_deliver;
    std::function<void(const Pairing&, int64_t nowMs)> m_onPaired;
    std::map<int, std::deque<Waiter>> m_rooms;       // room → waiters, in the order they came
    std::unordered_map<int64_t, int> m_waitingRoom;  // user → room
    std::set<int> m_joinedRooms;                     // rooms with joins since matchWaiting()
    std::map<uint64_t, Pairing> m_pairings;
    std::unordered_map<int64_t, uint64_t> m_pairOf;  // user → pairing
    uint64_t m_nextPairing = 1;
    int64_t m_nextBot = -1;                          // bots are numbered −1, −2, …
};

} // namespace server
