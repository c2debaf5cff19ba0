// LinkDelay — the estimate of one connection's one-way delay (server → client), which the duel
// takes off an answer's time so that a far player is not slower by the length of the line. Fed
// with round-trip samples: the kernel's round-trip measure of the TCP connection, read whenever
// the client's keep-alive (every 20 s) or a duel message arrives. The estimate is half the
// smallest of the last kSamples round trips (queueing only ever adds to a round trip, so the
// smallest one is the truest), capped by the caller. Owned by its connection; loop thread only.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

namespace server {

class LinkDelay {
public:
    static constexpr size_t kSamples = 8;

    void addRoundTrip(int roundTripMs);
    // Half the smallest recent round trip, at most `capMs`; 0 before the first sample.
    int oneWayMs(int capMs) const;
    size_t sampleCount() const { return m_count; }

    // The kernel's smoothed round trip of the TCP socket `fd` in ms, or nothing when unknown.
    static std::optional<int> tcpRoundTripMs(int fd);

private:
    std::array<int, kSamples> m_samples {};
    size_t m_next = 0;
    size_t m_count = 0;
};

} // namespace server
