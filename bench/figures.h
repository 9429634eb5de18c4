// What the pacing measurements report: the CPU the process has used, and percentiles.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace rimeholt::bench {

// Seconds of CPU the whole process (every thread) has used, user and system
// (cpu_seconds_posix.cpp, cpu_seconds_windows.cpp).
double cpuSeconds();

// The value below which `fraction` of the values lie (the nearest one).
inline double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5)];
}

}  // namespace rimeholt::bench
