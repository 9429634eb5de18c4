// Everything the game needs from the machine, in the game's own words. The real one
// runs on SDL2 (sdl_platform.h); tests use a scripted one that plays input frame by frame.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/canvas.h"
#include "platform/image.h"

namespace rimeholt {

enum class MouseButton { left, right, middle };

// Key codes of the game's key code set: the Windows virtual-key codes.
namespace key {
inline constexpr int escape = 27;
inline constexpr int digit1 = 49;  // the 1 of the main keyboard, not of the keypad
inline constexpr int digit2 = 50;
}  // namespace key

class Platform {
public:
    virtual ~Platform() = default;

    // Opens the window, once, at start-up. Until the first flip it shows black.
    virtual void openWindow(int width, int height, int refreshRate, const std::string& caption) = 0;

    // Loads a picture from a path relative to the working directory, which is the folder
    // of the executable. Start-up calls it once per picture; a picture that cannot be
    // loaded ends the program with a message, so the game never sees a failure.
    virtual Image loadImage(const std::string& path) = 0;

    // The drawing area and its drawing state; what a flip shows.
    virtual Canvas& canvas() = 0;

    // Milliseconds on a clock that only runs forward; read once, for the seed.
    virtual std::uint32_t milliseconds() = 0;

    // Shows the canvas, paced to the refresh rate given to openWindow: each flip waits
    // for its own target, 16, 17, 17 ms after the last; a late flip shows at once.
    virtual void flip() = 0;
    virtual void sleep(int milliseconds) = 0;

    // Whether a mouse button is held now.
    virtual bool mouseDown(MouseButton button) = 0;
    // Presses of a key since it was last asked; asking resets the count. A held key
    // counts once however long it is held.
    virtual int keyHit(int keyCode) = 0;
    // The pointer in pixels of the drawing area, as last reported: (0, 0) before the
    // first movement; beyond the edges while a button is held.
    virtual int mouseX() = 0;
    virtual int mouseY() = 0;

    // Discard pending presses and held states of the mouse buttons, or of the keys.
    virtual void flushMouse() = 0;
    virtual void flushKeys() = 0;
    // Block until a mouse button is pressed (title screen), or until a key with a code
    // from 1 to 255 is pressed, returning its code (game-over screen).
    virtual void waitMouse() = 0;
    virtual int waitKey() = 0;

    // Ends the program with this exit status.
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
