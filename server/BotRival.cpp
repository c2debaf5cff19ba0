/*
 * Draws a rival's answers from a table of chances and time ranges, using two random numbers per
 * answer in a fixed order.
 */
#include "BotRival.h"

#include <algorithm>

namespace server {

const std::array<BotSkill, BotRival::kLevels> BotRival::kSkills { {
    { 85, 2000, 5000 },
    { 75, 3000, 6500 },
    { 65, 4000, 8000 },
    { 50, 5000, 9500 },
    { 40, 6000, 11000 },
} };

BotRival::BotRival(int64_t userNo, std::string name, uint64_t seed)
    : m_userNo(userNo)
    , m_name(std::move(name))
    , m_rng(seed)
{
}

const BotSkill& BotRival::skill(int level)
{
    return kSkills[static_cast<size_t>(std::clamp(level, 1, kLevels) - 1)];
}

BotRival::Answer BotRival::answer(int level)
{
    const BotSkill& s = skill(level);
    Answer a;
    a.right = static_cast<int>(m_rng() % 100) < s.rightPercent;
    // The added 1 makes the slowest time reachable: at level 1 the remainder runs from 0 to 3000,
    // giving 2000 to 5000.
    a.afterMs = s.fastestMs + static_cast<int>(m_rng() % static_cast<uint64_t>(s.slowestMs - s.fastestMs + 1));
    return a;
}

} // namespace server
