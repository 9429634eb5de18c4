// On Windows SDL's own wait with a timeout rides on SetTimer, which rounds a wait up to
// 10 ms at the least and then to the clock's 15.6 ms tick: a sleep of 13 ms could end after
// 20 or 30. Here the thread waits for its window's messages and for a high-resolution timer,
// whichever comes first, and SDL takes the messages from the queue.
//
// The timer is set to end the wait 2 ms before the deadline, and sleepUntil sleeps the rest
// to the deadline itself: a wait for messages and a timer is served by Wine's wineserver,
// which ends it on the whole millisecond after the timer's time and a few tenths after that
// (up to 1.2 ms late), which would leave the frame little of its 1.7 ms after its sleep. An
// event that comes in those last 2 ms waits for the flip, which handles it.
#include <SDL.h>
#include <windows.h>

#include "platform/sdl/clock.h"
#include "platform/sdl/event_wait.h"
#include "platform/sdl/windows_timer.h"

namespace rimeholt {

namespace {

constexpr std::int64_t lastStretch = 2'000'000;

}  // namespace

bool waitEventUntil(SDL_Event& event, std::int64_t deadline)
{
    thread_local WaitableTimer timer;
    for (;;) {
        if (SDL_PollEvent(&event) != 0) {
            return true;
        }
        const std::int64_t left = deadline - lastStretch - monotonicNanoseconds();
        if (left <= 0 || !timer.set(left)) {
            return false;
        }
        const HANDLE handle = timer.handle();
        // Woken by the timer: the deadline is near. By a message (or one already waiting in
        // the queue): SDL takes it on the next turn.
        if (MsgWaitForMultipleObjectsEx(1, &handle, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE) != WAIT_OBJECT_0 + 1) {
            return SDL_PollEvent(&event) != 0;
        }
    }
}

}  // namespace rimeholt
