/*
 * Collapses repeated log lines per kind: a written line opens a window, and once that is over the
 * kind's next line or a flush, whichever comes first, reports any held back.
 */
#include "RepeatedLog.h"

#include "Log.h"

namespace server {

bool RepeatedLog::admit(const char* kind, int64_t nowMs)
{
    auto [it, fresh] = m_windows.try_emplace(kind);
    Window& w = it->second;
    // From a start of 5000, 5999 is held back and 6000 opens a new window; fresh admits a first
    // line even when nowMs is below 1000.
    if (fresh || nowMs - w.startMs >= kWindowMs) {
        if (w.heldBack > 0)
            summarise(it->first, w);
        w.startMs = nowMs;
        w.heldBack = 0;
        return true;
    }
    ++w.heldBack;
    ++m_heldBackTotal;
    return false;
}

void RepeatedLog::flush(int64_t nowMs)
{
    for (auto it = m_windows.begin(); it != m_windows.end();) {
        if (nowMs - it->second.startMs < kWindowMs) {
            ++it;
            continue;
        }
        if (it->second.heldBack > 0)
            summarise(it->first, it->second);
        // The total survives this; only the kind's window goes.
        it = m_windows.erase(it);
    }
}

void RepeatedLog::summarise(const std::string& kind, const Window& w)
{
    SLOG("server: %llu more lines like \"%s\" held back within %lld ms", static_cast<unsigned long long>(w.heldBack),
        kind.c_str(), static_cast<long long>(kWindowMs));
}

} // namespace server
