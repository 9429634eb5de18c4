// The pointer that the keys or a gamepad steer, drawn by the desktop over the picture it
// shows: no cursor of the system is where that pointer is. It is drawn into the window's
// pixels after the area is scaled into them, never into the canvas, so the game's frames
// are the same as with a mouse.
#pragma once

#include "platform/viewport.h"

namespace rimeholt {

// An arrow whose tip is on the area's pixel (x, y), as large as the area's pixels are
// (twice as large at scale 2), white inside a black edge, cut off at the area's edges.
// The window's 32-bit pixels lie `pitch` bytes from one row to the next.
void drawSteeredPointer(const Viewport& viewport, int x, int y, void* window, int pitch);

// The arrow as drawn at scale 1, row by row from its tip: 'X' its edge, '.' inside it.
inline constexpr const char* steeredPointerRows[] = {
    "X",         "XX",        "X.X",        "X..X",        "X...X",       "X....X",   "X.....X",
    "X......X",  "X.......X", "X........X", "X.........X", "X......XXXX", "X...X..X", "X..XX..X",
    "X.X  X..X", "XX   X..X", "X     X..X", "      X..X",  "       XX",
};

}  // namespace rimeholt
