// Conversions to int that stay defined for any value a model file can lead to: geometry from files is
// computed in 64 bits or doubles and brought back here.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

// The nearest int to a 64-bit value.
inline int SaturateToInt(std::int64_t value)
{
    return int(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Truncation toward zero, held to the int range; not a number gives 0.
inline int TruncateToInt(double value)
{
    if (std::isnan(value))
        return 0;
    return int(std::clamp(std::trunc(value), double(std::numeric_limits<int>::min()),
                          double(std::numeric_limits<int>::max())));
}
