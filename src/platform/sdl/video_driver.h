// Which of SDL's video drivers show nothing, and whether the player asked for the one SDL
// chose. SDL falls back to an invisible driver when it finds no display; the game takes
// that as having no display, unless the driver was asked for by name.
#pragma once

#include <string>
#include <string_view>

namespace rimeholt {

// SDL's drivers that open no window anybody can see.
bool isInvisibleDriver(std::string_view driver);

// SDL's drivers whose windows have a surface of their own, drawn into on the processor and
// sent to the display without a renderer: X11 (through shared memory), Windows (GDI), and
// the invisible ones. Wayland's and the others' windows show only what a renderer draws.
bool givesWindowSurfaces(std::string_view driver);

// Whether `asked`, SDL_VIDEODRIVER's value (null when unset), names `driver` the way SDL
// reads it: a comma-separated list of names, each compared without regard to case.
bool driverWasAskedFor(std::string_view driver, const char* asked);

// Whether libwayland cannot even try to reach a compositor, from WAYLAND_SOCKET's,
// WAYLAND_DISPLAY's and XDG_RUNTIME_DIR's values (null when unset): no socket handed over,
// no display named by its full path, and no runtime folder from the root to look in. It
// then prints a line of its own on standard error when SDL tries it.
bool waylandUnreachable(const char* socket, const char* waylandDisplay, const char* runtimeDir);

// SDL's video drivers in SDL's own order, but `left` out, as SDL_VIDEODRIVER lists them.
std::string videoDriversBut(std::string_view left);

// Why SDL found no display to show a window on, from DISPLAY's and WAYLAND_DISPLAY's values
// (null when unset): the one that was set and did not answer, or that neither is set.
std::string whyNoDisplay(const char* display, const char* waylandDisplay);

}  // namespace rimeholt
