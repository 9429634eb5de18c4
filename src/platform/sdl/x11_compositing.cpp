/*
 * Leaves a hint for the compositing manager as a property on the X window, and does nothing under
 * other drivers.
 */
#include "platform/sdl/x11_compositing.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11) && defined(RIMEHOLT_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace rimeholt::x11 {

void askForCompositing(SDL_Window* window, bool composited)
{
#if defined(SDL_VIDEO_DRIVER_X11) && defined(RIMEHOLT_X11)
    SDL_SysWMinfo info;
    // SDL reads the version from the struct, so it must be filled in before the call.
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    Display* display = info.info.x11.display;
    // The values window managers give _NET_WM_BYPASS_COMPOSITOR: 1 asks to bypass, 2 to be composited.
    const long value = composited ? 2 : 1;
    // Xlib takes 32-bit items as longs, even where a long has 64 bits.
    XChangeProperty(display, info.info.x11.window, XInternAtom(display, "_NET_WM_BYPASS_COMPOSITOR", False),
                    XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&value), 1);
    XFlush(display);
#else
    (void)window;
    (void)composited;
#endif
}

}  // namespace rimeholt::x11
