// What the tests ask of their own process that differs between systems: its peak memory and
// its environment. process_posix.cpp and process_windows.cpp; the build compiles one.
#pragma once

namespace rimeholt::testing {

// The most memory the process has held at once so far, in kilobytes.
long peakMemoryKilobytes();

void setEnvironment(const char* name, const char* value);
void unsetEnvironment(const char* name);

}  // namespace rimeholt::testing
