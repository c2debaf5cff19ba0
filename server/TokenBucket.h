// TokenBucket — a rate limit that allows a burst: `burst` tokens at most, `perSecond` come back
// each second, and every allowed event takes one. Not thread-safe; its owner serialises calls.
#pragma once

#include <algorithm>
#include <cstdint>

namespace server {

struct TokenBucket {
    double tokens = -1; // below zero: not started, full at the first take
    int64_t lastMs = 0;

    // True (and one token taken) when an event at `nowMs` is within the rate.
    bool take(int64_t nowMs, double burst, double perSecond)
    {
        if (tokens < 0)
            tokens = burst;
        else
            tokens = std::min(burst, tokens + perSecond * static_cast<double>(nowMs - lastMs) / 1000.0);
        lastMs = nowMs;
        if (tokens < 1)
            return false;
        tokens -= 1;
        return true;
    }

    // True when the bucket has refilled to `burst` by `nowMs` (it then holds nothing worth keeping).
    bool fullAt(int64_t nowMs, double burst, double perSecond) const
    {
        return tokens < 0 || tokens + perSecond * static_cast<double>(nowMs - lastMs) / 1000.0 >= burst;
    }
};

} // namespace server
