// Timing and scratch-folder helpers shared by the benchmarks.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace bench_timing
{

inline double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

inline double Milliseconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// A new folder of its own under /tmp, named after what uses it; /tmp itself when none can be made.
inline std::string ScratchFolder(const char* name)
{
    std::string pattern = std::string("/tmp/velunar-") + name + ".XXXXXX";
    const char* made = mkdtemp(pattern.data());
    return made ? std::string(made) : std::string("/tmp");
}

} // namespace bench_timing
