// RepeatedLog — keeps a flood of one kind of log line from filling the log: the first line of a
// kind in each window is written, the rest of that window are only counted, and one summary line
// gives their number once the window is over. Event-loop thread only.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace server {

class RepeatedLog {
public:
    static constexpr int64_t kWindowMs = 1000;

    // True when a line of `kind` (its format string will do) may be written at `nowMs`; false
    // counts it as held back.
    bool admit(const char* kind, int64_t nowMs);
    // Writes the summary of every window over by `nowMs` and forgets those kinds.
    void flush(int64_t nowMs);

    uint64_t heldBack() const { return m_heldBackTotal; } // since the start, for tests and figures

private:
    struct Window {
        int64_t startMs = 0;
        uint64_t heldBack = 0;
    };
    static void summarise(const std::string& kind, const Window& w);

    std::unordered_map<std::string, Window> m_windows;
    uint64_t m_heldBackTotal = 0;
};

} // namespace server
