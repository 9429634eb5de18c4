#include "platform/viewport.h"

#include <algorithm>
#include <cstdint>

namespace rimeholt {

namespace {

// C++ division rounds towards zero, so -1 / 2 would be 0 and a point just outside the area would
// land in column 0. Taking one off when a negative numerator leaves a remainder gives -1, while -4
// / 2 stays -2. This holds for positive denominators only.
std::int64_t floorDivide(std::int64_t numerator, std::int64_t denominator)
{
    const std::int64_t quotient = numerator / denominator;
    return (numerator % denominator != 0 && numerator < 0) ? quotient - 1 : quotient;
}

// The largest size of the area's shape in width x height, never less than a pixel.
WindowSize fittedSize(int width, int height, int areaWidth, int areaHeight)
{
    if (std::int64_t{width} * areaHeight <= std::int64_t{height} * areaWidth) {
        // The width is what is short: the area takes it all.
        return {width, std::max<int>(1, static_cast<int>(std::int64_t{width} * areaHeight / areaWidth))};
    }
    return {std::max<int>(1, static_cast<int>(std::int64_t{height} * areaWidth / areaHeight)), height};
}

// The size the area is shown at in a window of width x height, both at least 1.
WindowSize shownSize(int width, int height, int areaWidth, int areaHeight, ScaleRule rule)
{
    const int scale = largestWholeScale(width, height, areaWidth, areaHeight);
    const WindowSize fitted = fittedSize(width, height, areaWidth, areaHeight);
    // A whole scale is kept when it is nine tenths of what fits, or more.
    if (scale > 0 && (rule.wholeScalesOnly || 10 * std::int64_t{scale} * areaWidth >= 9 * std::int64_t{fitted.width})) {
        return {areaWidth * scale, areaHeight * scale};
    }
    return fitted;
}

}  // namespace

int largestWholeScale(int width, int height, int areaWidth, int areaHeight)
{
    if (width <= 0 || height <= 0) {
        return 0;
    }
    // The tighter side decides: 1700 x 1100 over 800 x 600 gives min(2, 1) = 1. Both area sides
    // must be nonzero.
    return std::min(width / areaWidth, height / areaHeight);
}

Viewport layoutViewport(int windowWidth, int windowHeight, int areaWidth, int areaHeight, ScaleRule rule)
{
    Viewport viewport;
    viewport.windowWidth = std::max(windowWidth, 0);
    viewport.windowHeight = std::max(windowHeight, 0);
    viewport.areaWidth = areaWidth;
    viewport.areaHeight = areaHeight;
    if (viewport.windowWidth == 0 || viewport.windowHeight == 0) {
        return viewport;
    }
    const WindowSize shown = shownSize(windowWidth, windowHeight, areaWidth, areaHeight, rule);
    viewport.width = shown.width;
    viewport.height = shown.height;
    viewport.left = (windowWidth - viewport.width) / 2;
    viewport.top = (windowHeight - viewport.height) / 2;
    return viewport;
}

WindowSize windowSizeFor(int scale, int roomWidth, int roomHeight, int areaWidth, int areaHeight, ScaleRule rule)
{
    const std::int64_t wantedWidth = std::int64_t{areaWidth} * std::max(scale, 1);
    const std::int64_t wantedHeight = std::int64_t{areaHeight} * std::max(scale, 1);
    if (wantedWidth <= roomWidth && wantedHeight <= roomHeight) {
        return {static_cast<int>(wantedWidth), static_cast<int>(wantedHeight)};
    }
    return shownSize(std::max(roomWidth, 1), std::max(roomHeight, 1), areaWidth, areaHeight, rule);
}

AreaPoint toArea(const Viewport& viewport, int windowX, int windowY)
{
    if (viewport.empty()) {
        return {windowX, windowY};
    }
    // The centre of window pixel x, from the area's left edge, is x - left + 1/2 window
    // pixels: (2 (x - left) + 1) areaWidth / (2 width) area pixels. Rounded up less one, so
    // that a centre on a line between two pixels goes to the left one.
    auto map = [](std::int64_t offset, int areaSize, int size) {
        return static_cast<int>(floorDivide((2 * offset + 1) * areaSize - 1, 2 * std::int64_t{size}));
    };
    return {map(std::int64_t{windowX} - viewport.left, viewport.areaWidth, viewport.width),
            map(std::int64_t{windowY} - viewport.top, viewport.areaHeight, viewport.height)};
}

WindowPoint toWindow(const Viewport& viewport, AreaPoint point)
{
    if (viewport.empty()) {
        return {point.x, point.y};
    }
    // The area pixel's centre, (2 x + 1) / 2 area pixels in, is (2 x + 1) width /
    // (2 areaWidth) window pixels in; the window pixel holding it.
    auto map = [](int offset, int areaSize, int size) {
        return static_cast<int>(floorDivide((2 * std::int64_t{offset} + 1) * size, 2 * std::int64_t{areaSize}));
    };
    return {viewport.left + map(point.x, viewport.areaWidth, viewport.width),
            viewport.top + map(point.y, viewport.areaHeight, viewport.height)};
}

}  // namespace rimeholt
