#include "platform/sdl/sdl_platform.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "platform/sdl/clock.h"
#include "platform/sdl/sdl_key_codes.h"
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

std::optional<MouseButton> mouseButton(std::uint8_t sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return MouseButton::left;
    case SDL_BUTTON_RIGHT: return MouseButton::right;
    case SDL_BUTTON_MIDDLE: return MouseButton::middle;
    default: return std::nullopt;
    }
}

std::int64_t monotonicMilliseconds()
{
    return monotonicNanoseconds() / 1'000'000;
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
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        fail(std::string("no display to open the window on (") + SDL_GetError() + ")");
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (driver == nullptr || (isInvisibleDriver(driver) && !driverWasAskedFor(driver, asked))) {
        fail("no display to open the window on (is DISPLAY set?)");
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

int SdlPlatform::largestScale()
{
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        fail(std::string("cannot find the size of the screen (") + SDL_GetError() + ")");
    }
    return std::max(1, largestWholeScale(usable.w, usable.h, Canvas::width, Canvas::height));
}

void SdlPlatform::openWindow(int width, int height, int refreshRate, const std::string& caption)
{
    pacer_.setRefreshRate(refreshRate);
    // Fixed size, not resizable, so window managers offer no maximise box. Whatever size the
    // window gets anyway, present() lays the area out in it.
    const Uint32 flags = mode_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    const int scale = mode_.fullscreen ? 1 : mode_.scale;
    window_ = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * scale,
                               height * scale, flags);
    if (window_ == nullptr) {
        fail(std::string("cannot open the window (") + SDL_GetError() + ")");
    }
    if (std::string_view(SDL_GetCurrentVideoDriver()) == "x11") {
        sender_.emplace();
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
    // The system's clock, not SDL's, which starts with the program: the seed differs from
    // one run to the next.
    return static_cast<std::uint32_t>(monotonicNanoseconds() / 1'000'000);
}

void SdlPlatform::flip()
{
    pumpEvents();
    if (mode_.paced) {
        sleepUntil(pacer_.showTime(monotonicMilliseconds()) * 1'000'000);
    }
    present();
}

void SdlPlatform::sleep(int milliseconds)
{
    const std::int64_t deadline = monotonicNanoseconds() + std::int64_t{milliseconds} * 1'000'000;
    // The frame just flipped is still on its way to the display: its time is part of the
    // sleep, not added to it. Waiting for it first also keeps this thread from watching the
    // display's connection while the sender reads it.
    finishSending();
    pumpEvents();
    // Events are waited for in whole milliseconds of SDL's clock, which can end a little
    // early or late; the last stretch is slept to the nanosecond, so that the sleep is never
    // short and leaves the frame its time.
    for (int wait = eventWaitMilliseconds(deadline, monotonicNanoseconds()); wait > 0;
         wait = eventWaitMilliseconds(deadline, monotonicNanoseconds())) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, wait) != 0) {
            handle(event);
        }
    }
    pumpEvents();
    sleepUntil(deadline);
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
    // A frame on its way reads the display's connection too, and could take in the very
    // event this wait is for while the wait watches the connection: let it arrive first.
    finishSending();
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
    finishSending();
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
        finishSending();
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Rimeholt", message.c_str(), window_);
    }
    end(1);
}

void SdlPlatform::finishSending()
{
    if (sender_) {
        sender_->finish();
    }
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
    case SDL_KEYDOWN: input_.keyPressed(virtualKeyCode(event.key.keysym.scancode), event.key.repeat != 0); break;
    case SDL_KEYUP: input_.keyReleased(virtualKeyCode(event.key.keysym.scancode)); break;
    case SDL_MOUSEMOTION: pointerAt(event.motion.x, event.motion.y, event.motion.state != 0); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (const auto button = mouseButton(event.button.button)) {
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                // A press on the black around the area puts the pointer there, beyond the
                // edge, as a drag out of the area would.
                pointerAt(event.button.x, event.button.y, true);
                input_.buttonPressed(*button);
            } else {
                input_.buttonReleased(*button);
            }
        }
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST: input_.focusChanged(); break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            // A window resized by a window manager, a tool or the player shows the frame
            // laid out anew at once, not only at the next flip (which never comes on the
            // title and game-over screens).
            wholeWindowDue_ = true;
            present();
            break;
        default: break;
        }
        break;
    default:
        // SDL_QUIT, the close box, is ignored: the game ends only through its own rules.
        break;
    }
}

void SdlPlatform::pointerAt(int windowX, int windowY, bool buttonHeld)
{
    // The window's pixels and SDL's pointer coordinates are the same units: the game asks
    // for no high-density window, so SDL gives the window surface in those units too.
    const AreaPoint point = toArea(viewport_, windowX, windowY);
    // With no button held, X reports the pointer only inside the window, and the game knew
    // it only inside the area; over the black around the area it keeps the last place seen.
    // A held button reports it anywhere, beyond the edges too.
    if (buttonHeld || viewport_.inArea(point)) {
        input_.pointerMoved(point.x, point.y);
    }
}

void SdlPlatform::present()
{
    if (window_ == nullptr) {
        return;
    }
    finishSending();
    // The surface has the window's size now, whatever it was at the last frame: SDL makes
    // a new one when the window was resized.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) {
        return;
    }
    const Viewport viewport = layoutViewport(surface->w, surface->h, Canvas::width, Canvas::height);
    // The black around the area stays from one frame to the next in the same surface; a new
    // surface, or one the system may have drawn over, gets all of it again.
    const bool whole = wholeWindowDue_ || surface != lastSurface_ || viewport.windowWidth != viewport_.windowWidth ||
                       viewport.windowHeight != viewport_.windowHeight;
    viewport_ = viewport;
    lastSurface_ = surface;
    wholeWindowDue_ = false;
    // Sent from here when it is cheap (the area at its own size or smaller, a copy of
    // 0.3 ms or less); a larger window's frame goes through the sender.
    if (!sender_ || viewport.width <= Canvas::width) {
        send(surface, viewport, whole, canvas_.pixels());
        return;
    }
    // The sender scales a copy, so that the game may draw its next frame meanwhile.
    const std::uint32_t* pixels = canvas_.pixels();
    shown_.assign(pixels, pixels + static_cast<std::size_t>(Canvas::width) * Canvas::height);
    sender_->send([this, surface, viewport, whole] { send(surface, viewport, whole, shown_.data()); });
}

void SdlPlatform::send(SDL_Surface* surface, const Viewport& viewport, bool whole, const std::uint32_t* area)
{
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        return;
    }
    if (surface->format->format == SDL_PIXELFORMAT_RGB888) {
        if (whole) {
            drawAround(viewport, surface->pixels, surface->pitch);
        }
        drawArea(viewport, area, surface->pixels, surface->pitch);
    } else {
        // Rare (X at depth 24 gives 32-bit XRGB), so converted whole, every frame.
        staging_.resize(static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h));
        showArea(viewport, area, staging_.data(), surface->w * 4);
        SDL_ConvertPixels(surface->w, surface->h, SDL_PIXELFORMAT_RGB888, staging_.data(), surface->w * 4,
                          surface->format->format, surface->pixels, surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
    if (whole || viewport.empty()) {
        SDL_UpdateWindowSurface(window_);
    } else {
        const SDL_Rect part{viewport.left, viewport.top, viewport.width, viewport.height};
        SDL_UpdateWindowSurfaceRects(window_, &part, 1);
    }
}

}  // namespace rimeholt
