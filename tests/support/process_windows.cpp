// clang-format off
#include <windows.h>
#include <psapi.h>
// clang-format on

#include <cstdlib>

#include "support/process.h"

namespace rimeholt::testing {

long peakMemoryKilobytes()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) == 0) {
        return 0;
    }
    return static_cast<long>(counters.PeakWorkingSetSize / 1024);
}

// The C runtime's copy of the environment, which getenv and SDL read.
void setEnvironment(const char* name, const char* value)
{
    _putenv_s(name, value);
}

// An empty value removes the variable.
void unsetEnvironment(const char* name)
{
    _putenv_s(name, "");
}

}  // namespace rimeholt::testing
