// BotRival — the server's own duel rival for a player whom no person joined in time: a name from
// the nickname lists, the default head (no picture), no achievements, and its own way of answering
// by question level. The duel drives it as it drives a person: for each question it asks answer(),
// which says whether the bot answers right and after how long. Owns its random generator (seeded
// per bot from the server's seed). Event-loop thread only.
//
// Levels 1 to 5 (a question card's stars; anything else counts as the nearest level):
//
// | level | right answers | answer after |
// |---|---|---|
// | 1 | 85 % | 2.0 to 5.0 s |
// | 2 | 75 % | 3.0 to 6.5 s |
// | 3 | 65 % | 4.0 to 8.0 s |
// | 4 | 50 % | 5.0 to 9.5 s |
// | 5 | 40 % | 6.0 to 11.0 s |
//
// A wrong answer comes within the same times. Bots have user numbers below 1, which no account has.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>

namespace server {

struct BotSkill {
    int rightPercent = 0;
    int fastestMs = 0;
    int slowestMs = 0;
};

class BotRival {
public:
    static constexpr int kLevels = 5;
    static const std::array<BotSkill, kLevels> kSkills;

    struct Answer {
        bool right = false;
        int afterMs = 0;
    };

    BotRival(int64_t userNo, std::string name, uint64_t seed);

    int64_t userNo() const { return m_userNo; }
    const std::string& name() const { return m_name; }
    static const BotSkill& skill(int level);

    Answer answer(int level);

private:
    int64_t m_userNo;
    std::string m_name;
    std::mt19937_64 m_rng;
};

} // namespace server
