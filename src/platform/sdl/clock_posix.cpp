#include "platform/sdl/clock.h"

#if defined(__unix__)
#include <time.h>
#else
#include <chrono>
#include <thread>
#endif

namespace rimeholt {

#if defined(__unix__)
std::int64_t monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void sleepUntil(std::int64_t nanoseconds)
{
    const timespec target{static_cast<time_t>(nanoseconds / 1'000'000'000),
                          static_cast<long>(nanoseconds % 1'000'000'000)};
    // A signal cuts the sleep short; the target stays the same.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &target, nullptr) != 0) {
    }
}
#else
// Elsewhere the standard library's steady clock is the monotonic clock.
std::int64_t monotonicNanoseconds()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
}

void sleepUntil(std::int64_t nanoseconds)
{
    const std::int64_t now = monotonicNanoseconds();
    if (nanoseconds > now) {
        std::this_thread::sleep_for(std::chrono::nanoseconds(nanoseconds - now));
    }
}
#endif

}  // namespace rimeholt
