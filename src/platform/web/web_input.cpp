#include "platform/web/web_input.h"

#include <iterator>

#include "draw/canvas.h"
#include "platform/web/web_key_codes.h"

namespace rimeholt {

namespace {

bool inArea(int x, int y)
{
    return x >= 0 && y >= 0 && x < Canvas::width && y < Canvas::height;
}

// The browser numbers the middle button 1 and the right one 2; others (back, forward)
// are no buttons of the game.
bool gameButton(int browserButton, MouseButton& button)
{
    switch (browserButton) {
    case 0: button = MouseButton::left; return true;
    case 1: button = MouseButton::middle; return true;
    case 2: button = MouseButton::right; return true;
    default: return false;
    }
}

// The Gamepad API's standard layout, button by button: the four on the right (bottom,
// right, left, top), the shoulders, the triggers, back and start, the sticks' own buttons,
// the pad's arrows.
constexpr int standardLayout[] = {
    pad::a,
    pad::b,
    pad::x,
    pad::y,
    pad::leftShoulder,
    pad::rightShoulder,
    pad::leftTrigger,
    pad::rightTrigger,
    pad::view,
    pad::menu,
    pad::leftStickButton,
    pad::rightStickButton,
    pad::up,
    pad::down,
    pad::left,
    pad::right,
};

}  // namespace

int webPadButtonCode(int standardButton)
{
    if (standardButton < 0 || standardButton >= static_cast<int>(std::size(standardLayout))) {
        return 0;
    }
    return standardLayout[standardButton];
}

void feedWebEvent(InputState& input, const WebEvent& event)
{
    const int* v = event.values;
    switch (event.kind) {
    case WebEvent::keyDown: input.keyPressed(webKeyCode(event.keyName, v[0]), v[1] != 0); break;
    case WebEvent::keyUp: input.keyReleased(webKeyCode(event.keyName, v[0])); break;
    case WebEvent::button: {
        MouseButton button{};
        if (!gameButton(v[0], button)) {
            break;
        }
        if (v[1] != 0) {
            // A press on the page around the canvas puts the pointer there, beyond the
            // edge, as a drag out of the area would.
            input.pointerMoved(v[2], v[3]);
            input.buttonPressed(button);
        } else {
            input.buttonReleased(button);
        }
        break;
    }
    case WebEvent::pointer:
        // With no button held the pointer is known only over the area, as on the desktop;
        // around it the last place seen stays. A held button follows it anywhere.
        if (v[2] != 0 || inArea(v[0], v[1])) {
            input.pointerMoved(v[0], v[1]);
        }
        break;
    case WebEvent::focus: input.focusChanged(); break;
    case WebEvent::padButton:
        if (const int code = webPadButtonCode(v[0])) {
            if (v[1] != 0) {
                input.padPressed(code);
            } else {
                input.padReleased(code);
            }
        }
        break;
    case WebEvent::padStick: input.padStick(v[0], v[1]); break;
    case WebEvent::keyboardPlay: input.steerWithKeys(v[0] != 0); break;
    default: break;
    }
}

}  // namespace rimeholt
