#include "platform/area_scaler.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace rimeholt {

namespace {

constexpr std::uint32_t whole = 65536;  // a window pixel's shares add up to this

std::uint32_t* windowRow(void* window, int pitch, int y)
{
    return reinterpret_cast<std::uint32_t*>(static_cast<std::byte*>(window) + static_cast<std::ptrdiff_t>(y) * pitch);
}

void fillBlack(std::uint32_t* pixels, int count)
{
    if (count > 0) {
        std::memset(pixels, 0, static_cast<std::size_t>(count) * sizeof(std::uint32_t));
    }
}

// Two pixels mixed, `weight` 256ths of the first (1 to 255), red and blue in one
// multiplication and green in another; the byte above red comes out 0.
std::uint32_t mix(std::uint32_t first, std::uint32_t second, std::uint32_t weight)
{
    const std::uint32_t other = 256 - weight;
    const std::uint32_t redBlue = (((first & 0xFF00FFU) * weight + (second & 0xFF00FFU) * other + 0x800080U) >> 8);
    const std::uint32_t green = (((first & 0x00FF00U) * weight + (second & 0x00FF00U) * other + 0x008000U) >> 8);
    return (redBlue & 0xFF00FFU) | (green & 0x00FF00U);
}

// A pixel's three channels, each times its share, summed over several pixels.
struct Sum {
    std::uint32_t red = 0;
    std::uint32_t green = 0;
    std::uint32_t blue = 0;

    void add(std::uint32_t pixel, std::uint32_t share)
    {
        red += (pixel >> 16 & 0xFFU) * share;
        green += (pixel >> 8 & 0xFFU) * share;
        blue += (pixel & 0xFFU) * share;
    }
    std::uint32_t pixel() const
    {
        return ((red + whole / 2) >> 16) << 16 | ((green + whole / 2) >> 16) << 8 | ((blue + whole / 2) >> 16);
    }
};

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

// The share of a scaled-up window pixel's first area pixel in 256ths: 256 when it covers
// that one alone.
std::uint32_t firstWeight(std::uint32_t share)
{
    return (share + 128) >> 8;
}

}  // namespace

void AreaScaler::Axis::make(int size, int areaSize)
{
    first.assign(static_cast<std::size_t>(size), 0);
    tapStart.assign(static_cast<std::size_t>(size) + 1, 0);
    shares.clear();
    mostTaps = 1;
    // In units of 1 / size area pixels, window pixel i spans [i areaSize, (i + 1) areaSize)
    // and area pixel s spans [s size, (s + 1) size).
    const std::int64_t span = areaSize;
    for (int i = 0; i < size; ++i) {
        const std::int64_t begin = std::int64_t{i} * span;
        const std::int64_t end = begin + span;
        const int firstPixel = static_cast<int>(begin / size);
        const int lastPixel = static_cast<int>((end - 1) / size);
        first[static_cast<std::size_t>(i)] = firstPixel;
        tapStart[static_cast<std::size_t>(i)] = static_cast<int>(shares.size());
        // Shares rounded from the running total, so that they add up to exactly `whole`.
        std::int64_t covered = 0;
        std::uint32_t given = 0;
        for (int s = firstPixel; s <= lastPixel; ++s) {
            covered += std::min<std::int64_t>(std::int64_t{s + 1} * size, end) -
                       std::max<std::int64_t>(std::int64_t{s} * size, begin);
            const auto total = static_cast<std::uint32_t>((covered * whole + span / 2) / span);
            shares.push_back(total - given);
            given = total;
        }
        mostTaps = std::max(mostTaps, lastPixel - firstPixel + 1);
    }
    tapStart[static_cast<std::size_t>(size)] = static_cast<int>(shares.size());
}

void AreaScaler::prepare(const Viewport& viewport)
{
    if (prepared_ && viewport == preparedFor_) {
        return;
    }
    columns_.make(viewport.width, viewport.areaWidth);
    rows_.make(viewport.height, viewport.areaHeight);
    const int cached = std::max(rows_.mostTaps, 2);
    rowCache_.assign(static_cast<std::size_t>(cached) * static_cast<std::size_t>(viewport.width), 0);
    cachedAreaRow_.assign(static_cast<std::size_t>(cached), -1);
    preparedFor_ = viewport;
    prepared_ = true;
}

void AreaScaler::scaleRow(const std::uint32_t* in, std::uint32_t* out) const
{
    const int width = preparedFor_.width;
    const int areaWidth = preparedFor_.areaWidth;
    if (width == areaWidth) {
        std::memcpy(out, in, static_cast<std::size_t>(width) * sizeof(std::uint32_t));
    } else if (width == 2 * areaWidth) {
        repeatPixels<2>(in, areaWidth, out);
    } else if (width == 3 * areaWidth) {
        repeatPixels<3>(in, areaWidth, out);
    } else if (width % areaWidth == 0) {
        const int scale = width / areaWidth;
        for (int x = 0; x < areaWidth; ++x) {
            std::fill_n(out + static_cast<std::ptrdiff_t>(x) * scale, scale, in[x]);
        }
    } else if (width > areaWidth) {
        // Scaled up: one area pixel, or two mixed.
        for (int x = 0; x < width; ++x) {
            const auto i = static_cast<std::size_t>(x);
            const std::uint32_t* source = in + columns_.first[i];
            const std::uint32_t weight = firstWeight(columns_.shares[static_cast<std::size_t>(columns_.tapStart[i])]);
            out[x] = weight >= 256 ? source[0] : weight == 0 ? source[1] : mix(source[0], source[1], weight);
        }
    } else {
        for (int x = 0; x < width; ++x) {
            const auto i = static_cast<std::size_t>(x);
            Sum sum;
            const int start = columns_.tapStart[i];
            for (int tap = 0; tap < columns_.taps(x); ++tap) {
                sum.add(in[columns_.first[i] + tap], columns_.shares[static_cast<std::size_t>(start + tap)]);
            }
            out[x] = sum.pixel();
        }
    }
}

const std::uint32_t* AreaScaler::scaledRow(const std::uint32_t* area, int areaRow)
{
    const std::size_t slot = static_cast<std::size_t>(areaRow) % cachedAreaRow_.size();
    std::uint32_t* row = rowCache_.data() + slot * static_cast<std::size_t>(preparedFor_.width);
    if (cachedAreaRow_[slot] != areaRow) {
        scaleRow(area + static_cast<std::ptrdiff_t>(areaRow) * preparedFor_.areaWidth, row);
        cachedAreaRow_[slot] = areaRow;
    }
    return row;
}

void AreaScaler::drawArea(const Viewport& viewport, const std::uint32_t* area, void* window, int pitch)
{
    if (viewport.empty()) {
        return;
    }
    prepare(viewport);
    // The cache holds rows of the frame drawn last; this one may differ anywhere.
    std::fill(cachedAreaRow_.begin(), cachedAreaRow_.end(), -1);
    const int width = viewport.width;
    const auto rowBytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
    for (int y = 0; y < viewport.height; ++y) {
        std::uint32_t* out = windowRow(window, pitch, viewport.top + y) + viewport.left;
        const auto i = static_cast<std::size_t>(y);
        const int firstRow = rows_.first[i];
        const int start = rows_.tapStart[i];
        if (rows_.taps(y) == 1) {
            std::memcpy(out, scaledRow(area, firstRow), rowBytes);
        } else if (viewport.height > viewport.areaHeight) {
            const std::uint32_t weight = firstWeight(rows_.shares[static_cast<std::size_t>(start)]);
            if (weight >= 256 || weight == 0) {
                std::memcpy(out, scaledRow(area, weight == 0 ? firstRow + 1 : firstRow), rowBytes);
                continue;
            }
            const std::uint32_t* upper = scaledRow(area, firstRow);
            const std::uint32_t* lower = scaledRow(area, firstRow + 1);
            for (int x = 0; x < width; ++x) {
                out[x] = mix(upper[x], lower[x], weight);
            }
        } else {
            // Shrunk: the rows' scaled pixels summed channel by channel.
            mixedRows_.clear();
            for (int tap = 0; tap < rows_.taps(y); ++tap) {
                mixedRows_.push_back(scaledRow(area, firstRow + tap));
            }
            for (int x = 0; x < width; ++x) {
                Sum sum;
                for (std::size_t tap = 0; tap < mixedRows_.size(); ++tap) {
                    sum.add(mixedRows_[tap][x], rows_.shares[static_cast<std::size_t>(start) + tap]);
                }
                out[x] = sum.pixel();
            }
        }
    }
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

void showArea(const Viewport& viewport, const std::uint32_t* area, void* window, int pitch)
{
    drawAround(viewport, window, pitch);
    AreaScaler().drawArea(viewport, area, window, pitch);
}

}  // namespace rimeholt
