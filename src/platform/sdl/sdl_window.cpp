// The platform's window: opened at its scale or over the whole screen, the canvas shown
// laid out in whatever size the window has, and the window manager's full screen followed.
#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/steered_pointer.h"
#include "platform/sdl/window_icon.h"
#include "platform/sdl/x11_window.h"

namespace rimeholt {

namespace {

struct Borders {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

// The frame a window manager puts around a window of the game's. Before the game's window
// is open, a window of the same kind, never shown, asks the window manager what it will
// be. None when nobody frames windows.
Borders windowBorders(SDL_Window* window)
{
    Borders borders;
    if (window != nullptr) {
        if (SDL_GetWindowBordersSize(window, &borders.top, &borders.left, &borders.bottom, &borders.right) != 0) {
            borders = {};
        }
        return borders;
    }
    SDL_Window* probe = SDL_CreateWindow("Rimeholt", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, Canvas::width,
                                         Canvas::height, SDL_WINDOW_HIDDEN);
    if (probe == nullptr) {
        return borders;
    }
    if (const auto frame = x11::frameToCome(probe)) {
        borders = {(*frame)[2], (*frame)[0], (*frame)[3], (*frame)[1]};
    } else if (SDL_GetWindowBordersSize(probe, &borders.top, &borders.left, &borders.bottom, &borders.right) != 0) {
        borders = {};
    }
    SDL_DestroyWindow(probe);
    return borders;
}

}  // namespace

int SdlPlatform::largestScale()
{
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        fail(std::string("cannot find the size of the screen (") + SDL_GetError() + ")");
    }
    const Borders borders = windowBorders(window_);
    const int width = usable.w - borders.left - borders.right;
    const int height = usable.h - borders.top - borders.bottom;
    return std::max(1, largestWholeScale(width, height, Canvas::width, Canvas::height));
}

void SdlPlatform::openWindow(int width, int height, int refreshRate, const std::string& caption)
{
    pacer_.setRefreshRate(refreshRate);
    // Fixed size, not resizable, so window managers offer no maximise box. Whatever size the
    // window gets anyway, present() lays the area out in it.
    const Uint32 flags = mode_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    const int scale = mode_.fullscreen ? 1 : mode_.scale;
    windowedWidth_ = width * scale;
    windowedHeight_ = height * scale;
    window_ = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowedWidth_,
                               windowedHeight_, flags);
    if (window_ == nullptr) {
        fail(std::string("cannot open the window (") + SDL_GetError() + ")");
    }
    fullscreenNow_ = mode_.fullscreen;
    // The working directory is the game's folder, which holds the icon.
    showWindowIcon(window_, "icon.png");
    x11::watchWindowStates(window_);
    // Full screen is the window manager's to give. With none to give it, the window takes
    // the screen itself; SDL already counts it that size.
    if (mode_.fullscreen && x11::nobodyDoesFullScreen(window_)) {
        SDL_Rect screen{};
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &screen) == 0) {
            x11::cover(window_, screen);
        }
    }
    present();
}

void SdlPlatform::showDue()
{
    if (frameDue_ || redrawDue_) {
        present();
    }
}

void SdlPlatform::fullScreenChanged(bool fullscreen)
{
    if (fullscreen == fullscreenNow_ || window_ == nullptr) {
        return;
    }
    fullscreenNow_ = fullscreen;
    if (fullscreen) {
        // Taken to full screen by the window manager: SDL lifts the window's fixed size,
        // which would keep the window manager from filling the screen with it.
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        // Out of it: back to the window's own size, centred, the size fixed again.
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    wholeWindowDue_ = true;
    redrawDue_ = true;
}

void SdlPlatform::present()
{
    frameDue_ = false;
    redrawDue_ = false;
    if (window_ == nullptr) {
        return;
    }
    // The surface has the window's size now, whatever it was at the last frame: SDL makes
    // a new one when the window was resized.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) {
        return;
    }
    const Viewport viewport = layoutViewport(surface->w, surface->h, Canvas::width, Canvas::height);
    const bool moved = !(viewport == viewport_);
    // The black around the area stays from one frame to the next in the same surface; a new
    // surface, or one the system may have drawn over, gets all of it again.
    const bool whole = wholeWindowDue_ || surface != lastSurface_ || moved;
    viewport_ = viewport;
    lastSurface_ = surface;
    wholeWindowDue_ = false;
    // The area moved under a pointer that may not move again for long: the game sees the
    // pointer where it is over the area now, not where it was.
    if (moved && pointer_.known) {
        pointerAt(pointer_.x, pointer_.y, pointer_.buttons != 0);
    }

    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        return;
    }
    if (surface->format->format == SDL_PIXELFORMAT_RGB888) {
        if (whole) {
            drawAround(viewport, surface->pixels, surface->pitch);
        }
        drawArea(viewport, canvas_.pixels(), surface->pixels, surface->pitch);
        if (input_.pointerSteered()) {
            drawSteeredPointer(viewport, input_.mouseX(), input_.mouseY(), surface->pixels, surface->pitch);
        }
    } else {
        // Rare (X at depth 24 gives 32-bit XRGB), so converted whole, every frame.
        staging_.resize(static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h));
        showArea(viewport, canvas_.pixels(), staging_.data(), surface->w * 4);
        if (input_.pointerSteered()) {
            drawSteeredPointer(viewport, input_.mouseX(), input_.mouseY(), staging_.data(), surface->w * 4);
        }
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
    ++framesSent_;
}

}  // namespace rimeholt
