// The clock on Windows: the performance counter, and a high-resolution waitable timer to
// sleep on. The standard library's sleep_for goes through winpthreads there and cuts a
// sleep to whole milliseconds, so 1.7 ms ends after 1 ms; Sleep(1) is no finer than a
// millisecond either. The timer wakes a fraction of a millisecond late, never early, and
// the clock is read again after each wake, so no sleep ends before its target.
#include <windows.h>

#include "platform/sdl/clock.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace rimeholt {

namespace {

std::int64_t counterFrequency()
{
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart;
}

// One timer for each thread that sleeps, closed with the thread. Systems before Windows 10
// 1803 have no high-resolution timers; an ordinary one still ends no sleep early.
class SleepTimer {
public:
    SleepTimer()
    {
        handle_ = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
        if (handle_ == nullptr) {
            handle_ = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
        }
    }
    ~SleepTimer()
    {
        if (handle_ != nullptr) {
            CloseHandle(handle_);
        }
    }
    SleepTimer(const SleepTimer&) = delete;
    SleepTimer& operator=(const SleepTimer&) = delete;

    // Waits about `nanoseconds`; false when there is no timer to wait on.
    bool wait(std::int64_t nanoseconds)
    {
        if (handle_ == nullptr) {
            return false;
        }
        // A negative due time is relative, in units of 100 ns, rounded up.
        LARGE_INTEGER due{};
        due.QuadPart = -((nanoseconds + 99) / 100);
        if (SetWaitableTimer(handle_, &due, 0, nullptr, nullptr, FALSE) == 0) {
            return false;
        }
        return WaitForSingleObject(handle_, INFINITE) == WAIT_OBJECT_0;
    }

private:
    HANDLE handle_ = nullptr;
};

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
    thread_local SleepTimer timer;
    for (std::int64_t now = monotonicNanoseconds(); now < nanoseconds; now = monotonicNanoseconds()) {
        if (!timer.wait(nanoseconds - now)) {
            Sleep(1);
        }
    }
}

}  // namespace rimeholt
