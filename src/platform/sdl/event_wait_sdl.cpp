// On X11 SDL waits for events in poll(), to the millisecond: its own wait does.
#include <SDL.h>

#include "platform/sdl/clock.h"
#include "platform/sdl/event_wait.h"

namespace rimeholt {

bool waitEventUntil(SDL_Event& event, std::int64_t deadline)
{
    for (int wait = eventWaitMilliseconds(deadline, monotonicNanoseconds()); wait > 0;
         wait = eventWaitMilliseconds(deadline, monotonicNanoseconds())) {
        if (SDL_WaitEventTimeout(&event, wait) != 0) {
            return true;
        }
    }
    return false;
}

}  // namespace rimeholt
