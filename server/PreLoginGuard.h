// PreLoginGuard — the rate at which requests that come before a login (and so are refused with
// result 5) are tolerated, per connection and per client address. A real client logs in first and
// sends nothing else before its login reply but keep-alives, so it never meets these limits; a
// connection that floods refused requests is closed once it is over either. Event-loop thread only.
#pragma once

#include "TokenBucket.h"

#include <cstdint>
#include <unordered_map>

namespace server {

class PreLoginGuard {
public:
    // Refused requests one connection may send at once, and how many a second come back.
    static constexpr double kConnectionBurst = 8;
    static constexpr double kConnectionPerSecond = 2;
    // The same for every connection of one address together.
    static constexpr double kAddressBurst = 64;
    static constexpr double kAddressPerSecond = 32;

    // True when one more refused request of this connection (its bucket) from `address` is within
    // both limits at `nowMs`.
    bool admit(TokenBucket& connection, uint32_t address, int64_t nowMs);
    // Forgets the addresses whose bucket is full again.
    void sweep(int64_t nowMs);

private:
    std::unordered_map<uint32_t, TokenBucket> m_addresses;
};

} // namespace server
