/*
 * Keeps a ring of recent round trips and takes a capped one-way delay from the smallest; the
 * kernel reading is a separate static step that stores nothing.
 */
#include "LinkDelay.h"

#include <algorithm>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace server {

void LinkDelay::addRoundTrip(int roundTripMs)
{
    if (roundTripMs < 0)
        return;
    // Slots fill from index 0, so the first m_count entries are real samples before the ring
    // wraps.
    m_samples[m_next] = roundTripMs;
    m_next = (m_next + 1) % kSamples;
    m_count = std::min(m_count + 1, kSamples);
}

int LinkDelay::oneWayMs(int capMs) const
{
    if (m_count == 0)
        return 0;
    const int smallest = *std::min_element(m_samples.begin(), m_samples.begin() + static_cast<long>(m_count));
    // Round trips of 80, 50 and 120 give 25, or 20 under a cap of 20.
    return std::clamp(smallest / 2, 0, std::max(capMs, 0));
}

std::optional<int> LinkDelay::tcpRoundTripMs(int fd)
{
    tcp_info info {};
    socklen_t length = sizeof info;
    if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0)
        return std::nullopt;
    return static_cast<int>(info.tcpi_rtt / 1000); // microseconds → ms
}

} // namespace server
