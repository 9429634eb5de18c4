// SDL's physical keys in the game's key code set (the Windows virtual-key codes).
#pragma once

#include <SDL_scancode.h>

namespace rimeholt {

// The key's code, from 1 to 255 for every key: 255 for a key without a code of its own.
int virtualKeyCode(SDL_Scancode scancode);

}  // namespace rimeholt
