// The clock on Windows: the performance counter, and a high-resolution waitable timer to
// sleep on. The standard library's sleep_for goes through winpthreads there and cuts a
// sleep to whole milliseconds, so 1.7 ms ends after 1 ms; Sleep(1) is no finer than a
// millisecond either. The timer wakes a fraction of a millisecond late, never early, and
// the clock is read again after each wake, so no sleep ends before its target.
#include <windows.h>

#include "platform/sdl/clock.h"
#include "platform/sdl/windows_timer.h"

namespace rimeholt {

namespace {

std::int64_t counterFrequency()
{
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart;
}

}  // namespace

std::int64_t monotonicNanoseconds()
{
    static const std::int64_t frequency = counterFrequency();
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    // Whole seconds and the rest apart, so the product cannot overflow.
    const std::int64_t seconds = counter.QuadPart / frequency;
    const std::int64_t rest = counter.QuadPart % frequency;
    return seconds * 1'000'000'000 + rest * 1'000'000'000 / frequency;
}

void sleepUntil(std::int64_t nanoseconds)
{
    // One timer for each thread that sleeps, closed with the thread.
    thread_local WaitableTimer timer;
    for (std::int64_t now = monotonicNanoseconds(); now < nanoseconds; now = monotonicNanoseconds()) {
        if (!timer.set(nanoseconds - now) || WaitForSingleObject(timer.handle(), INFINITE) != WAIT_OBJECT_0) {
            Sleep(1);
        }
    }
}

}  // namespace rimeholt
