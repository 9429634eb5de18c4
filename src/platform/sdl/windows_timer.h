// A high-resolution waitable timer, Windows' way to wake at a time finer than its clock's
// 15.6 ms tick without spinning: it wakes a fraction of a millisecond late, never early.
// Systems before Windows 10 1803 have no high-resolution timers; an ordinary one is used
// there, which still never wakes early.
#pragma once

#include <windows.h>

#include <cstdint>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace rimeholt {

class WaitableTimer {
public:
    WaitableTimer()
    {
        handle_ = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
        if (handle_ == nullptr) {
            handle_ = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
        }
    }
    ~WaitableTimer()
    {
        if (handle_ != nullptr) {
            CloseHandle(handle_);
        }
    }
    WaitableTimer(const WaitableTimer&) = delete;
    WaitableTimer& operator=(const WaitableTimer&) = delete;

    // Sets the timer to be signalled `nanoseconds` from now; false when there is no timer.
    bool set(std::int64_t nanoseconds)
    {
        if (handle_ == nullptr) {
            return false;
        }
        // A negative due time is relative, in units of 100 ns, rounded up.
        LARGE_INTEGER due{};
        due.QuadPart = -((nanoseconds + 99) / 100);
        return SetWaitableTimer(handle_, &due, 0, nullptr, nullptr, FALSE) != 0;
    }

    HANDLE handle() const { return handle_; }

private:
    HANDLE handle_ = nullptr;
};

}  // namespace rimeholt
