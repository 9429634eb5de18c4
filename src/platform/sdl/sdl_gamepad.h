// Gamepads through SDL's game controller API, which lays every known pad out as an Xbox
// pad: their buttons in the game's key code set, and their events fed to the input state.
#pragma once

#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include "platform/input_state.h"

namespace rimeholt {

// Starts SDL's game controllers, so that a pad plugged in now or later is opened as it
// comes. Without them (no joystick support on the system) the game plays on without pads.
void startGamepads();

// The button's code (pad::a ...), or 0 for a button the game has no code for.
int padButtonCode(SDL_GameControllerButton button);

// Feeds a game controller's event to the input state, opening a pad that was just plugged
// in; false for an event that is not a pad's.
bool feedGamepadEvent(InputState& input, const SDL_Event& event);

}  // namespace rimeholt
