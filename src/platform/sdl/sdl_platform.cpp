// The platform's start and end: SDL started, the game's folder found, pictures loaded,
// errors shown, SDL closed. The window is in sdl_window.cpp, events in sdl_events.cpp,
// flips and waits in sdl_waits.cpp.
#include "platform/sdl/sdl_platform.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/sdl/clock.h"
#include "platform/sdl/sdl_gamepad.h"
#include "platform/sdl/video_driver.h"
#include "png/png.h"
#include "system/system.h"

namespace rimeholt {

namespace {

// A desktop session shows errors in a box too, since nobody may read standard error there.
bool onDesktop()
{
    return errorsShownInABox();
}

}  // namespace

SdlPlatform::SdlPlatform(WindowMode mode) : mode_(mode)
{
    // Ctrl-C in a terminal ends the game as it ends any program; the window's close box,
    // which SDL reports the same way, must not.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window surface is the cheapest way to show a picture drawn in memory.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // SDL keeps the screen saver off from the start unless told otherwise; the game lets it
    // run on the title and game-over screens, where nobody may be playing, and holds it off
    // only in play, where the mouse may rest for long.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Without a runtime folder Wayland cannot be reached, and libwayland would say so in a
    // line of its own before the game's: unless the player chose drivers, SDL tries the
    // others alone then.
    if (std::getenv("SDL_VIDEODRIVER") == nullptr &&
        waylandUnreachable(std::getenv("WAYLAND_SOCKET"), std::getenv("WAYLAND_DISPLAY"),
                           std::getenv("XDG_RUNTIME_DIR"))) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, videoDriversBut("wayland").c_str());
    }
    // On Windows the window's icon is the program's own icon resource, 1 (rimeholt.rc).
    // Without it SDL reads the icon from the program's file by a name it cuts at 260
    // characters, and in a deeper folder the title bar shows the system's icon instead.
    // (No small icon is named: Windows then takes the resource's own 16 x 16 picture for
    // the title bar, where SDL would load the 32 x 32 one and have it shrunk.)
    SDL_SetHint(SDL_HINT_WINDOWS_INTRESOURCE_ICON, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        fail(std::string("no display to open the window on (") + SDL_GetError() + ")");
    }
    startGamepads();
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (driver == nullptr || (isInvisibleDriver(driver) && !driverWasAskedFor(driver, asked))) {
        fail("no display to open the window on (" +
             whyNoDisplay(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY")) + ")");
    }

    char* basePath = SDL_GetBasePath();
    if (basePath == nullptr) {
        fail(std::string("cannot find the folder of the game (") + SDL_GetError() + ")");
    }
    std::error_code error;
    std::filesystem::current_path(pathFromUtf8(basePath), error);
    const std::string folder = basePath;
    SDL_free(basePath);
    if (error) {
        fail("cannot change to the folder of the game, " + folder + " (" + error.message() + ")");
    }
}

SdlPlatform::~SdlPlatform()
{
    shutDown();
}

void SdlPlatform::shutDown()
{
    // On X11, SDL wakes itself from a wait with a message to the window sent over a second
    // connection to the server. Had the last key just woken it, the server may take that
    // message after a window destroyed here, and Xlib then ends the program with status 1.
    // Leaving the window to the server, which closes it when the program's connections go,
    // ends cleanly. Other systems are shut down by hand.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::string_view(driver) == "x11") {
        return;
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    SDL_Quit();
}

Image SdlPlatform::loadImage(const std::string& path)
{
    try {
        return loadPng(path);
    } catch (const ImageError& error) {
        fail(std::string("cannot load a picture: ") + error.what() + "; " + picturesAdvice());
    }
}

std::uint32_t SdlPlatform::milliseconds()
{
    // The system's clock, not SDL's, which starts with the program: the seed differs from
    // one run to the next.
    return static_cast<std::uint32_t>(monotonicNanoseconds() / 1'000'000);
}

void SdlPlatform::endProgram(int status)
{
    std::fflush(stdout);
    std::fflush(stderr);
    shutDown();
    std::exit(status);
}

void SdlPlatform::fail(const std::string& message)
{
    std::fprintf(stderr, "rimeholt: %s\n", message.c_str());
    std::fflush(stderr);
    if (onDesktop()) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Rimeholt", message.c_str(), window_);
    }
    end(1);
}

}  // namespace rimeholt
