// The platform's flips and waits: a flip paced to its target, the sleep that follows it
// (which sends the frame to the window first), and the waits for a click or a key.
#include <SDL.h>

#include "platform/sdl/clock.h"
#include "platform/sdl/event_wait.h"
#include "platform/sdl/sdl_platform.h"

namespace rimeholt {

void SdlPlatform::flip()
{
    pumpEvents();
    // The steered pointer moves a step a frame; the flip shows where it went.
    input_.step(monotonicNanoseconds() / 1'000'000);
    if (mode_.paced) {
        sleepUntil(pacer_.showTime(monotonicNanoseconds() / 1'000'000) * 1'000'000);
    }
    frameDue_ = true;
    // A timed demo sleeps between none of its frames: each one is shown at once.
    if (!mode_.paced) {
        showDue();
    }
}

void SdlPlatform::sleep(int milliseconds)
{
    const std::int64_t deadline = monotonicNanoseconds() + std::int64_t{milliseconds} * 1'000'000;
    // The frame just flipped is scaled and sent now: the game does nothing else while it
    // sleeps, and its time is part of the sleep, not added to it. The game has drawn nothing
    // since the flip, so the canvas is that frame.
    showDue();
    pumpEvents();
    showDue();
    // Events are handled as they come, up to the deadline or a little before it; the last
    // stretch is slept to the nanosecond, so that the sleep is never short and leaves the
    // frame its time.
    SDL_Event event;
    while (waitEventUntil(event, deadline)) {
        handle(event);
        pumpEvents();
        showDue();
    }
    // Events that come now wait for the next flip (or wait), which shows what they ask.
    pumpEvents();
    sleepUntil(deadline);
}

void SdlPlatform::waitMouse()
{
    waitForPress(&InputState::buttonPresses);
    // Play starts: the player may steer with the mouse alone for long.
    SDL_DisableScreenSaver();
}

int SdlPlatform::waitKey()
{
    // The game is over, and the screen may wait for a key a long time. (SDL 2.26 on X with
    // no D-Bus screen saver service does not lift the XScreenSaverSuspend it made for play,
    // so there the X saver stays off until the game ends.)
    SDL_EnableScreenSaver();
    waitForPress(&InputState::keyPresses);
    return input_.lastKey();
}

void SdlPlatform::waitForPress(std::uint64_t (InputState::*count)() const)
{
    const std::uint64_t before = (input_.*count)();
    showDue();
    while ((input_.*count)() == before) {
        SDL_Event event;
        // While the pointer is steered, the wait wakes for its steps, a frame apart.
        const bool steering = input_.steering();
        const bool got =
            steering ? SDL_WaitEventTimeout(&event, InputState::stepPeriod) != 0 : SDL_WaitEvent(&event) != 0;
        if (!got && !steering) {
            fail(std::string("lost the connection to the display (") + SDL_GetError() + ")");
        }
        if (got) {
            handle(event);
            // The rest of the batch, up to the press waited for: what comes after it is the
            // game's to read after the wait.
            while ((input_.*count)() == before && SDL_PollEvent(&event) != 0) {
                handle(event);
            }
        }
        stepPointer();
        showDue();
    }
}

void SdlPlatform::stepPointer()
{
    const int x = input_.mouseX();
    const int y = input_.mouseY();
    input_.stepIfDue(monotonicNanoseconds() / 1'000'000);
    if (input_.pointerSteered() && (x != input_.mouseX() || y != input_.mouseY())) {
        redrawDue_ = true;
    }
}

}  // namespace rimeholt
