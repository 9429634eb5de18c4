// The monotonic clock the platform paces, sleeps and seeds by: it only runs forward, is
// not set by the user or the network, and does not start with the program.
#pragma once

#include <cstdint>

namespace rimeholt {

std::int64_t monotonicNanoseconds();

// An absolute sleep on that clock: waking late does not push later targets back.
void sleepUntil(std::int64_t nanoseconds);

// The whole milliseconds a wait must last to reach `deadline` from `now` (nanoseconds):
// rounded up, so the wait never ends short of it; 0 once it has come.
int millisecondsUntil(std::int64_t deadline, std::int64_t now);

}  // namespace rimeholt
