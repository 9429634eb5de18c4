/*
 * Fits a fixed-size area into a window and copies its pixels there. layoutViewport turns the two
 * sizes into a rectangle, and the drawing and pointer functions then work from that Viewport
 * alone, so it must match the window whose memory they are given. Drawing goes down the window row
 * by row and picks each source row by integer division; toArea applies the same ratio to a point.
 * No state is kept between calls.
 */
#include "platform/viewport.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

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

std::uint32_t* windowRow(void* window, int pitch, int y)
{
    // The pitch counts bytes, so the step is made on a byte pointer before the cast to pixels.
    return reinterpret_cast<std::uint32_t*>(static_cast<std::byte*>(window) + static_cast<std::ptrdiff_t>(y) * pitch);
}

void fillBlack(std::uint32_t* pixels, int count)
{
    // The count is 0 where the rectangle touches the window's edge; a negative one would turn into
    // a huge size_t.
    if (count > 0) {
        std::memset(pixels, 0, static_cast<std::size_t>(count) * sizeof(std::uint32_t));
    }
}

// Each pixel of a row `scale` times over. A constant scale lets the compiler write whole
// blocks at once, which matters at the common scales: a frame at scale 2 or 3 is 8 or 17 MB.
template <int scale>
void repeatPixels(const std::uint32_t* in, int count, std::uint32_t* out)
{
    for (int x = 0; x < count; ++x) {
        for (int copy = 0; copy < scale; ++copy) {
            out[x * scale + copy] = in[x];
        }
    }
}

// One row of the area, stretched or shrunk to the viewport's width.
void scaleRow(const Viewport& viewport, const std::uint32_t* in, std::uint32_t* out)
{
    const int width = viewport.width;
    const int areaWidth = viewport.areaWidth;
    if (width == areaWidth) {
        std::memcpy(out, in, static_cast<std::size_t>(width) * sizeof(std::uint32_t));
    } else if (width == 2 * areaWidth) {
        repeatPixels<2>(in, areaWidth, out);
    } else if (width == 3 * areaWidth) {
        repeatPixels<3>(in, areaWidth, out);
    } else if (width % areaWidth == 0) {
        // Reached from scale 4 up: a width of 1280 over an area of 320 writes runs of 4.
        const int scale = width / areaWidth;
        for (int x = 0; x < areaWidth; ++x) {
            std::fill_n(out + static_cast<std::ptrdiff_t>(x) * scale, scale, in[x]);
        }
    } else {
        // Shrunk: only in windows smaller than the area, so a division a pixel costs little.
        for (int x = 0; x < width; ++x) {
            // Since x stays below width, the index stays below areaWidth: 400 pixels showing 800
            // end at 399 * 800 / 400 = 798.
            out[x] = in[static_cast<std::int64_t>(x) * areaWidth / width];
        }
    }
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

Viewport layoutViewport(int windowWidth, int windowHeight, int areaWidth, int areaHeight)
{
    Viewport viewport;
    viewport.windowWidth = std::max(windowWidth, 0);
    viewport.windowHeight = std::max(windowHeight, 0);
    viewport.areaWidth = areaWidth;
    viewport.areaHeight = areaHeight;
    if (viewport.windowWidth == 0 || viewport.windowHeight == 0) {
        // Width and height are still 0 here, which is what makes empty() true for the other
        // functions.
        return viewport;
    }
    const int scale = largestWholeScale(windowWidth, windowHeight, areaWidth, areaHeight);
    if (scale > 0) {
        viewport.width = areaWidth * scale;
        // Compares the two ratios by cross-multiplying, in 64 bits so that large sizes cannot
        // overflow. A 400 x 500 window over 800 x 600 has 240000 <= 400000, so the width stays 400
        // and the height becomes 300.
        viewport.height = areaHeight * scale;
    } else if (std::int64_t{windowWidth} * areaHeight <= std::int64_t{windowHeight} * areaWidth) {
        // The width is what is short: the area takes it all. A sliver of a window still
        // shows a pixel.
        viewport.width = windowWidth;
        viewport.height = std::max<int>(1, static_cast<int>(std::int64_t{windowWidth} * areaHeight / areaWidth));
    } else {
        viewport.height = windowHeight;
        viewport.width = std::max<int>(1, static_cast<int>(std::int64_t{windowHeight} * areaWidth / areaHeight));
    }
    // An odd spare pixel goes to the right or the bottom: 5 spare columns put left at 2.
    viewport.left = (windowWidth - viewport.width) / 2;
    viewport.top = (windowHeight - viewport.height) / 2;
    return viewport;
}

AreaPoint toArea(const Viewport& viewport, int windowX, int windowY)
{
    if (viewport.empty()) {
        return {windowX, windowY};
    }
    // At scale 2 with left at 100, window column 103 gives 3 / 2 = 1 and column 99 gives -1.
    const std::int64_t x = floorDivide((std::int64_t{windowX} - viewport.left) * viewport.areaWidth, viewport.width);
    const std::int64_t y = floorDivide((std::int64_t{windowY} - viewport.top) * viewport.areaHeight, viewport.height);
    return {static_cast<int>(x), static_cast<int>(y)};
}

void showArea(const Viewport& viewport, const std::uint32_t* area, void* window, int pitch)
{
    drawAround(viewport, window, pitch);
    drawArea(viewport, area, window, pitch);
}

void drawAround(const Viewport& viewport, void* window, int pitch)
{
    const int bottom = viewport.top + viewport.height;
    const int right = viewport.left + viewport.width;
    for (int y = 0; y < viewport.windowHeight; ++y) {
        std::uint32_t* row = windowRow(window, pitch, y);
        if (y < viewport.top || y >= bottom || viewport.empty()) {
            fillBlack(row, viewport.windowWidth);
        } else {
            fillBlack(row, viewport.left);
            fillBlack(row + right, viewport.windowWidth - right);
        }
    }
}

void drawArea(const Viewport& viewport, const std::uint32_t* area, void* window, int pitch)
{
    // No source row is -1, so the first row is always scaled and never copied from above the
    // rectangle.
    int lastSourceRow = -1;
    for (int y = 0; y < viewport.height; ++y) {
        std::uint32_t* row = windowRow(window, pitch, viewport.top + y);
        // At scale 3, rows 0 to 2 give source row 0 and rows 3 to 5 give 1. When shrunk to half,
        // the source rows run 0, 2, 4 and none repeats.
        const int sourceRow = static_cast<int>(std::int64_t{y} * viewport.areaHeight / viewport.height);
        if (sourceRow == lastSourceRow) {
            // Scaled up: the rows of one block are copies of its first.
            std::memcpy(row + viewport.left, windowRow(window, pitch, viewport.top + y - 1) + viewport.left,
                        static_cast<std::size_t>(viewport.width) * sizeof(std::uint32_t));
        } else {
            scaleRow(viewport, area + static_cast<std::ptrdiff_t>(sourceRow) * viewport.areaWidth, row + viewport.left);
            lastSourceRow = sourceRow;
        }
    }
}

}  // namespace rimeholt
