// Whole-number arithmetic on values from the server or a downloaded file. Such a value may be any
// 32-bit integer, so plain int arithmetic on it can overflow (undefined behaviour in C++). These
// compute wide and clamp to the int range instead: a total past the largest int reads as the
// largest int, one below the smallest as the smallest. Pure; any thread.
#pragma once

#include <climits>

inline int clampToInt(long long value)
{
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

inline int saturatingAdd(int a, int b)
{
    return clampToInt(static_cast<long long>(a) + b);
}
