// The waits of a sleep, in whole milliseconds: never short of the deadline.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "platform/clock.h"

namespace rimeholt {
namespace {

TEST(Clock, MillisecondsToWaitAreRoundedUp)
{
    constexpr std::int64_t ms = 1'000'000;
    const std::int64_t now = 5'000'000'123;
    struct Case {
        std::int64_t left;
        int wait;
    };
    for (const Case& c : {Case{1, 1}, Case{ms - 1, 1}, Case{ms, 1}, Case{ms + 1, 2}, Case{15 * ms, 15},
                          Case{15 * ms + 1, 16}, Case{100 * ms - 1, 100}, Case{0, 0}, Case{-1, 0}, Case{-ms, 0},
                          Case{std::int64_t{INT_MAX} * ms * 2, INT_MAX}}) {
        EXPECT_EQ(millisecondsUntil(now + c.left, now), c.wait) << c.left << " ns left";
    }
}

TEST(Clock, SleepUntilReachesItsTargetOnTheMonotonicClock)
{
    for (const std::int64_t nanoseconds : {0, 1, 300'000, 2'000'000}) {
        const std::int64_t target = monotonicNanoseconds() + nanoseconds;
        sleepUntil(target);
        EXPECT_GE(monotonicNanoseconds(), target) << nanoseconds;
    }
}

}  // namespace
}  // namespace rimeholt
