#include "platform/sdl/x11_window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11) && defined(RIMEHOLT_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>
#endif

namespace rimeholt::x11 {

#if defined(SDL_VIDEO_DRIVER_X11) && defined(RIMEHOLT_X11)

namespace {

struct XWindow {
    Display* display = nullptr;
    Window window = 0;
};

std::optional<XWindow> xWindowOf(SDL_Window* window)
{
    if (window == nullptr) {
        return std::nullopt;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return std::nullopt;
    }
    return XWindow{info.info.x11.display, info.info.x11.window};
}

// The window manager's check window may be gone (a manager that ended without cleaning
// up): its error must not end the program through Xlib's own handler.
bool errorSeen = false;

int noteError(Display* /*display*/, XErrorEvent* /*error*/)
{
    errorSeen = true;
    return 0;
}

// A property of `window` read whole, 32-bit items (handed over as longs) or 8-bit ones; empty
// when the window has no such property of that type and format, or is gone.
template <typename Item>
std::vector<Item> property(Display* display, Window window, Atom name, Atom type)
{
    constexpr int wantedFormat = sizeof(Item) == 1 ? 8 : 32;
    XSync(display, False);
    errorSeen = false;
    const auto previous = XSetErrorHandler(noteError);
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<Item> items;
    if (XGetWindowProperty(display, window, name, 0, 1024, False, type, &actualType, &format, &count, &after, &data) ==
            Success &&
        actualType == type && format == wantedFormat && data != nullptr) {
        const auto* values = reinterpret_cast<const Item*>(data);
        items.assign(values, values + count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    XSync(display, False);
    XSetErrorHandler(previous);
    if (errorSeen) {
        items.clear();
    }
    return items;
}

std::vector<unsigned long> longs(Display* display, Window window, Atom name, Atom type)
{
    return property<unsigned long>(display, window, name, type);
}

bool lists(const std::vector<unsigned long>& items, Atom atom)
{
    for (const unsigned long item : items) {
        if (item == atom) {
            return true;
        }
    }
    return false;
}

// A running manager names a window of its own on the root window, and names it again on
// that window itself (a stale name left by one that ended does not).
std::optional<Window> managerWindow(const XWindow& x)
{
    const Atom check = XInternAtom(x.display, "_NET_SUPPORTING_WM_CHECK", False);
    const std::vector<unsigned long> named = longs(x.display, DefaultRootWindow(x.display), check, XA_WINDOW);
    if (named.size() == 1 && longs(x.display, named[0], check, XA_WINDOW) == named) {
        return named[0];
    }
    return std::nullopt;
}

bool managerRunning(const XWindow& x)
{
    return managerWindow(x).has_value();
}

// The name the running manager gives itself on its window, empty if none.
std::string managerName(const XWindow& x)
{
    const std::optional<Window> manager = managerWindow(x);
    if (!manager) {
        return {};
    }
    const std::vector<char> name = property<char>(x.display, *manager, XInternAtom(x.display, "_NET_WM_NAME", False),
                                                  XInternAtom(x.display, "UTF8_STRING", False));
    return {name.begin(), name.end()};
}

// The window whose window manager's state is watched, and the property that holds it.
struct WatchedState {
    Window window = 0;
    Atom state = None;
};

WatchedState watched;

bool isStateChange(const SDL_Event& event, const WatchedState& watch)
{
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr || event.syswm.msg->subsystem != SDL_SYSWM_X11) {
        return false;
    }
    const XEvent& raw = event.syswm.msg->msg.x11.event;
    return raw.type == PropertyNotify && raw.xproperty.window == watch.window && raw.xproperty.atom == watch.state;
}

// Once X's own events are asked for, SDL hands over every one of them: each move of the
// pointer comes twice (the core event, and XInput2's raw one, which SDL takes from the
// whole screen), up to a thousand times a second from a gaming mouse. Queued, they cost up
// to a tenth of a core. Only changes of the window manager's state go into the queue; the
// rest are dropped here as SDL makes them, and never wake the game from its sleeps.
int keepStateChanges(void* userdata, SDL_Event* event)
{
    return event->type != SDL_SYSWMEVENT || isStateChange(*event, *static_cast<const WatchedState*>(userdata)) ? 1 : 0;
}

}  // namespace

bool nobodyDoesFullScreen(SDL_Window* window)
{
    const std::optional<XWindow> x = xWindowOf(window);
    if (!x) {
        return false;
    }
    if (!managerRunning(*x)) {
        return true;
    }
    const Window root = DefaultRootWindow(x->display);
    const Atom supported = XInternAtom(x->display, "_NET_SUPPORTED", False);
    const Atom fullscreen = XInternAtom(x->display, "_NET_WM_STATE_FULLSCREEN", False);
    return !lists(longs(x->display, root, supported, XA_ATOM), fullscreen);
}

std::optional<std::array<int, 4>> frameToCome(SDL_Window* window)
{
    const std::optional<XWindow> x = xWindowOf(window);
    if (!x || !managerRunning(*x)) {
        return std::nullopt;
    }
    // Fluxbox lists the request among those it knows, but answers it only for a window it
    // has mapped: asking would wait out the whole second for nothing.
    if (managerName(*x) == "Fluxbox") {
        return std::nullopt;
    }
    const Atom extents = XInternAtom(x->display, "_NET_FRAME_EXTENTS", False);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = x->window;
    request.xclient.message_type = XInternAtom(x->display, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    XSendEvent(x->display, DefaultRootWindow(x->display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &request);
    XFlush(x->display);
    // The answer is a property on the window. A manager answers at once, unless the
    // machine is busy: it is given a second.
    for (int attempt = 0; attempt < 200; ++attempt) {
        const std::vector<unsigned long> items = longs(x->display, x->window, extents, XA_CARDINAL);
        if (items.size() == 4) {
            std::array<int, 4> frame{};
            for (std::size_t side = 0; side < 4; ++side) {
                frame[side] = static_cast<int>(std::min<unsigned long>(items[side], 10'000));
            }
            return frame;
        }
        SDL_Delay(5);
    }
    return std::nullopt;
}

void cover(SDL_Window* window, const SDL_Rect& bounds)
{
    const std::optional<XWindow> x = xWindowOf(window);
    if (!x) {
        return;
    }
    XMoveResizeWindow(x->display, x->window, bounds.x, bounds.y, static_cast<unsigned>(bounds.w),
                      static_cast<unsigned>(bounds.h));
    XRaiseWindow(x->display, x->window);
    XFlush(x->display);
}

void watchWindowStates(SDL_Window* window)
{
    const std::optional<XWindow> x = xWindowOf(window);
    if (!x) {
        return;
    }
    watched = {x->window, XInternAtom(x->display, "_NET_WM_STATE", False)};
    SDL_SetEventFilter(keepStateChanges, &watched);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

std::optional<bool> fullScreenChange(const SDL_Event& event, SDL_Window* window)
{
    if (!isStateChange(event, watched)) {
        return std::nullopt;
    }
    const std::optional<XWindow> x = xWindowOf(window);
    if (!x || x->window != watched.window) {
        return std::nullopt;
    }
    const Atom fullscreen = XInternAtom(x->display, "_NET_WM_STATE_FULLSCREEN", False);
    return lists(longs(x->display, x->window, watched.state, XA_ATOM), fullscreen);
}

#else

bool nobodyDoesFullScreen(SDL_Window* /*window*/)
{
    return false;
}

std::optional<std::array<int, 4>> frameToCome(SDL_Window* /*window*/)
{
    return std::nullopt;
}

void cover(SDL_Window* /*window*/, const SDL_Rect& /*bounds*/) {}

void watchWindowStates(SDL_Window* /*window*/) {}

std::optional<bool> fullScreenChange(const SDL_Event& /*event*/, SDL_Window* /*window*/)
{
    return std::nullopt;
}

#endif

}  // namespace rimeholt::x11
