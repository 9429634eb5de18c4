/*
 * Rounds the time left before a deadline down to a wait.
 */
#include "platform/sdl/clock.h"

#include <algorithm>
#include <climits>

namespace rimeholt {

int eventWaitMilliseconds(std::int64_t deadline, std::int64_t now)
{
    if (deadline <= now) {
        return 0;
    }
    // With 13.4 ms left the result is 12; with 1.9 ms, 0.
    const std::int64_t wholeLeft = (deadline - now) / 1'000'000;
    return static_cast<int>(std::clamp<std::int64_t>(wholeLeft - 1, 0, INT_MAX));
}

}  // namespace rimeholt
