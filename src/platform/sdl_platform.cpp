#include "platform/sdl_platform.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#if defined(__unix__)
#include <time.h>
#endif

#include "platform/key_codes.h"
#include "platform/png.h"

namespace rimeholt {

namespace {

// Drivers that open no window anybody can see. SDL falls back to them when it finds no
// display; the game treats that as having no display, unless one was asked for by name.
bool isInvisibleDriver(std::string_view driver)
{
    return driver == "offscreen" || driver == "dummy";
}

bool askedForDriver(std::string_view driver)
{
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return asked != nullptr && driver == asked;
}

// A desktop session shows errors in a box too, since nobody may read standard error there.
bool onDesktop()
{
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    return desktop != nullptr && *desktop != '\0';
}

std::optional<MouseButton> mouseButton(std::uint8_t sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return MouseButton::left;
    case SDL_BUTTON_RIGHT:
        return MouseButton::right;
    case SDL_BUTTON_MIDDLE:
        return MouseButton::middle;
    default:
        return std::nullopt;
    }
}

#if defined(__unix__)
std::int64_t monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// An absolute sleep: waking late does not push later targets back.
void sleepUntil(std::int64_t nanoseconds)
{
    const timespec target{static_cast<time_t>(nanoseconds / 1'000'000'000),
                          static_cast<long>(nanoseconds % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &target, nullptr) != 0) {
    }
}
#else
std::int64_t monotonicNanoseconds()
{
    return static_cast<std::int64_t>(SDL_GetTicks64()) * 1'000'000;
}

void sleepUntil(std::int64_t nanoseconds)
{
    const std::int64_t now = monotonicNanoseconds();
    if (nanoseconds > now) {
        SDL_Delay(static_cast<Uint32>((nanoseconds - now) / 1'000'000));
    }
}
#endif

std::int64_t monotonicMilliseconds()
{
    return monotonicNanoseconds() / 1'000'000;
}

}  // namespace

SdlPlatform::SdlPlatform()
{
    // Ctrl-C in a terminal ends the game as it ends any program; the window's close box,
    // which SDL reports the same way, must not.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window surface is the cheapest way to show a picture drawn in memory.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        fail(std::string("no display to open the window on (") + SDL_GetError() + ")");
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || (isInvisibleDriver(driver) && !askedForDriver(driver))) {
        fail("no display to open the window on (is DISPLAY set?)");
    }

    char* basePath = SDL_GetBasePath();
    if (basePath == nullptr) {
        fail(std::string("cannot find the folder of the game (") + SDL_GetError() + ")");
    }
    std::error_code error;
    std::filesystem::current_path(basePath, error);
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

void SdlPlatform::openWindow(int width, int height, int refreshRate, const std::string& caption)
{
    pacer_.setRefreshRate(refreshRate);
    // Fixed size, not resizable, so window managers offer no maximise box.
    window_ = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, 0);
    if (window_ == nullptr) {
        fail(std::string("cannot open the window (") + SDL_GetError() + ")");
    }
    present();
}

Image SdlPlatform::loadImage(const std::string& path)
{
    try {
        return loadPng(path);
    } catch (const ImageError& error) {
        fail(std::string("cannot load a picture: ") + error.what());
    }
}

std::uint32_t SdlPlatform::milliseconds()
{
    return static_cast<std::uint32_t>(SDL_GetTicks64());
}

void SdlPlatform::flip()
{
    pumpEvents();
    const std::int64_t showAt = pacer_.showTime(monotonicMilliseconds());
    sleepUntil(showAt * 1'000'000);
    present();
}

void SdlPlatform::sleep(int milliseconds)
{
    const std::int64_t deadline = monotonicMilliseconds() + milliseconds;
    pumpEvents();
    for (std::int64_t now = monotonicMilliseconds(); now < deadline; now = monotonicMilliseconds()) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, static_cast<int>(deadline - now)) != 0) {
            handle(event);
        }
    }
}

bool SdlPlatform::mouseDown(MouseButton button)
{
    return input_.mouseDown(button);
}

int SdlPlatform::keyHit(int keyCode)
{
    return input_.keyHit(keyCode);
}

void SdlPlatform::flushMouse()
{
    pumpEvents();
    input_.flushMouse();
}

void SdlPlatform::flushKeys()
{
    pumpEvents();
    input_.flushKeys();
}

void SdlPlatform::waitMouse()
{
    waitForPress(&InputState::buttonPresses);
}

int SdlPlatform::waitKey()
{
    waitForPress(&InputState::keyPresses);
    return input_.lastKey();
}

void SdlPlatform::waitForPress(std::uint64_t (InputState::*count)() const)
{
    const std::uint64_t before = (input_.*count)();
    while ((input_.*count)() == before) {
        SDL_Event event;
        if (SDL_WaitEvent(&event) == 0) {
            fail(std::string("lost the connection to the display (") + SDL_GetError() + ")");
        }
        handle(event);
    }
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

void SdlPlatform::pumpEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        handle(event);
    }
}

void SdlPlatform::handle(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
        input_.keyPressed(virtualKeyCode(event.key.keysym.scancode), event.key.repeat != 0);
        break;
    case SDL_KEYUP:
        input_.keyReleased(virtualKeyCode(event.key.keysym.scancode));
        break;
    case SDL_MOUSEMOTION:
        input_.pointerMoved(event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (const auto button = mouseButton(event.button.button)) {
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                input_.buttonPressed(*button);
            } else {
                input_.buttonReleased(*button);
            }
        }
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            input_.focusChanged();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            present();
            break;
        default:
            break;
        }
        break;
    default:
        // SDL_QUIT, the close box, is ignored: the game ends only through its own rules.
        break;
    }
}

void SdlPlatform::present()
{
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) {
        return;
    }
    const bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
    SDL_ConvertPixels(Canvas::width, Canvas::height, SDL_PIXELFORMAT_RGB888, canvas_.pixels(),
                      Canvas::width * 4, surface->format->format, surface->pixels, surface->pitch);
    if (locked) {
        SDL_UnlockSurface(surface);
    }
    SDL_UpdateWindowSurface(window_);
}

}  // namespace rimeholt
