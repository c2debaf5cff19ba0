// ConnectionBudget — how many connections one listening port may hold, and which connection makes
// room when a newcomer arrives at a full port. A connection is "waiting" until it has shown it is a
// real client: a game connection until its login succeeds (a login being checked does not wait),
// an HTTP connection until its request head is in, a gateway connection for all of its short life.
// Only waiting connections are ever closed to make room, the oldest first, so a flood of silent
// connections cannot keep a new player out and never pushes out a player who is in. Event-loop
// thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <unordered_map>

namespace server {

class ConnectionBudget {
public:
    struct Limits {
        size_t total = 0;             // connections of the port at most
        size_t waitingPerAddress = 0; // waiting connections of one client address at most; 0 = no limit
    };

    // What to do with a newcomer: refuse it, or admit it, closing `evict` (when not 0) first.
    struct Admission {
        bool admitted = false;
        uint64_t evict = 0;
    };

    ConnectionBudget() = default;
    explicit ConnectionBudget(Limits limits)
        : m_limits(limits)
    {
    }

    // For a newcomer from `address`. Over its address's limit, the oldest waiting connection of
    // the same address makes room; at a full port, the oldest waiting connection of any address;
    // with none waiting the newcomer is refused.
    Admission admit(uint32_t address) const;

    // Connection ids grow with the time of opening, which makes the smallest waiting id the oldest.
    void add(uint64_t id, uint32_t address);
    void settle(uint64_t id);   // no longer waiting (idempotent)
    void unsettle(uint64_t id); // waiting again, e.g. after a refused login (idempotent)
    void remove(uint64_t id);

    // The waiting connection that opened first; 0 when none waits.
    uint64_t oldestWaiting() const { return m_waiting.empty() ? 0 : *m_waiting.begin(); }
    size_t open() const { return m_entries.size(); }
    size_t waiting() const { return m_waiting.size(); }
    const Limits& limits() const { return m_limits; }

private:
    struct Entry {
        uint32_t address = 0;
        bool waiting = true;
    };

    Limits m_limits;
    std::unordered_map<uint64_t, Entry> m_entries;
    std::set<uint64_t> m_waiting;
    std::unordered_map<uint32_t, std::set<uint64_t>> m_waitingByAddress;
};

} // namespace server
