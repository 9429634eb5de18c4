// A picture the platform draws over the presented frame, after scaling, in window pixels:
// what the platform shows that is not the game's (a pointer moved by the keys, say). It is
// never part of the canvas, so the game's frames, check values and demos do not see it.
#pragma once

#include <cstdint>

namespace rimeholt {

// Pixels are 0xAARRGGBB, not premultiplied, `width` to a row; (x, y) is the top-left
// corner in window pixels, and the picture may lie partly or wholly outside the window.
struct Overlay {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
};

// Draws the overlay over a window's 32-bit XRGB pixels, `pitch` bytes from one row to the
// next: each channel mixed by the overlay's alpha (255 covers, 0 leaves the window's).
// Only the part inside the window is touched.
void blendOverlay(const Overlay& overlay, void* window, int pitch, int windowWidth, int windowHeight);

}  // namespace rimeholt
