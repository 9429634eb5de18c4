// The pointer that the keys or a gamepad steer, drawn by the desktop over the picture it
// shows: no cursor of the system is where that pointer is. It is an overlay, drawn over
// the window's pixels after the area is scaled into them, never into the canvas, so the
// game's frames are the same as with a mouse.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/overlay.h"
#include "platform/viewport.h"

namespace rimeholt {

// An arrow whose tip is on the area's pixel (x, y), as large as the area's pixels are
// (twice as large at scale 2), white inside a black edge, cut off at the area's edges: an
// overlay the presenter draws over the picture (presenter.h).
class SteeredPointer {
public:
    // The arrow for this layout and place; its pixels live in this object until the next call.
    Overlay at(const Viewport& viewport, int x, int y);

private:
    std::vector<std::uint32_t> pixels_;
};

// The arrow as drawn at scale 1, row by row from its tip: 'X' its edge, '.' inside it.
inline constexpr const char* steeredPointerRows[] = {
    "X",         "XX",        "X.X",        "X..X",        "X...X",       "X....X",   "X.....X",
    "X......X",  "X.......X", "X........X", "X.........X", "X......XXXX", "X...X..X", "X..XX..X",
    "X.X  X..X", "XX   X..X", "X     X..X", "      X..X",  "       XX",
};

}  // namespace rimeholt
