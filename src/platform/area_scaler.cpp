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

// Two rows mixed byte by byte, `weight` 256ths of the first (0 to 256): a loop the
// compiler turns into vector instructions.
void mixRows(const std::uint32_t* first, const std::uint32_t* second, std::uint32_t weight, std::uint32_t* out,
             int count)
{
    const auto* a = reinterpret_cast<const unsigned char*>(first);
    const auto* b = reinterpret_cast<const unsigned char*>(second);
    auto* mixed = reinterpret_cast<unsigned char*>(out);
    const auto weightA = static_cast<std::uint16_t>(weight);
    const auto weightB = static_cast<std::uint16_t>(256 - weight);
    const std::size_t bytes = static_cast<std::size_t>(count) * 4;
    for (std::size_t i = 0; i < bytes; ++i) {
        mixed[i] = static_cast<unsigned char>((a[i] * weightA + b[i] * weightB + 128U) >> 8);
    }
}

// Adds a row's bytes, each times its share in 65536ths, to running sums. Shrunk, no share
// is a whole pixel's, so each fits 16 bits, and 16 by 16 bits is what vector instructions
// multiply.
void addShares(const std::uint32_t* row, const std::uint16_t* shares, std::uint32_t* sums, std::size_t bytes)
{
    const auto* bytesOfRow = reinterpret_cast<const unsigned char*>(row);
    for (std::size_t i = 0; i < bytes; ++i) {
        sums[i] += static_cast<std::uint32_t>(static_cast<std::uint16_t>(bytesOfRow[i]) * shares[i]);
    }
}

// Running sums of 65536ths back to bytes, rounded.
void roundSums(const std::uint32_t* sums, std::uint32_t* out, std::size_t bytes)
{
    auto* bytesOut = reinterpret_cast<unsigned char*>(out);
    for (std::size_t i = 0; i < bytes; ++i) {
        bytesOut[i] = static_cast<unsigned char>((sums[i] + whole / 2) >> 16);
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

// A share of 65536ths in 256ths, for mixing two pixels.
std::uint32_t inTwoHundredFiftySixths(std::uint32_t share)
{
    return (share + 128) >> 8;
}

}  // namespace

void AreaScaler::Axis::make(int windowSize, int areaSize)
{
    size = windowSize;
    // In units of 1 / size area pixels, window pixel i spans [i areaSize, (i + 1) areaSize)
    // and area pixel s spans [s size, (s + 1) size).
    const std::int64_t span = areaSize;
    taps = 1;
    for (int i = 0; i < size; ++i) {
        const std::int64_t begin = std::int64_t{i} * span;
        taps = std::max(taps, static_cast<int>((begin + span - 1) / size - begin / size + 1));
    }
    first.assign(static_cast<std::size_t>(size), 0);
    shares.assign(static_cast<std::size_t>(taps) * static_cast<std::size_t>(size), 0);
    for (int i = 0; i < size; ++i) {
        const std::int64_t begin = std::int64_t{i} * span;
        const std::int64_t end = begin + span;
        const int firstPixel = static_cast<int>(begin / size);
        const int lastPixel = static_cast<int>((end - 1) / size);
        // Shrunk, every tap is read: taps that would run past the area's last pixel start
        // earlier, with no share. Scaled up, a second tap is read only when it has a share.
        first[static_cast<std::size_t>(i)] = windowSize < areaSize ? std::min(firstPixel, areaSize - taps) : firstPixel;
        const int offset = firstPixel - first[static_cast<std::size_t>(i)];
        // Shares rounded from the running total, so that they add up to exactly `whole`.
        std::int64_t covered = 0;
        std::uint32_t given = 0;
        for (int s = firstPixel; s <= lastPixel; ++s) {
            covered += std::min<std::int64_t>(std::int64_t{s + 1} * size, end) -
                       std::max<std::int64_t>(std::int64_t{s} * size, begin);
            const auto total = static_cast<std::uint32_t>((covered * whole + span / 2) / span);
            share(offset + s - firstPixel, i) = total - given;
            given = total;
        }
    }
}

void AreaScaler::prepare(const Viewport& viewport)
{
    if (prepared_ && viewport == preparedFor_) {
        return;
    }
    columns_.make(viewport.width, viewport.areaWidth);
    rows_.make(viewport.height, viewport.areaHeight);
    const auto width = static_cast<std::size_t>(viewport.width);
    // Scaled up, a window pixel mixes at most two area pixels along a side: the first one's
    // weight in 256ths (256 when it is the first alone), for each of its bytes.
    if (viewport.width > viewport.areaWidth) {
        byteWeights_.resize(width * 4);
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint32_t weight = inTwoHundredFiftySixths(columns_.share(0, static_cast<int>(x)));
            std::fill_n(byteWeights_.begin() + static_cast<std::ptrdiff_t>(x * 4), 4,
                        static_cast<std::uint16_t>(weight));
        }
        gathered_.resize(width + 1);
    } else {
        // Shrunk: each tap's shares for each byte of the row, for the byte-wise sums.
        byteShares_.resize(static_cast<std::size_t>(columns_.taps) * width * 4);
        for (int tap = 0; tap < columns_.taps; ++tap) {
            for (std::size_t x = 0; x < width; ++x) {
                const std::uint32_t share = columns_.share(tap, static_cast<int>(x));
                std::fill_n(byteShares_.begin() + static_cast<std::ptrdiff_t>((tap * width + x) * 4), 4,
                            static_cast<std::uint16_t>(share));
            }
        }
        gathered_.resize(width);
    }
    sums_.resize(width * 4);
    rowSums_.resize(width * 4);
    rowShare_.resize(width * 4);
    const int cached = std::max(rows_.taps, 2);
    rowCache_.assign(static_cast<std::size_t>(cached) * width, 0);
    cachedAreaRow_.assign(static_cast<std::size_t>(cached), -1);
    preparedFor_ = viewport;
    prepared_ = true;
}

void AreaScaler::scaleRow(const std::uint32_t* in, std::uint32_t* out)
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
        // Scaled up: one area pixel, or two mixed. A window pixel that mixes two is the last
        // to show its first one, so the next window pixel starts on its second: with each
        // window pixel's first area pixel gathered, a mix takes the next one's.
        const auto count = static_cast<std::size_t>(width);
        for (std::size_t x = 0; x < count; ++x) {
            gathered_[x] = in[columns_.first[x]];
        }
        // The last window pixel's next is the area's last pixel.
        gathered_[count] = in[areaWidth - 1];
        const auto* a = reinterpret_cast<const unsigned char*>(gathered_.data());
        const std::uint16_t* weights = byteWeights_.data();
        auto* mixed = reinterpret_cast<unsigned char*>(out);
        for (std::size_t i = 0; i < count * 4; ++i) {
            mixed[i] = static_cast<unsigned char>((a[i] * weights[i] + a[i + 4] * (256U - weights[i]) + 128U) >> 8);
        }
    } else {
        // Shrunk: each tap's pixels gathered, then summed byte by byte.
        const auto count = static_cast<std::size_t>(width);
        std::fill(sums_.begin(), sums_.end(), 0U);
        for (int tap = 0; tap < columns_.taps; ++tap) {
            for (std::size_t x = 0; x < count; ++x) {
                gathered_[x] = in[columns_.first[x] + tap];
            }
            addShares(gathered_.data(), byteShares_.data() + static_cast<std::size_t>(tap) * count * 4, sums_.data(),
                      count * 4);
        }
        roundSums(sums_.data(), out, count * 4);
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
    const auto bytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
    const bool larger = viewport.height > viewport.areaHeight;
    for (int y = 0; y < viewport.height; ++y) {
        std::uint32_t* out = windowRow(window, pitch, viewport.top + y) + viewport.left;
        const int firstRow = rows_.first[static_cast<std::size_t>(y)];
        if (larger || rows_.taps == 1) {
            // One area row, or two mixed.
            const std::uint32_t weight = rows_.taps == 1 ? 256 : inTwoHundredFiftySixths(rows_.share(0, y));
            if (weight >= 256 || weight == 0) {
                std::memcpy(out, scaledRow(area, weight == 0 ? firstRow + 1 : firstRow), bytes);
            } else {
                const std::uint32_t* upper = scaledRow(area, firstRow);
                mixRows(upper, scaledRow(area, firstRow + 1), weight, out, width);
            }
        } else {
            // Shrunk: the scaled rows summed byte by byte.
            std::fill(rowSums_.begin(), rowSums_.end(), 0U);
            for (int tap = 0; tap < rows_.taps; ++tap) {
                if (const std::uint32_t share = rows_.share(tap, y)) {
                    std::fill(rowShare_.begin(), rowShare_.end(), static_cast<std::uint16_t>(share));
                    addShares(scaledRow(area, firstRow + tap), rowShare_.data(), rowSums_.data(), bytes);
                }
            }
            roundSums(rowSums_.data(), out, bytes);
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
