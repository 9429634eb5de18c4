// The real platform: an SDL2 window showing the canvas, input from SDL's events, a paced
// flip. It is the only part of the program that knows about SDL.
//
// Everything here runs on the game's one thread. The game follows every flip with a sleep
// or a wait and draws nothing in between, so the sleep scales the canvas into the window
// and sends it to the display, then waits out the rest of its time; a wait shows it before
// it waits. While the game sleeps or waits, the canvas is the frame last flipped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "draw/canvas.h"
#include "platform/overlay.h"
#include "platform/pacer.h"
#include "platform/platform_base.h"
#include "platform/sdl/full_screen_keys.h"
#include "platform/sdl/presenter.h"
#include "platform/sdl/presenter_choice.h"
#include "platform/sdl/steered_pointer.h"
#include "platform/viewport.h"

union SDL_Event;
struct SDL_KeyboardEvent;
struct SDL_Window;

namespace rimeholt {

// How the window shows the drawing area.
struct WindowMode {
    // The window is this many times the drawing area, or as large as the scale rule shows
    // the area on the screen where that is smaller; 1 unless the player asked.
    int scale = 1;
    // The whole screen in the desktop's own mode, the area as large as the rule shows it.
    bool fullscreen = false;
    // Flips paced to the refresh rate; off, each flip shows at once (a timed demo).
    bool paced = true;
    // Whole scales only, every pixel a square block (viewport.h).
    bool wholeScalesOnly = false;
    // The window surface or SDL's renderer, or whichever suits the machine.
    PresenterKind presenter = PresenterKind::automatic;
};

class SdlPlatform final : public PlatformBase {
public:
    // Starts SDL's video and events and makes the executable's folder the working
    // directory. Without a display it ends the program with a message.
    explicit SdlPlatform(WindowMode mode = {});
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    void openWindow(int width, int height, int refreshRate, const std::string& caption) override;
    Image loadImage(const std::string& path) override;
    std::uint32_t milliseconds() override;
    void flip() override;
    void sleep(int milliseconds) override;
    void waitMouse() override;
    int waitKey() override;

    // Keyboard play: the arrows steer the pointer and Space is the left button (input_state.h).
    void steerWithKeys(bool on) { input_.steerWithKeys(on); }

    // One line on standard error (and a message box on a desktop), then exit status 1.
    [[noreturn]] void fail(const std::string& message);

    // Where the last frame was shown: the window's size and the area's place in it.
    const Viewport& viewport() const { return viewport_; }
    // "surface" or "renderer", once the window is open.
    std::string presenterName() const { return presenter_ != nullptr ? presenter_->name() : std::string(); }
    // Pictures drawn over the frame after scaling, from the next frame shown on; the pixels
    // must live until they are replaced. The canvas, and so the game, never sees them.
    void setOverlays(std::vector<Overlay> overlays);
    // How many times a picture has been sent to the window.
    std::uint64_t framesSent() const { return framesSent_; }
    // The window, once open (for the tests, which resize it as a window manager would).
    SDL_Window* window() const { return window_; }

protected:
    [[noreturn]] void endProgram(int status) override;
    void takeEvents() override { pumpEvents(); }

private:
    // Where the pointer was last reported, in window pixels, and the buttons held then:
    // when the area moves under a still pointer, it is mapped again from here.
    struct WindowPointer {
        bool known = false;
        int x = 0;
        int y = 0;
        std::uint32_t buttons = 0;
    };

    // --- waits (sdl_waits.cpp)
    // Handles events, sleeping in the event queue, until `count` moves on from its value now.
    void waitForPress(std::uint64_t (InputState::*count)() const);
    // A wait's step of the steered pointer (InputState::stepIfDue), shown again if it moved.
    void stepPointer();

    // --- events (sdl_events.cpp)
    // Handles every pending event without waiting.
    void pumpEvents();
    // Feeds one event to the input state, or to the window.
    void handle(const SDL_Event& event);
    // Feeds a pointer position in window pixels, mapped to the drawing area.
    void pointerAt(int windowX, int windowY, bool buttonHeld);
    // Feeds a key to the input state, but for the keys that switch full screen.
    void keyEvent(const SDL_KeyboardEvent& key);

    // --- the window and what it shows (sdl_window.cpp)
    // The window's size for the scale asked for, on the screen it opens on, and where it
    // asks to be put (SDL's window positions).
    struct Opening {
        WindowSize size;
        int x;
        int y;
    };
    Opening openingPlace(int width, int height);
    // Makes the presenter for the window, or ends the program saying why it cannot.
    void makePresenter(PresenterKind kind);
    // Shows the frame flipped if it has not been shown yet, or again if the window asked
    // for it (resized, uncovered): one picture however many window events came in a batch.
    void showDue();
    // Shows the canvas laid out in the window's size now; false when nothing could be shown.
    bool present();
    // The window manager took the window into or out of full screen.
    void fullScreenChanged(bool fullscreen);
    // Alt+Enter or F11: into full screen, or back to the window as it was.
    void switchFullScreen();
    // Out of full screen: the window's own size, where it was.
    void backToTheWindow();
    // With no window manager to give a full-screen window the screen, the window takes it.
    void coverScreenIfNobodyWill();
    // The window was moved to (x, y) (a window event): where it goes back to out of full
    // screen.
    void windowMoved(int x, int y);
    // Notes the frame around the window out of full screen, which its place is asked for with.
    void noteWindowedFrame();

    // Closes the window and SDL, except on X11, where the server does it at exit.
    void shutDown();

    WindowMode mode_;
    SDL_Window* window_ = nullptr;
    FramePacer pacer_;
    WindowPointer pointer_;
    // The layout of the last frame shown, by which the pointer is mapped back.
    Viewport viewport_ = layoutViewport(Canvas::width, Canvas::height, Canvas::width, Canvas::height);
    std::unique_ptr<Presenter> presenter_;
    std::vector<Overlay> overlays_;
    // The overlays of the frame being shown: overlays_ and the steered pointer.
    std::vector<Overlay> frameOverlays_;
    SteeredPointer steeredPointer_;
    FullScreenKeys fullScreenKeys_;
    // Whether the frame last flipped is still to be shown, and whether the window needs it
    // shown again.
    bool frameDue_ = false;
    bool redrawDue_ = false;
    // Whether the next frame must draw and send all of the window, the black around the
    // area too.
    bool wholeWindowDue_ = true;
    // The window's place, frame and size out of full screen, and whether it is full screen now,
    // as far as the game knows.
    int windowedX_ = 0;
    int windowedY_ = 0;
    int windowedFrameLeft_ = 0;
    int windowedFrameTop_ = 0;
    bool windowedPlaceKnown_ = false;
    int windowedWidth_ = 0;
    int windowedHeight_ = 0;
    bool fullscreenNow_ = false;
    std::uint64_t framesSent_ = 0;
};

}  // namespace rimeholt
