// StageStartLimit — how many stages each player has started in the last minute, so that a client
// replaying stages faster than anyone plays them is refused (result 26) before it earns anything.
// Counted per account, not per connection, so reconnecting does not reset it. Event-loop thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <unordered_map>

namespace server {

class StageStartLimit {
public:
    static constexpr int64_t kWindowMs = 60000;

    explicit StageStartLimit(int perMinute) : m_perMinute(perMinute) {}

    // True (and the start counted) when `userNo` has started fewer than the limit in the minute
    // before `nowMs`; false leaves the count as it was.
    bool tryStart(int64_t userNo, int64_t nowMs);

private:
    void forgetOld(int64_t nowMs);

    int m_perMinute;
    std::unordered_map<int64_t, std::deque<int64_t>> m_starts; // per player, oldest first
    int64_t m_lastSweepMs = 0;
};

} // namespace server
