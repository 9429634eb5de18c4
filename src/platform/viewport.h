// Where the drawing area shows in a window of any size, how large a window to open, and
// the way back from a point of the window to a point of the area. No SDL here, so every
// window size can be tested.
//
// The scale rule. The area is shown as large as the window allows in its own shape,
// centred, with black around it. Where a whole scale comes close to that size (at least
// nine tenths of it), the whole scale is kept instead: every pixel of the area is then a
// square block of one colour. Elsewhere (1920 x 1080 shows the area 1.8 times, 1440 x
// 1080) the area is drawn as if scaled up by a whole number with each pixel a block and
// then shrunk to the size that fits averaging what falls in each window pixel: pixels stay
// blocks of one colour with one softened row or column where two meet, rather than blocks
// of uneven sizes. A window smaller than the area shrinks it the same way, so that no row
// of the game's small text is lost. A player who wants only whole scales gets the largest
// that fits, and the shrunk area in a window too small for scale 1.
#pragma once

namespace rimeholt {

struct AreaPoint {
    int x;
    int y;
    bool operator==(const AreaPoint&) const = default;
};

struct ScaleRule {
    // Only whole scales, however much of the window is left black.
    bool wholeScalesOnly = false;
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
    // Every pixel of the area a block of whole window pixels, the same number each way.
    bool wholeScale() const
    {
        return !empty() && width % areaWidth == 0 && height % areaHeight == 0 &&
               width / areaWidth == height / areaHeight;
    }
};

struct WindowSize {
    int width;
    int height;
    bool operator==(const WindowSize&) const = default;
};

// The largest whole scale at which an area fits in width x height; 0 when even scale 1
// does not.
int largestWholeScale(int width, int height, int areaWidth, int areaHeight);

Viewport layoutViewport(int windowWidth, int windowHeight, int areaWidth, int areaHeight, ScaleRule rule = {});

// The window to open for an area shown `scale` times, in a room of roomWidth x roomHeight
// (the screen without its panels and the window's frame): that size where it fits, or else
// the size the scale rule shows the area at in the whole room, so that the window has no
// black around the area. Never less than a pixel each way.
WindowSize windowSizeFor(int scale, int roomWidth, int roomHeight, int areaWidth, int areaHeight, ScaleRule rule = {});

// The area's pixel that the centre of a window pixel falls on (a centre on the line
// between two pixels takes the one left of or above it): at whole scales the block the
// window pixel is part of, elsewhere the pixel that colours most of it. The window's pixels
// left of or above the area give negative coordinates, and those right of or below it
// coordinates past the area's last. An empty viewport maps nothing: points come back as
// they are.
AreaPoint toArea(const Viewport& viewport, int windowX, int windowY);

// The other way: the window pixel that shows the centre of an area pixel, where the
// platform draws what belongs to that point of the area over the picture (an overlay).
// Where the area is shown at its size or larger, toArea maps it back to the same area
// pixel (shrunk, several area pixels share a window pixel). An empty viewport maps nothing.
struct WindowPoint {
    int x;
    int y;
    bool operator==(const WindowPoint&) const = default;
};
WindowPoint toWindow(const Viewport& viewport, AreaPoint point);

}  // namespace rimeholt
