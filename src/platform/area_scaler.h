// Draws the drawing area into a window's 32-bit pixels by the scale rule (viewport.h),
// for the platforms that scale on the processor.
//
// At a whole scale every window pixel takes the area pixel under it. At any other size a
// window pixel takes the average of the area pixels it covers, each by the share of the
// window pixel it covers: the area as blocks of pixels, seen through the window's grid.
// Scaled up, a window pixel covers one area pixel or two side by side (or four at a
// corner), so pixels stay blocks of one colour with a softened line where two meet;
// shrunk, it covers several, and every row of the area still counts.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/viewport.h"

namespace rimeholt {

class AreaScaler {
public:
    // Draws the area (areaWidth x areaHeight pixels, packed rows) into the viewport's
    // rectangle of a window's pixels, `pitch` bytes from one row to the next. Nothing
    // outside the rectangle is written. The tables for a viewport are kept for the next
    // call with the same one.
    void drawArea(const Viewport& viewport, const std::uint32_t* area, void* window, int pitch);

private:
    // For every window pixel along one side, the `taps` area pixels from `first` on that it
    // may cover, and the share of each in 65536ths, which add up to 65536 (0 for one it
    // does not cover).
    struct Axis {
        int size = 0;
        int taps = 1;
        std::vector<int> first;
        std::vector<std::uint32_t> shares;  // tap by tap, `size` a tap

        void make(int windowSize, int areaSize);
        std::uint32_t& share(int tap, int pixel)
        {
            return shares[static_cast<std::size_t>(tap) * static_cast<std::size_t>(size) +
                          static_cast<std::size_t>(pixel)];
        }
    };

    void prepare(const Viewport& viewport);
    // The area's row `areaRow` scaled to the viewport's width, in the row cache.
    const std::uint32_t* scaledRow(const std::uint32_t* area, int areaRow);
    void scaleRow(const std::uint32_t* in, std::uint32_t* out);

    Viewport preparedFor_;
    bool prepared_ = false;
    Axis columns_;
    Axis rows_;
    // Scaled up: each window column's first area pixel's weight in 256ths, byte by byte.
    // Shrunk: each column tap's shares byte by byte. Then the pixels a row takes gathered,
    // the running sums of a row and of a column of rows, and a row tap's share for each
    // byte.
    std::vector<std::uint16_t> byteWeights_;
    std::vector<std::uint16_t> byteShares_;
    std::vector<std::uint32_t> gathered_;
    std::vector<std::uint32_t> sums_;
    std::vector<std::uint32_t> rowSums_;
    std::vector<std::uint16_t> rowShare_;
    // Scaled rows of the area, one for each of the last rows a window row may mix.
    std::vector<std::uint32_t> rowCache_;
    std::vector<int> cachedAreaRow_;
};

// The black around the area's rectangle: it stays as it is from frame to frame in a
// window of the same size.
void drawAround(const Viewport& viewport, void* window, int pitch);

// drawAround and drawArea together: every pixel of the window is written.
void showArea(const Viewport& viewport, const std::uint32_t* area, void* window, int pitch);

}  // namespace rimeholt
