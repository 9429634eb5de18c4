/*
 * Clips the picture to the window, then works row by row: opaque pixels are copied, clear ones
 * skipped, and the rest go through mixChannel one colour channel at a time.
 */
#include "platform/overlay.h"

#include <algorithm>
#include <cstddef>

namespace rimeholt {

namespace {

std::uint32_t mixChannel(std::uint32_t over, std::uint32_t under, std::uint32_t alpha)
{
    // Rounded to the nearest: (v + 128 + (v + 128) / 256) / 256 is v / 255 rounded.
    const std::uint32_t value = over * alpha + under * (255 - alpha) + 128;
    // With alpha 128, 255 over 0 gives 32768, then 32896 >> 8 = 128.
    return (value + (value >> 8)) >> 8;
}

}  // namespace

void blendOverlay(const Overlay& overlay, void* window, int pitch, int windowWidth, int windowHeight)
{
    if (overlay.pixels == nullptr) {
        return;
    }
    // A picture wholly outside leaves left >= right or top >= bottom, so the loops draw nothing.
    const int left = std::max(overlay.x, 0);
    const int top = std::max(overlay.y, 0);
    const int right = std::min<int>(overlay.x + overlay.width, windowWidth);
    const int bottom = std::min<int>(overlay.y + overlay.height, windowHeight);
    for (int y = top; y < bottom; ++y) {
        auto* row =
            reinterpret_cast<std::uint32_t*>(static_cast<std::byte*>(window) + static_cast<std::ptrdiff_t>(y) * pitch);
        // Shifted back by overlay.x so that one x indexes both rows: with overlay.x = -3,
        // source[0] is the picture's fourth pixel.
        const std::uint32_t* source =
            overlay.pixels + static_cast<std::ptrdiff_t>(y - overlay.y) * overlay.width - overlay.x;
        for (int x = left; x < right; ++x) {
            const std::uint32_t over = source[x];
            const std::uint32_t alpha = over >> 24;
            if (alpha == 255) {
                // The mask drops the alpha, leaving the window's unused top byte zero.
                row[x] = over & 0xFFFFFFU;
            } else if (alpha != 0) {
                const std::uint32_t under = row[x];
                row[x] = mixChannel(over >> 16 & 0xFFU, under >> 16 & 0xFFU, alpha) << 16 |
                         mixChannel(over >> 8 & 0xFFU, under >> 8 & 0xFFU, alpha) << 8 |
                         mixChannel(over & 0xFFU, under & 0xFFU, alpha);
            }
        }
    }
}

}  // namespace rimeholt
