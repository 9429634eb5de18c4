// The page's input events as the web platform takes them in. No browser header here, so
// the tests under node cover them.
#pragma once

#include <string>

#include "platform/input_state.h"

namespace rimeholt {

// One event as the page queued it.
struct WebEvent {
    enum Kind : int {
        none = 0,
        keyDown = 1,
        keyUp = 2,
        button = 3,
        pointer = 4,
        focus = 5,
        padButton = 6,
        padStick = 7,
        keyboardPlay = 8,
    };
    int kind = none;
    // keyDown: the browser's keyCode, repeat; keyUp: keyCode; button: the browser's button
    // number (0 left, 1 middle, 2 right), pressed, x, y; pointer: x, y, a button held;
    // padButton: the button's number in the Gamepad API's standard layout, pressed;
    // padStick: the left stick's axes, each -32767 to 32767; keyboardPlay: on.
    int values[4] = {};
    std::string keyName;  // KeyboardEvent.code of a key event
};

// Feeds one page event to the input state. Positions are pixels of the drawing area,
// mapped back by the page from the canvas as it is shown (any scale, any offset), so they
// lie beyond the area's edges when the pointer does.
void feedWebEvent(InputState& input, const WebEvent& event);

// A pad's button, by its number in the Gamepad API's standard layout, in the game's codes
// (pad::a ...); 0 for the guide button and buttons past the layout.
int webPadButtonCode(int standardButton);

}  // namespace rimeholt
