// The clock on Windows: the performance counter, and sleeps that never end before their
// target. The standard library's sleep_for goes through winpthreads there and cuts a sleep
// to whole milliseconds, so 1.7 ms ends after 1 ms; Sleep(1) is no finer than a millisecond
// either. Windows sleeps on a high-resolution waitable timer, which wakes a fraction of a
// millisecond late, never early.
//
// Under Wine that timer is served by the wineserver, which wakes on the whole millisecond
// after the timer's time and a few tenths after that (a sleep of 1.5 ms ended 0.65 ms late
// at the median, one of 3 ms 0.18 ms late): at 60 frames a second the frame's 1.7 ms after
// its 15 ms sleep would often be gone. Wine's NtDelayExecution sleeps inside the program
// instead, on the system's own clock, and ends 0.08 ms late at the median whatever it is
// asked for; Windows' own rounds it up to the next tick of its clock, so it is used under
// Wine only. Either way the clock is read again after each wake.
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

using DelayExecution = LONG(NTAPI*)(BOOLEAN alertable, PLARGE_INTEGER interval);

// Wine's ntdll, and only Wine's, tells its version.
DelayExecution winesDelay()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (ntdll == nullptr || GetProcAddress(ntdll, "wine_get_version") == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<DelayExecution>(reinterpret_cast<void*>(GetProcAddress(ntdll, "NtDelayExecution")));
}

// Sleeps at least `nanoseconds` (and then the clock says whether that was enough).
void sleepFor(std::int64_t nanoseconds)
{
    static const DelayExecution delay = winesDelay();
    // A negative interval is relative, in units of 100 ns, rounded up.
    LARGE_INTEGER interval{};
    interval.QuadPart = -((nanoseconds + 99) / 100);
    if (delay != nullptr) {
        delay(FALSE, &interval);
        return;
    }
    // One timer for each thread that sleeps, closed with the thread.
    thread_local WaitableTimer timer;
    if (!timer.set(nanoseconds) || WaitForSingleObject(timer.handle(), INFINITE) != WAIT_OBJECT_0) {
        Sleep(1);
    }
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
    for (std::int64_t now = monotonicNanoseconds(); now < nanoseconds; now = monotonicNanoseconds()) {
        sleepFor(nanoseconds - now);
    }
}

}  // namespace rimeholt
