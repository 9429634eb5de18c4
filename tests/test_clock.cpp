// The waits of a sleep: events waited for in whole milliseconds, the rest slept to the deadline.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "platform/sdl/clock.h"

namespace rimeholt {
namespace {

TEST(Clock, EventWaitsStopAMillisecondShortOfTheDeadline)
{
    constexpr std::int64_t ms = 1'000'000;
    // Not a whole number of milliseconds, so the result must come from the difference and not from
    // rounded times.
    const std::int64_t now = 5'000'000'123;
    struct Case {
        std::int64_t left;
        int wait;
    };
    // Whole milliseconds left, less one, kept between 0 and INT_MAX: 15 ms gives 14, and so does
    // one nanosecond short of 16 ms.
    for (const Case& c : {Case{0, 0}, Case{-1, 0}, Case{-ms, 0}, Case{1, 0}, Case{ms, 0}, Case{2 * ms - 1, 0},
                          Case{2 * ms, 1}, Case{15 * ms, 14}, Case{15 * ms + ms - 1, 14}, Case{100 * ms, 99},
                          Case{std::int64_t{INT_MAX} * ms * 2, INT_MAX}}) {
        EXPECT_EQ(eventWaitMilliseconds(now + c.left, now), c.wait) << c.left << " ns left";
    }
}

TEST(Clock, SleepUntilReachesItsTargetOnTheMonotonicClock)
{
    for (const std::int64_t nanoseconds : {0, 1, 300'000, 2'000'000}) {
        const std::int64_t target = monotonicNanoseconds() + nanoseconds;
        sleepUntil(target);
        // No upper limit is tested, since the system may wake a sleeper late.
        EXPECT_GE(monotonicNanoseconds(), target) << nanoseconds;
    }
}

}  // namespace
}  // namespace rimeholt
