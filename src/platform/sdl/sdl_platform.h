// The real platform: an SDL2 window showing the canvas, input from SDL's events, a paced
// flip. It is the only part of the program that knows about SDL.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "draw/canvas.h"
#include "platform/pacer.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_frame_sender.h"
#include "platform/viewport.h"

union SDL_Event;
struct SDL_Surface;
struct SDL_Window;

namespace rimeholt {

// How the window shows the drawing area.
struct WindowMode {
    // The window is this many times the drawing area; 1 unless the player asked.
    int scale = 1;
    // The whole screen in the desktop's own mode, the area at the largest scale that fits.
    bool fullscreen = false;
    // Flips paced to the refresh rate; off, each flip shows at once (a timed demo).
    bool paced = true;
};

class SdlPlatform final : public Platform {
public:
    // Starts SDL's video and events and makes the executable's folder the working
    // directory. Without a display it ends the program with a message.
    explicit SdlPlatform(WindowMode mode = {});
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    void openWindow(int width, int height, int refreshRate, const std::string& caption) override;
    Image loadImage(const std::string& path) override;
    Canvas& canvas() override { return canvas_; }
    std::uint32_t milliseconds() override;
    void flip() override;
    void sleep(int milliseconds) override;
    bool mouseDown(MouseButton button) override;
    int keyHit(int keyCode) override;
    int mouseX() override { return input_.mouseX(); }
    int mouseY() override { return input_.mouseY(); }
    void flushMouse() override;
    void flushKeys() override;
    void waitMouse() override;
    int waitKey() override;

    // One line on standard error (and a message box on a desktop), then exit status 1.
    [[noreturn]] void fail(const std::string& message);

    // The largest scale whose window fits in the screen's usable area (without panels and
    // docks); 1 even when not even that fits.
    int largestScale();

    // Where the last frame was shown: the window's size and the area's place in it.
    const Viewport& viewport() const { return viewport_; }

protected:
    [[noreturn]] void endProgram(int status) override;

private:
    // Handles every pending event without waiting.
    void pumpEvents();
    // Handles events, sleeping in the event queue, until `count` moves on from its value now.
    void waitForPress(std::uint64_t (InputState::*count)() const);
    // Feeds one event to the input state, or to the window.
    void handle(const SDL_Event& event);
    // Feeds a pointer position in window pixels, mapped to the drawing area.
    void pointerAt(int windowX, int windowY, bool buttonHeld);
    // Shows the canvas laid out in the window's size now.
    void present();
    // Scales `area` (the canvas's pixels) into the window's surface and sends it to the
    // display: on the sender's thread, or on this one where there is none.
    void send(SDL_Surface* surface, const Viewport& viewport, bool whole, const std::uint32_t* area);
    // Waits until the frame on its way to the display has arrived.
    void finishSending();
    // Closes the window and SDL, except on X11, where the server does it at exit.
    void shutDown();

    WindowMode mode_;
    SDL_Window* window_ = nullptr;
    Canvas canvas_;
    FramePacer pacer_;
    InputState input_;
    // The layout of the last frame shown, by which the pointer is mapped back.
    Viewport viewport_ = layoutViewport(Canvas::width, Canvas::height, Canvas::width, Canvas::height);
    // The window surface of the last frame shown, and whether the next frame must draw and
    // send all of the window, the black around the area too.
    const void* lastSurface_ = nullptr;
    bool wholeWindowDue_ = true;
    // For windows whose pixels are not 32-bit XRGB: the scaled frame before conversion.
    std::vector<std::uint32_t> staging_;
    // Under X, frames are sent from a thread of their own; elsewhere (Wayland's window
    // surface is drawn with OpenGL, whose context belongs to one thread) from this one.
    std::optional<SdlFrameSender> sender_;
    // The frame the sender is sending: a copy of the canvas, which the game draws on.
    std::vector<std::uint32_t> shown_;
};

}  // namespace rimeholt
