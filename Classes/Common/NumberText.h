// The decimal text of a whole number as the game's labels show it (money, cards, counters): no
// grouping, a leading '-' for negative values. Pure; any thread.
#pragma once

#include <string>

inline std::string numberText(int value)
{
    return std::to_string(value);
}
