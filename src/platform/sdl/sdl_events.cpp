// The platform's events: keys, buttons and the pointer fed to the input state, and the
// window's own events (resized, uncovered, taken into or out of full screen).
#include <SDL.h>

#include <optional>

#include "platform/sdl/sdl_gamepad.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/x11_window.h"

namespace rimeholt {

namespace {

std::optional<MouseButton> mouseButton(std::uint8_t sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return MouseButton::left;
    case SDL_BUTTON_RIGHT: return MouseButton::right;
    case SDL_BUTTON_MIDDLE: return MouseButton::middle;
    default: return std::nullopt;
    }
}

}  // namespace

void SdlPlatform::pumpEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        handle(event);
    }
}

void SdlPlatform::handle(const SDL_Event& event)
{
    if (feedGamepadEvent(input_, event)) {
        return;
    }
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: keyEvent(event.key); break;
    case SDL_MOUSEMOTION:
        pointer_.buttons = event.motion.state;
        pointerAt(event.motion.x, event.motion.y, event.motion.state != 0);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (const auto button = mouseButton(event.button.button)) {
            const std::uint32_t mask = SDL_BUTTON(event.button.button);
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                pointer_.buttons |= mask;
                // A press on the black around the area puts the pointer there, beyond the
                // edge, as a drag out of the area would.
                pointerAt(event.button.x, event.button.y, true);
                input_.buttonPressed(*button);
            } else {
                pointer_.buttons &= ~mask;
                input_.buttonReleased(*button);
            }
        }
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            input_.focusChanged();
            fullScreenKeys_.forget();
            break;
        case SDL_WINDOWEVENT_MOVED: windowMoved(event.window.data1, event.window.data2); break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            // A window resized by a window manager, a tool or the player shows the frame
            // laid out anew at once, not only at the next flip (which never comes on the
            // title and game-over screens): once, after the whole batch of such events.
            wholeWindowDue_ = true;
            redrawDue_ = true;
            break;
        default: break;
        }
        break;
    case SDL_SYSWMEVENT:
        if (const std::optional<bool> fullscreen = x11::fullScreenChange(event, window_)) {
            fullScreenChanged(*fullscreen);
        }
        break;
    default:
        // SDL_QUIT, the close box, is ignored: the game ends only through its own rules.
        break;
    }
}

void SdlPlatform::pointerAt(int windowX, int windowY, bool buttonHeld)
{
    pointer_.known = true;
    pointer_.x = windowX;
    pointer_.y = windowY;
    // The window's pixels and SDL's pointer coordinates are the same units: the game asks
    // for no high-density window, so SDL gives the window surface in those units too.
    const AreaPoint point = toArea(viewport_, windowX, windowY);
    // With no button held, X reports the pointer only inside the window, and the game knew
    // it only inside the area; over the black around the area it keeps the last place seen.
    // A held button reports it anywhere, beyond the edges too.
    if (buttonHeld || viewport_.inArea(point)) {
        // The mouse takes over from the keys or the pad: the pointer they steered goes.
        redrawDue_ = redrawDue_ || input_.pointerSteered();
        input_.pointerMoved(point.x, point.y);
    }
}

}  // namespace rimeholt
