// SDL's physical keys in the game's key code set (the Windows virtual-key codes).
#pragma once

#include <SDL_scancode.h>

namespace rimeholt {

// The key's code from 1 to 255, or 0 for a key the game has no code for.
int virtualKeyCode(SDL_Scancode scancode);

}  // namespace rimeholt
