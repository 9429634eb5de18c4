/*
 * Answers through getrusage and the C library's environment calls, and keeps no state.
 */
#include <sys/resource.h>

#include <cstdlib>

#include "support/process.h"

namespace rimeholt::testing {

long peakMemoryKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void setEnvironment(const char* name, const char* value)
{
    // The 1 replaces a value already set.
    setenv(name, value, 1);
}

void unsetEnvironment(const char* name)
{
    unsetenv(name);
}

}  // namespace rimeholt::testing
