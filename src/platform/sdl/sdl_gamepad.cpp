#include "platform/sdl/sdl_gamepad.h"

#include <SDL.h>

namespace rimeholt {

namespace {

// A trigger is a button to the player: pressed past half way, let go below a quarter, so
// that a trigger resting near its threshold does not chatter.
constexpr int triggerPressed = 16384;
constexpr int triggerReleased = 8192;

void feedTrigger(InputState& input, const SDL_ControllerAxisEvent& axis, int button)
{
    if (axis.value >= triggerPressed) {
        input.padPressed(button);
    } else if (axis.value < triggerReleased) {
        input.padReleased(button);
    }
}

}  // namespace

void startGamepads()
{
    // SDL hears a pad only while one of the program's windows has the focus, as the keys.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

int padButtonCode(SDL_GameControllerButton button)
{
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return pad::a;
    case SDL_CONTROLLER_BUTTON_B: return pad::b;
    case SDL_CONTROLLER_BUTTON_X: return pad::x;
    case SDL_CONTROLLER_BUTTON_Y: return pad::y;
    case SDL_CONTROLLER_BUTTON_BACK: return pad::view;
    case SDL_CONTROLLER_BUTTON_START: return pad::menu;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return pad::leftStickButton;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return pad::rightStickButton;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return pad::leftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return pad::rightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return pad::up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return pad::down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return pad::left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return pad::right;
    // The guide button belongs to the system (Steam's overlay, a console's menu); the
    // paddles, the touchpad and the share button are not on every pad.
    default: return 0;
    }
}

bool feedGamepadEvent(InputState& input, const SDL_Event& event)
{
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // Kept open until the program ends; SDL closes a pad that is unplugged.
        SDL_GameControllerOpen(event.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        // Its buttons and stick are let go of, as if released.
        input.padStick(0, 0);
        for (int button = SDL_CONTROLLER_BUTTON_A; button < SDL_CONTROLLER_BUTTON_MAX; ++button) {
            if (const int code = padButtonCode(static_cast<SDL_GameControllerButton>(button))) {
                input.padReleased(code);
            }
        }
        input.padReleased(pad::leftTrigger);
        input.padReleased(pad::rightTrigger);
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (const int code = padButtonCode(static_cast<SDL_GameControllerButton>(event.cbutton.button))) {
            if (event.type == SDL_CONTROLLERBUTTONDOWN) {
                input.padPressed(code);
            } else {
                input.padReleased(code);
            }
        }
        return true;
    case SDL_CONTROLLERAXISMOTION: {
        const SDL_ControllerAxisEvent& axis = event.caxis;
        switch (axis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
        case SDL_CONTROLLER_AXIS_LEFTY:
            // Both axes of the stick as they are now, read from the pad.
            if (SDL_GameController* controller = SDL_GameControllerFromInstanceID(axis.which)) {
                input.padStick(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX),
                               SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY));
            }
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: feedTrigger(input, axis, pad::leftTrigger); break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: feedTrigger(input, axis, pad::rightTrigger); break;
        default: break;
        }
        return true;
    }
    default: return false;
    }
}

}  // namespace rimeholt
