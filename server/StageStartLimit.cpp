#include "StageStartLimit.h"

namespace server {

bool StageStartLimit::tryStart(int64_t userNo, int64_t nowMs)
{
    if (nowMs - m_lastSweepMs >= kWindowMs)
        forgetOld(nowMs);
    std::deque<int64_t>& starts = m_starts[userNo];
    while (!starts.empty() && nowMs - starts.front() >= kWindowMs)
        starts.pop_front();
    if (static_cast<int>(starts.size()) >= m_perMinute)
        return false;
    starts.push_back(nowMs);
    return true;
}

// Once a minute, players with no start in the window leave the table, so it holds only the
// players playing now.
void StageStartLimit::forgetOld(int64_t nowMs)
{
    m_lastSweepMs = nowMs;
    for (auto it = m_starts.begin(); it != m_starts.end();) {
        if (it->second.empty() || nowMs - it->second.back() >= kWindowMs)
            it = m_starts.erase(it);
        else
            ++it;
    }
}

} // namespace server
