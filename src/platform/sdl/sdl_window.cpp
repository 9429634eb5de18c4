// The platform's window: opened at its scale or over the whole screen, the canvas shown
// laid out in whatever size the window has, full screen switched by the player's keys or
// followed when the window manager switches it.
#include <SDL.h>

#include <algorithm>
#include <string>
#include <utility>

#include "platform/sdl/graphics_probe.h"
#include "platform/sdl/sdl_key_codes.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/steered_pointer.h"
#include "platform/sdl/video_driver.h"
#include "platform/sdl/window_icon.h"
#include "platform/sdl/x11_compositing.h"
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

// A window frame is never this large: a window that leaves this much room around it on
// the screen fits with any frame, and nobody need be asked what the frame will be.
constexpr int roomForAnyFrame = 128;

}  // namespace

SdlPlatform::Opening SdlPlatform::openingPlace(int width, int height)
{
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        fail(std::string("cannot find the size of the screen (") + SDL_GetError() + ")");
    }
    const ScaleRule rule{mode_.wholeScalesOnly};
    const int scale = std::max(mode_.scale, 1);
    if (width * scale + roomForAnyFrame <= usable.w && height * scale + roomForAnyFrame <= usable.h) {
        return {{width * scale, height * scale}, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED};
    }
    // Close to the screen's size: the window and its frame are centred in the room together,
    // the frame's corner where the window asks to be, as window managers place it.
    const Borders borders = windowBorders(window_);
    const int roomWidth = usable.w - borders.left - borders.right;
    const int roomHeight = usable.h - borders.top - borders.bottom;
    const WindowSize size = windowSizeFor(scale, roomWidth, roomHeight, width, height, rule);
    return {size, usable.x + std::max(0, (roomWidth - size.width) / 2),
            usable.y + std::max(0, (roomHeight - size.height) / 2)};
}

void SdlPlatform::openWindow(int width, int height, int refreshRate, const std::string& caption)
{
    pacer_.setRefreshRate(refreshRate);
    const Opening opening = openingPlace(width, height);
    windowedWidth_ = opening.size.width;
    windowedHeight_ = opening.size.height;
    const std::string driver = SDL_GetCurrentVideoDriver();
    const PresenterKind presenter = choosePresenter(mode_.presenter, givesWindowSurfaces(driver), hardwareGraphics);
    // Fixed size, not resizable, so window managers offer no maximise box. Whatever size the
    // window gets anyway, present() lays the area out in it. SDL's renderers on X and
    // Wayland draw with GL: a window made for GL from the start is not made again for it.
    Uint32 flags = mode_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    if (presenter == PresenterKind::renderer && (driver == "x11" || driver == "wayland")) {
        flags |= SDL_WINDOW_OPENGL;
    }
    window_ = SDL_CreateWindow(caption.c_str(), opening.x, opening.y, windowedWidth_, windowedHeight_, flags);
    if (window_ == nullptr) {
        fail(std::string("cannot open the window (") + SDL_GetError() + ")");
    }
    fullscreenNow_ = mode_.fullscreen;
    // The working directory is the game's folder, which holds the icon.
    showWindowIcon(window_, "icon.png");
    x11::watchWindowStates(window_);
    // Full screen is the window manager's to give. With none to give it, the window takes
    // the screen itself; SDL already counts it that size.
    if (mode_.fullscreen) {
        coverScreenIfNobodyWill();
    }
    makePresenter(presenter);
    x11::askForCompositing(window_, !presenter_->inStepWithTheDisplay());
    if (!present()) {
        fail(std::string("cannot show the picture in the window (") + SDL_GetError() + ")");
    }
}

void SdlPlatform::makePresenter(PresenterKind kind)
{
    SDL_DisplayMode display{};
    const int refreshRate = SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) == 0
                                ? display.refresh_rate
                                : 0;
    const bool vsync = presentsInStep(mode_.paced, refreshRate, SDL_GetCurrentVideoDriver());
    auto renderer = [&] { return makeRendererPresenter(window_, vsync, Canvas::width, Canvas::height); };
    auto surface = [&] { return makeSurfacePresenter(window_); };
    // What the machine was found to suit may still fail; what the player asked for is all
    // they get.
    const bool chosen = mode_.presenter == PresenterKind::automatic;
    if (kind == PresenterKind::renderer) {
        presenter_ = renderer();
        if (presenter_ == nullptr && chosen) {
            presenter_ = surface();
        }
    } else {
        presenter_ = surface();
        if (presenter_ == nullptr && chosen) {
            presenter_ = renderer();
        }
    }
    if (presenter_ == nullptr && kind == PresenterKind::surface && !givesWindowSurfaces(SDL_GetCurrentVideoDriver())) {
        fail(std::string("cannot show the picture in the window: the ") + SDL_GetCurrentVideoDriver() +
             " video driver gives windows no surface of their own (--presenter renderer draws into them)");
    }
    if (presenter_ == nullptr) {
        fail(std::string("cannot show the picture in the window (") + SDL_GetError() + ")");
    }
}

void SdlPlatform::showDue()
{
    if (frameDue_ || redrawDue_) {
        present();
    }
}

void SdlPlatform::setOverlays(std::vector<Overlay> overlays)
{
    overlays_ = std::move(overlays);
    redrawDue_ = true;
}

bool SdlPlatform::present()
{
    frameDue_ = false;
    redrawDue_ = false;
    if (window_ == nullptr || presenter_ == nullptr) {
        return false;
    }
    const std::optional<WindowSize> size = presenter_->pixelSize();
    if (!size) {
        return false;
    }
    const Viewport viewport =
        layoutViewport(size->width, size->height, Canvas::width, Canvas::height, ScaleRule{mode_.wholeScalesOnly});
    const bool moved = !(viewport == viewport_);
    viewport_ = viewport;
    // The area moved under a pointer that may not move again for long: the game sees the
    // pointer where it is over the area now, not where it was.
    if (moved && pointer_.known) {
        pointerAt(pointer_.x, pointer_.y, pointer_.buttons != 0);
    }
    // What the platform draws over the picture: its overlays, and the pointer the keys or a
    // pad steer, where it is.
    frameOverlays_.assign(overlays_.begin(), overlays_.end());
    if (input_.pointerSteered()) {
        frameOverlays_.push_back(steeredPointer_.at(viewport, input_.mouseX(), input_.mouseY()));
    }
    const Frame frame{canvas_.pixels(), viewport, frameOverlays_, wholeWindowDue_};
    wholeWindowDue_ = false;
    if (!presenter_->show(frame)) {
        return false;
    }
    ++framesSent_;
    return true;
}

// --- full screen

void SdlPlatform::keyEvent(const SDL_KeyboardEvent& key)
{
    const KeyEvent event{virtualKeyCode(key.keysym.scancode), key.type == SDL_KEYDOWN, key.repeat != 0};
    const FullScreenKeys::Result result = fullScreenKeys_.key(event, (key.keysym.mod & KMOD_ALT) != 0);
    for (const KeyEvent& passed : result.passed()) {
        if (passed.down) {
            input_.keyPressed(passed.code, passed.repeat);
        } else {
            input_.keyReleased(passed.code);
        }
    }
    if (result.switchFullScreen) {
        switchFullScreen();
    }
}

void SdlPlatform::coverScreenIfNobodyWill()
{
    if (x11::nobodyDoesFullScreen(window_)) {
        SDL_Rect screen{};
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &screen) == 0) {
            x11::cover(window_, screen);
        }
    }
}

void SdlPlatform::switchFullScreen()
{
    if (window_ == nullptr) {
        return;
    }
    if (fullscreenNow_) {
        fullscreenNow_ = false;
        backToTheWindow();
    } else {
        // Where and how large the window is now is where it goes back to.
        SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
        SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
        noteWindowedFrame();
        windowedPlaceKnown_ = true;
        fullscreenNow_ = true;
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        coverScreenIfNobodyWill();
    }
    wholeWindowDue_ = true;
    redrawDue_ = true;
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
        backToTheWindow();
    }
    wholeWindowDue_ = true;
    redrawDue_ = true;
}

void SdlPlatform::backToTheWindow()
{
    // The window's own size, fixed again, where it was before full screen (centred when it
    // opened full screen).
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    if (windowedPlaceKnown_) {
        // SDL asks for the window's place less the frame it knows of. Just out of full
        // screen that may still be the full-screen window's, none, and the window would
        // land a frame's width off: the place is asked for with the frame it had.
        int top = 0;
        int left = 0;
        if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) != 0) {
            top = left = 0;
        }
        SDL_SetWindowPosition(window_, windowedX_ - windowedFrameLeft_ + left, windowedY_ - windowedFrameTop_ + top);
    } else {
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
}

void SdlPlatform::windowMoved(int x, int y)
{
    // Only the window's own places count, not those full screen gives it on the way in.
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    if (!fullscreenNow_ && width == windowedWidth_ && height == windowedHeight_) {
        windowedX_ = x;
        windowedY_ = y;
        noteWindowedFrame();
        windowedPlaceKnown_ = true;
    }
}

void SdlPlatform::noteWindowedFrame()
{
    if (SDL_GetWindowBordersSize(window_, &windowedFrameTop_, &windowedFrameLeft_, nullptr, nullptr) != 0) {
        windowedFrameTop_ = windowedFrameLeft_ = 0;
    }
}

}  // namespace rimeholt
