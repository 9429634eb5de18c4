// Waiting for the window's next event with a deadline: the sleeps between frames wait here,
// so that a click or a key is handled at once and the frame still comes on time.
#pragma once

#include <cstdint>

union SDL_Event;

namespace rimeholt {

// Waits for the next event of SDL's until `deadline` (monotonicNanoseconds()) at the
// latest: true with `event` taken from the queue, false once the deadline is near or
// past. It never keeps the caller past the deadline by more than its system's timer takes
// to wake, so that a sleep to the nanosecond (sleepUntil) can end the wait.
bool waitEventUntil(SDL_Event& event, std::int64_t deadline);

}  // namespace rimeholt
