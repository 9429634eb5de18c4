// Everything the game needs from the machine, in the game's own words. The real one
// runs on SDL2 (sdl/sdl_platform.h); tests use a scripted one that plays input frame by frame.
//
// The game calls these from its one thread, in the order of its screens: start-up opens
// the window and loads the pictures, the title screen flips, sleeps, flushes the mouse
// and waits for a button; every frame of play draws into the canvas, reads the mouse and
// keys, flips and sleeps; the game-over screen flips, sleeps, flushes the keys, waits for
// a key and ends the program. Input arrives between those calls: a platform takes in the
// window's events whenever the game flips, sleeps, flushes or waits, and keeps them in
// its InputState, whose rules (input_state.h) are the same on every platform.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "draw/canvas.h"
#include "draw/image.h"
#include "platform/input_state.h"

namespace rimeholt {

// Key codes of the game's key code set: the Windows virtual-key codes.
namespace key {
inline constexpr int escape = 27;
inline constexpr int digit1 = 49;  // the 1 of the main keyboard, not of the keypad
inline constexpr int digit2 = 50;
}  // namespace key

class Platform {
public:
    virtual ~Platform() = default;

    // Called once by start-up, before anything is drawn: opens the window with a drawing
    // area of width x height. Flips are paced to refreshRate. Until the first flip the
    // window shows black.
    virtual void openWindow(int width, int height, int refreshRate, const std::string& caption) = 0;

    // Called by start-up, once per picture, right after the window opens: loads a picture
    // from a path relative to the working directory, which is the folder of the
    // executable. A picture that cannot be loaded ends the program with a message, so the
    // game never sees a failure.
    virtual Image loadImage(const std::string& path) = 0;

    // The drawing area and its drawing state. Every screen draws into it; a flip shows it.
    virtual Canvas& canvas() = 0;

    // Milliseconds on a clock that only runs forward and does not start with the program.
    // Read once, by start-up, for the seed.
    virtual std::uint32_t milliseconds() = 0;

    // Called once per frame of play after all drawing, and once by the title and the
    // game-over screens: shows the canvas, paced to the refresh rate given to openWindow.
    // Each flip waits for its own target, 16, 17, 17 ms after the last; a late flip shows
    // at once. Takes in the window's pending events first.
    virtual void flip() = 0;

    // Called after every flip (15 ms in play, 100 ms on the title, 1000 ms before the
    // key wait of the game-over screen): waits at least that long, never less, and keeps
    // handling the window's events while it waits (input, focus, re-exposure, resizes).
    virtual void sleep(int milliseconds) = 0;

    // Called once per frame of play, for the left button: whether the button is held now.
    virtual bool mouseDown(MouseButton button) = 0;
    // Called once per frame of play for the keys 1, 2 and Escape: the presses of the key
    // since it was last asked; asking resets the count. A held key counts once however
    // long it is held.
    virtual int keyHit(int keyCode) = 0;
    // Read by the frame loop for keys 1 and 2, and by the held snowball every frame: the
    // pointer in pixels of the drawing area, as last reported; (0, 0) before the first
    // movement; beyond the edges while a button is held.
    virtual int mouseX() = 0;
    virtual int mouseY() = 0;

    // Called by the title screen before its wait (the mouse) and by the game-over screen
    // before its wait (the keys): takes in the pending events, then discards the presses
    // and held states of the mouse buttons, or of the keys.
    virtual void flushMouse() = 0;
    virtual void flushKeys() = 0;
    // The title screen's wait: blocks until a mouse button is pressed. Keys pressed
    // meanwhile are kept for the first frame of play.
    virtual void waitMouse() = 0;
    // The game-over screen's wait: blocks until a key is pressed and returns its code,
    // from 1 to 255. Mouse buttons do not end it.
    virtual int waitKey() = 0;

    // Ends the program with this exit status: Escape in play and the game-over screen's
    // key end it with 0, a platform that fails ends it with 1.
    [[noreturn]] void end(int status)
    {
        endProgram(status);
        std::abort();  // endProgram never returns; this only tells the compiler so
    }

protected:
    // Ends the program; must not return.
    virtual void endProgram(int status) = 0;
};

}  // namespace rimeholt
