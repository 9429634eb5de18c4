// What SDL does not tell about a window under X: whether a window manager that does full
// screen is running, and the window manager's full-screen state of the window. Elsewhere
// (another video driver, or a build without X) every answer is "nothing to do".
#pragma once

#include <array>
#include <optional>

union SDL_Event;
struct SDL_Rect;
struct SDL_Window;

namespace rimeholt::x11 {

// True when the window is on X and no window manager that knows full screen (one that
// names itself on the root window and lists the full-screen state) is running: nobody
// will act on a request for the whole screen.
bool nobodyDoesFullScreen(SDL_Window* window);

// The frame a window manager will put around `window`, not mapped yet, as it answers
// when asked: {left, right, top, bottom}. Nothing when nobody answers within a moment
// (no window manager, or one that frames no window).
std::optional<std::array<int, 4>> frameToCome(SDL_Window* window);

// Moves and sizes the window over `bounds` and raises it, as a window manager would for
// a full-screen window.
void cover(SDL_Window* window, const SDL_Rect& bounds);

// Asks SDL for the X events that tell of a window manager's changes of the window's state,
// and for no other X event: SDL's event filter is set to keep them alone.
void watchWindowStates(SDL_Window* window);

// For a raw X event SDL passed on: the window's full-screen state when the event says the
// window manager changed the window's state; nothing for any other event.
std::optional<bool> fullScreenChange(const SDL_Event& event, SDL_Window* window);

}  // namespace rimeholt::x11
