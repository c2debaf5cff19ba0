#include "PreLoginGuard.h"

namespace server {

bool PreLoginGuard::admit(TokenBucket& connection, uint32_t address, int64_t nowMs)
{
    // Both are charged, so that a flood spread over many connections still drains the address.
    const bool byConnection = connection.take(nowMs, kConnectionBurst, kConnectionPerSecond);
    const bool byAddress = m_addresses[address].take(nowMs, kAddressBurst, kAddressPerSecond);
    return byConnection && byAddress;
}

void PreLoginGuard::sweep(int64_t nowMs)
{
    for (auto it = m_addresses.begin(); it != m_addresses.end();) {
        if (it->second.fullAt(nowMs, kAddressBurst, kAddressPerSecond))
            it = m_addresses.erase(it);
        else
            ++it;
    }
}

} // namespace server
