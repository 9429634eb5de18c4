// The monotonic clock the platform paces, sleeps and seeds by: it only runs forward, is
// not set by the user or the network, and does not start with the program.
#pragma once

#include <cstdint>

namespace rimeholt {

std::int64_t monotonicNanoseconds();

// An absolute sleep on that clock: waking late does not push later targets back.
void sleepUntil(std::int64_t nanoseconds);

// How long a sleep may wait for the window's events, in whole milliseconds, and still wake
// before `deadline` (nanoseconds from `now`): a millisecond less than the whole ones left,
// since waits for events may run late by up to one; 0 when less than two are left. The
// last stretch is slept with sleepUntil, which ends on the deadline, neither short of it
// nor a millisecond past (the frame's budget after its 15 ms sleep is 1.7 ms).
int eventWaitMilliseconds(std::int64_t deadline, std::int64_t now);

}  // namespace rimeholt
