// What the game asks of an X compositing manager. A frame sent to the display while it
// shows the last one can tear; a compositor shows only whole frames, in step with the
// display. So a window whose frames do not wait for the display's refresh themselves asks
// to be composited, full screen too, and one whose frames do asks to bypass the compositor,
// which saves it a copy and a frame of delay. Elsewhere than on X, nothing to do.
#pragma once

struct SDL_Window;

namespace rimeholt::x11 {

// Sets the window's _NET_WM_BYPASS_COMPOSITOR: 2 (composite it) or 1 (bypass).
void askForCompositing(SDL_Window* window, bool composited);

}  // namespace rimeholt::x11
