/*
 * Adds the kernel and user times of the current process; a failed query gives 0.
 */
#include <windows.h>

#include "figures.h"

namespace rimeholt::bench {

double cpuSeconds()
{
    FILETIME created{};
    FILETIME ended{};
    FILETIME kernel{};
    FILETIME user{};
    if (GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user) == 0) {
        return 0;
    }
    // In units of 100 ns.
    auto seconds = [](const FILETIME& t) {
        // Widened before the shift: high 1 and low 0 make 4294967296 ticks, about 429.5 s.
        const auto ticks = (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
        return static_cast<double>(ticks) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

}  // namespace rimeholt::bench
