/*
 * Turns RGBA bytes into packed colours and, for each row, ordered, separate runs of opaque
 * columns; alpha itself is not kept, so the opacity test searches those runs.
 */
#include "draw/image.h"

namespace rimeholt {

namespace {

constexpr std::uint8_t opaqueAlpha = 128;

}  // namespace

Image::Image(int width, int height, const std::vector<std::uint8_t>& rgba)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * height),
      spans_(static_cast<std::size_t>(height))
{
    std::size_t opaquePixels = 0;
    for (int y = 0; y < height; ++y) {
        std::vector<Span>& rowSpans = spans_[y];
        int spanStart = -1;
        for (int x = 0; x < width; ++x) {
            const std::size_t index = static_cast<std::size_t>(y) * width + x;
            const std::uint8_t* p = &rgba[index * 4];
            pixels_[index] = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
            const bool isOpaque = p[3] >= opaqueAlpha;
            opaquePixels += isOpaque ? 1 : 0;
            if (isOpaque && spanStart < 0) {
                spanStart = x;
            } else if (!isOpaque && spanStart >= 0) {
                // Column x is the first hole, hence the exclusive end: alphas 255, 200, 0, 128
                // give [0, 2) here and [3, 4) after the loop.
                rowSpans.push_back({spanStart, x});
                spanStart = -1;
            }
        }
        // A run touching the right edge meets no hole to close it.
        if (spanStart >= 0) {
            rowSpans.push_back({spanStart, width});
        }
    }
    // Without the first test an empty picture would count as solid, since 0 equals 0.
    solid_ = opaquePixels > 0 && opaquePixels == pixels_.size();
}

bool Image::opaque(int x, int y) const
{
    // The row must exist, while a column outside it simply matches no span.
    for (const Span& span : spans_[y]) {
        if (x >= span.begin && x < span.end) {
            return true;
        }
    }
    return false;
}

}  // namespace rimeholt
