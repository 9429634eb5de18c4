// Where the drawing area shows in a window of any size, and the way back from a point of
// the window to a point of the area. No SDL here, so every window size can be tested.
//
// The area is shown at the largest whole scale that fits the window, centred, with black
// around it, so that its pixels stay square blocks of one colour. A window too small for
// scale 1 shows the area shrunk to fit in its own shape, each pixel of the window taking
// the nearest pixel of the area.
#pragma once

#include <cstdint>

namespace rimeholt {

struct AreaPoint {
    int x;
    int y;
    bool operator==(const AreaPoint&) const = default;
};

struct Viewport {
    int windowWidth = 0;
    int windowHeight = 0;
    int areaWidth = 0;
    int areaHeight = 0;
    // The area's rectangle in the window.
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool operator==(const Viewport&) const = default;
    // A window with no pixels shows nothing.
    bool empty() const { return width <= 0 || height <= 0; }
    bool inArea(AreaPoint point) const
    {
        return point.x >= 0 && point.y >= 0 && point.x < areaWidth && point.y < areaHeight;
    }
};

// The largest whole scale at which an area fits in width x height; 0 when even scale 1
// does not.
int largestWholeScale(int width, int height, int areaWidth, int areaHeight);

Viewport layoutViewport(int windowWidth, int windowHeight, int areaWidth, int areaHeight);

// The area's pixel under a window pixel, rounded down, so the window's pixels left of or
// above the area give negative coordinates, and those right of or below it coordinates
// past the area's last. An empty viewport maps nothing: points come back as they are.
AreaPoint toArea(const Viewport& viewport, int windowX, int windowY);

// Draws the area (areaWidth x areaHeight pixels, packed rows) into a window's 32-bit
// pixels, `pitch` bytes from one row to the next, black around it. Every pixel of the
// window is written.
void showArea(const Viewport& viewport, const std::uint32_t* area, void* window, int pitch);

// The two halves of showArea: the black around the area, which stays as it is from frame
// to frame in a window of the same size, and the area's rectangle.
void drawAround(const Viewport& viewport, void* window, int pitch);
void drawArea(const Viewport& viewport, const std::uint32_t* area, void* window, int pitch);

}  // namespace rimeholt
