#include "draw/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "draw/font.h"

namespace rimeholt {

namespace {

// Multiplies every channel of a 0x00RRGGBB pixel by colour / 255, rounding down.
std::uint32_t tint(std::uint32_t pixel, Colour colour)
{
    // A channel of 200 under a colour of 128 gives 25600 / 255 = 100; under 255 it stays as it is.
    const std::uint32_t red = ((pixel >> 16) & 0xFF) * colour.red / 255;
    const std::uint32_t green = ((pixel >> 8) & 0xFF) * colour.green / 255;
    const std::uint32_t blue = (pixel & 0xFF) * colour.blue / 255;
    return (red << 16) | (green << 8) | blue;
}

constexpr Colour white{255, 255, 255};

// An ellipse this large has long stopped looking any different; the cap only keeps a
// wild box from asking for millions of vertices.
constexpr long long maxEllipseVertices = 1 << 16;

// Fills `count` pixels from `first` with `pixel`: a short run stored pixel by pixel, copied
// onto what follows until it is a block of 8 KB, which is then copied onto the rest block by
// block, each copy read from the first level of the cache. Where the compiler makes no
// vector stores of a loop (the browser's program without SIMD), a copy is still the
// machine's own block copy, several times faster than a store a pixel.
void fillPixels(std::uint32_t* first, std::size_t count, std::uint32_t pixel)
{
    constexpr std::size_t stored = 16;
    constexpr std::size_t block = 2048;
    std::fill_n(first, std::min(count, stored), pixel);
    std::size_t filled = stored;
    for (; filled < std::min(count, block); filled *= 2) {
        std::memcpy(first + filled, first, std::min(filled, count - filled) * sizeof(std::uint32_t));
    }
    for (; filled < count; filled += block) {
        std::memcpy(first + filled, first, std::min(block, count - filled) * sizeof(std::uint32_t));
    }
}

// Copies `count` pixels. The snow's spans are one or two pixels, some 2,000 of them a
// frame: those are copied pixel by pixel, cheaper than a call of memcpy each (in
// WebAssembly a memory.copy each), and the longer ones by memcpy.
void copyPixels(std::uint32_t* to, const std::uint32_t* from, int count)
{
    constexpr int shortSpan = 4;
    if (count <= shortSpan) {
        for (int i = 0; i < count; ++i) {
            to[i] = from[i];
        }
    } else {
        std::memcpy(to, from, static_cast<std::size_t>(count) * sizeof(std::uint32_t));
    }
}

// The first pixel whose centre lies at or right of (or below) a polygon edge coordinate.
int firstPixelCentreAtOrAfter(double coordinate)
{
    // Pixel 2 has its centre at 2.5, so 2.5 gives 2 while 2.6 gives ceil(2.1) = 3.
    return static_cast<int>(std::ceil(coordinate - 0.5));
}

}  // namespace

Canvas::Canvas() : pixels_(static_cast<std::size_t>(width) * height, 0) {}

void Canvas::clear()
{
    fillPixels(pixels_.data(), pixels_.size(), clearColour_.packed());
}

void Canvas::drawBackground(const Image& image)
{
    const long long left = -static_cast<long long>(image.handleX());
    const long long top = -static_cast<long long>(image.handleY());
    const bool covers =
        image.solid() && left <= 0 && top <= 0 && left + image.width() >= width && top + image.height() >= height;
    if (!covers) {
        clear();
    }
    drawImage(image, 0, 0);
}

void Canvas::drawImage(const Image& image, double x, double y)
{
    // Rounds down, not towards zero, so that an image crossing the edge moves evenly: -0.5 becomes
    // -1.
    const double left = std::floor(x) - image.handleX();
    const double top = std::floor(y) - image.handleY();
    // Decide in floating point, where any position is safe, before converting to pixels.
    if (!(left < width && top < height && left + image.width() > 0 && top + image.height() > 0)) {
        return;
    }
    blit(image, static_cast<int>(left), static_cast<int>(top));
}

void Canvas::tileImage(const Image& image, int offsetX, int offsetY)
{
    // An empty image would divide by zero in gridStart and never move the loops on.
    if (image.width() == 0 || image.height() == 0) {
        return;
    }
    // The grid column (row) at or left of (above) the area's edge.
    auto gridStart = [](long long origin, int step) {
        // The remainder of a negative number is negative in C++, hence the second step. With a
        // step of 10, an origin of -3 has phase 7 and starts at -3; an origin of 3 has phase 3 and
        // starts at -7.
        const long long phase = ((origin % step) + step) % step;
        return static_cast<int>(phase == 0 ? 0 : phase - step);
    };
    const int startX = gridStart(static_cast<long long>(offsetX) - image.handleX(), image.width());
    const int startY = gridStart(static_cast<long long>(offsetY) - image.handleY(), image.height());
    for (int top = startY; top < height; top += image.height()) {
        for (int left = startX; left < width; left += image.width()) {
            blit(image, left, top);
        }
    }
}

void Canvas::blit(const Image& image, int left, int top)
{
    const int firstRow = std::max(0, -top);
    const int lastRow = std::min(image.height(), height - top);
    const bool plain = colour_ == white;
    for (int imageY = firstRow; imageY < lastRow; ++imageY) {
        const std::uint32_t* source = image.row(imageY);
        std::uint32_t* destination = &pixels_[static_cast<std::size_t>(top + imageY) * width];
        for (const Span& span : image.spans(imageY)) {
            const int begin = std::max(span.begin, -left);
            const int end = std::min(span.end, width - left);
            if (begin >= end) {
                continue;
            }
            if (plain) {
                copyPixels(destination + left + begin, source + begin, end - begin);
            } else {
                for (int column = begin; column < end; ++column) {
                    destination[left + column] = tint(source[column], colour_);
                }
            }
        }
    }
}

void Canvas::fillRect(long long x, long long y, long long w, long long h)
{
    const long long left = std::max(0LL, x);
    const long long right = std::min<long long>(width, x + w);
    const long long top = std::max(0LL, y);
    const long long bottom = std::min<long long>(height, y + h);
    // Rows need no such test, as their loop does not run when top is at or past bottom. Columns
    // do, or the fill would start outside its row.
    if (left >= right) {
        return;
    }
    for (long long row = top; row < bottom; ++row) {
        std::fill_n(&pixels_[static_cast<std::size_t>(row * width + left)], right - left, colour_.packed());
    }
}

void Canvas::drawText(std::string_view text, double x, double y)
{
    const double startX = std::floor(x);
    const double startY = std::floor(y);
    // Text far outside the area draws nothing; the check keeps the conversions in range.
    if (!(std::abs(startX) < 1e9 && std::abs(startY) < 1e9)) {
        return;
    }
    long long cellX = static_cast<long long>(startX);
    const long long cellY = static_cast<long long>(startY);
    for (const char character : text) {
        // A plain char may be signed, and codes from 128 up would then arrive negative.
        const font::Glyph* glyph = font::glyph(static_cast<unsigned char>(character));
        if (glyph == nullptr) {
            // A character without a glyph takes no room either: cellX stays where it is.
            continue;
        }
        for (int row = 0; row < font::cellHeight; ++row) {
            const std::uint8_t bits = (*glyph)[row];
            for (int column = 0; column < font::cellWidth; ++column) {
                // The highest bit is the leftmost column, so 0x40 lights column 1. Each lit bit
                // becomes a rectangle of scaleX_ by scaleY_.
                if ((bits & (0x80 >> column)) != 0) {
                    fillRect(cellX + static_cast<long long>(column) * scaleX_,
                             cellY + static_cast<long long>(row) * scaleY_, scaleX_, scaleY_);
                }
            }
        }
        cellX += static_cast<long long>(font::advance) * scaleX_;
    }
}

int Canvas::ellipseVertexCount(double w, double h)
{
    // About one vertex for each unit of the two radii together: a box of 100 by 66 gives 50 + 33 =
    // 83, rounded down to 80. A multiple of four puts vertices at the ends of both axes. Small
    // boxes, and NaN, get 12.
    const double halfSum = std::floor(w / 2 + h / 2);
    if (!(halfSum > 12)) {
        return 12;
    }
    const long long count = std::min(static_cast<long long>(std::min(halfSum, 1e18)), maxEllipseVertices);
    return static_cast<int>(std::max(12LL, count - count % 4));
}

const std::vector<Canvas::UnitPoint>& Canvas::unitCircle(int vertexCount)
{
    // Kept for each vertex count, so the sines and cosines are worked out only the first time a
    // count is asked for.
    std::vector<UnitPoint>& points = unitCircles_[vertexCount];
    if (points.empty()) {
        for (int index = 0; index < vertexCount; ++index) {
            const double angle = 2 * std::numbers::pi * index / vertexCount;
            points.push_back({std::cos(angle), std::sin(angle)});
        }
    }
    return points;
}

void Canvas::fillEllipse(double x, double y, double w, double h)
{
    // Boxes wholly outside the area are common (snowballs thrown far away) and cost nothing.
    if (!(x < width && y < height && x + w > 0 && y + h > 0)) {
        return;
    }
    const int vertexCount = ellipseVertexCount(w, h);
    const double centreX = x + w / 2;
    const double centreY = y + h / 2;
    const double radiusX = w / 2;
    const double radiusY = h / 2;

    // Each scanline (through pixel centres) crosses one edge going down, the right side of
    // the polygon, and one going up, the left side. Walk every edge over its scanlines.
    const int firstRow = std::max(0, firstPixelCentreAtOrAfter(std::max(y, -1.0)));
    const int endRow = std::min(height, firstPixelCentreAtOrAfter(std::min(y + h, double{height} + 1)) + 1);
    if (firstRow >= endRow) {
        return;
    }
    // A left of `width` and a right of 0 make an empty span, so a row that no edge crosses is not
    // filled.
    spanLeft_.assign(static_cast<std::size_t>(endRow - firstRow), width);
    spanRight_.assign(static_cast<std::size_t>(endRow - firstRow), 0);

    const std::vector<UnitPoint>& circle = unitCircle(vertexCount);
    auto vertex = [&](int index) {
        return std::pair{centreX + radiusX * circle[index].x, centreY + radiusY * circle[index].y};
    };
    auto [fromX, fromY] = vertex(0);
    for (int index = 1; index <= vertexCount; ++index) {
        const auto [toX, toY] = vertex(index % vertexCount);
        // A level edge crosses no scanline and would divide by zero in the slope.
        if (fromY != toY) {
            const bool goingDown = toY > fromY;
            const double upperY = std::min(fromY, toY);
            const double lowerY = std::max(fromY, toY);
            const int rowBegin = std::max(firstRow, firstPixelCentreAtOrAfter(upperY));
            // The end row is left out, so where two edges meet, a scanline belongs to just one of
            // them.
            const int rowEnd = std::min(endRow, firstPixelCentreAtOrAfter(lowerY));
            const double slope = (toX - fromX) / (toY - fromY);
            for (int row = rowBegin; row < rowEnd; ++row) {
                const double crossing = fromX + (row + 0.5 - fromY) * slope;
                const int pixel = firstPixelCentreAtOrAfter(std::clamp(crossing, 0.0, double{width}));
                const std::size_t slot = static_cast<std::size_t>(row - firstRow);
                // The walk starts at the right end, and y grows downwards, so it descends on the
                // right side and climbs on the left.
                if (goingDown) {
                    spanRight_[slot] = pixel;
                } else {
                    spanLeft_[slot] = pixel;
                }
            }
        }
        fromX = toX;
        fromY = toY;
    }

    const std::uint32_t packed = colour_.packed();
    for (int row = firstRow; row < endRow; ++row) {
        const std::size_t slot = static_cast<std::size_t>(row - firstRow);
        const int left = spanLeft_[slot];
        const int right = spanRight_[slot];
        if (left < right) {
            std::fill_n(&pixels_[static_cast<std::size_t>(row) * width + left], right - left, packed);
        }
    }
}

}  // namespace rimeholt
