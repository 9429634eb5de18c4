/*
 * Answers questions about SDL's video drivers from names and environment values the caller passes
 * in. Names are compared through one helper that ignores case, so all the answers agree on what
 * counts as the same driver. No state is kept between calls.
 */
#include "platform/sdl/video_driver.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

namespace rimeholt {

namespace {

bool sameName(std::string_view a, std::string_view b)
{
    // The sizes must match first: std::equal reads as many characters of `b` as `a` has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // A plain char may be negative, which tolower does not accept, hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

bool isInvisibleDriver(std::string_view driver)
{
    // "evdev" is SDL's dummy video driver with the kernel's input devices.
    return sameName(driver, "offscreen") || sameName(driver, "dummy") || sameName(driver, "evdev");
}

bool givesWindowSurfaces(std::string_view driver)
{
    return sameName(driver, "x11") || sameName(driver, "windows") || isInvisibleDriver(driver);
}

bool driverWasAskedFor(std::string_view driver, const char* asked)
{
    // An empty driver name would otherwise match an empty item, as in "x11,,wayland".
    if (asked == nullptr || driver.empty()) {
        return false;
    }
    std::string_view list = asked;
    while (true) {
        const std::size_t comma = list.find(',');
        // With no comma left, substr takes npos as its count and gives the whole rest, so the last
        // name is compared too. For "x11,wayland" and driver "wayland", "x11" fails, four
        // characters are dropped, and "wayland" matches.
        if (sameName(list.substr(0, comma), driver)) {
            return true;
        }
        if (comma == std::string_view::npos) {
            return false;
        }
        list.remove_prefix(comma + 1);
    }
}

bool waylandUnreachable(const char* socket, const char* waylandDisplay, const char* runtimeDir)
{
    const bool fullPath = waylandDisplay != nullptr && waylandDisplay[0] == '/';
    const bool runtimeFolder = runtimeDir != nullptr && runtimeDir[0] == '/';
    return socket == nullptr && !fullPath && !runtimeFolder;
}

std::string videoDriversBut(std::string_view left)
{
    std::string list;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (name != nullptr && !sameName(name, left)) {
            // The comma goes before every name but the first one kept, whichever driver is left
            // out.
            if (!list.empty()) {
                list += ',';
            }
            list += name;
        }
    }
    return list;
}

std::string whyNoDisplay(const char* display, const char* waylandDisplay)
{
    // A variable set to an empty string counts as unset.
    const bool x = display != nullptr && *display != '\0';
    const bool wayland = waylandDisplay != nullptr && *waylandDisplay != '\0';
    if (x && wayland) {
        return std::string("no X server answers at DISPLAY=") + display +
               ", nor a Wayland compositor at WAYLAND_DISPLAY=" + waylandDisplay;
    }
    if (x) {
        return std::string("no X server answers at DISPLAY=") + display;
    }
    if (wayland) {
        return std::string("no Wayland compositor answers at WAYLAND_DISPLAY=") + waylandDisplay;
    }
    return "neither DISPLAY nor WAYLAND_DISPLAY is set";
}

}  // namespace rimeholt
