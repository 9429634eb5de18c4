// A tiny software rasteriser for the picture generator: an RGBA canvas, hard-edged
// shapes (no anti-aliasing, the game draws pictures with a 1-bit mask anyway), an
// ordered-dither helper and a small deterministic random generator.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace picgen {

// Draws into one byte buffer by deciding, pixel by pixel, whether the centre (x + 0.5, y + 0.5)
// lies in a shape. Shapes write through set, which drops coordinates off the canvas and makes a
// pixel fully opaque, so nothing is ever blended and later calls cover earlier ones. The ellipse
// and polygon walkers hand pixels to a callback, and their fill versions pass one that calls set.
// The outline and copy steps read opacity back to decide what to paint.
struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
};

// Linear blend of two colours, t in [0, 1]; used only to build palettes.
inline Rgb mix(Rgb a, Rgb b, double t)
{
    // The difference is taken as int, so it may be negative: from 200 to 100 at t = 0.25 gives
    // 175.
    auto channel = [t](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>(std::lround(x + (y - x) * std::clamp(t, 0.0, 1.0)));
    };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b)};
}

// Shifts every channel by `d`, clamped.
inline Rgb shade(Rgb c, int d)
{
    auto channel = [d](std::uint8_t x) { return static_cast<std::uint8_t>(std::clamp(x + d, 0, 255)); };
    return {channel(c.r), channel(c.g), channel(c.b)};
}

// 4 x 4 Bayer threshold in (0, 1).
inline double bayer(int x, int y)
{
    static constexpr int matrix[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // Masking with 3 repeats the matrix every four pixels. The added half keeps the result off
    // both ends: 0 gives 0.03125 and 15 gives 0.96875.
    return (matrix[y & 3][x & 3] + 0.5) / 16.0;
}

// SplitMix64: small, fast and the same on every machine.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next()
    {
        // Only this addition changes the state; the lines below scramble a copy. Unsigned overflow
        // wraps by definition, which the sequence relies on.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
    // Gives 0 to n - 1. n must be positive, since zero would divide by zero.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

private:
    std::uint64_t state_;
};

struct Point {
    double x;
    double y;
};

class Canvas {
public:
    Canvas(int width, int height)
        : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height * 4, 0)
    {
    }

    int width() const { return width_; }
    int height() const { return height_; }
    // Refers to the live buffer, four bytes a pixel, row by row from the top, so later drawing
    // shows through it.
    const std::vector<std::uint8_t>& rgba() const { return pixels_; }

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    void set(int x, int y, Rgb c)
    {
        // Shapes may hang over the edge, as the icon's snowman body does at the bottom.
        if (!inside(x, y)) {
            return;
        }
        std::uint8_t* p = at(x, y);
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = 255;
    }
    // Like set, but coordinates wrap around: for tiles that must repeat seamlessly.
    void setWrapped(int x, int y, Rgb c)
    {
        set(((x % width_) + width_) % width_, ((y % height_) + height_) % height_, c);
    }
    void clearPixel(int x, int y)
    {
        // Only alpha is cleared; get still returns the old colour.
        if (inside(x, y)) {
            at(x, y)[3] = 0;
        }
    }
    // Off the canvas counts as transparent, so neighbours can be tested at the border without a
    // separate check.
    bool opaque(int x, int y) const { return inside(x, y) && at(x, y)[3] >= 128; }
    Rgb get(int x, int y) const
    {
        // Unlike set, this has no bounds check: the caller must pass a pixel inside the canvas.
        const std::uint8_t* p = at(x, y);
        return {p[0], p[1], p[2]};
    }

    void fillRect(int x, int y, int w, int h, Rgb c)
    {
        for (int j = y; j < y + h; ++j) {
            for (int i = x; i < x + w; ++i) {
                set(i, j, c);
            }
        }
    }

    // Pixel centres inside the ellipse.
    template <typename Paint>
    void forEllipse(double cx, double cy, double rx, double ry, Paint paint)
    {
        // The box is rounded outwards and not clipped, so paint can receive pixels off the canvas.
        // It also gets the offset from the centre in radii, which callers can use for shading.
        int x0 = static_cast<int>(std::floor(cx - rx));
        int x1 = static_cast<int>(std::ceil(cx + rx));
        int y0 = static_cast<int>(std::floor(cy - ry));
        int y1 = static_cast<int>(std::ceil(cy + ry));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                double dx = (x + 0.5 - cx) / rx;
                double dy = (y + 0.5 - cy) / ry;
                if (dx * dx + dy * dy <= 1.0) {
                    paint(x, y, dx, dy);
                }
            }
        }
    }
    void fillEllipse(double cx, double cy, double rx, double ry, Rgb c)
    {
        forEllipse(cx, cy, rx, ry, [&](int x, int y, double, double) { set(x, y, c); });
    }

    // Pixel centres inside the polygon (even-odd rule).
    template <typename Paint>
    void forPolygon(const std::vector<Point>& poly, Paint paint)
    {
        // Needs at least one point.
        double top = poly[0].y;
        double bottom = poly[0].y;
        for (const Point& p : poly) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        for (int y = static_cast<int>(std::floor(top)); y <= static_cast<int>(std::ceil(bottom)); ++y) {
            double sy = y + 0.5;
            std::vector<double> crossings;
            for (std::size_t i = 0; i < poly.size(); ++i) {
                Point a = poly[i];
                Point b = poly[(i + 1) % poly.size()];
                // Counting a vertex on the scanline with one side only keeps the crossings even in
                // number. It also skips horizontal edges, which would divide by zero below.
                if ((a.y <= sy) != (b.y <= sy)) {
                    crossings.push_back(a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x));
                }
            }
            std::sort(crossings.begin(), crossings.end());
            for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
                // Crossings at 2.3 and 5.7 paint x = 2 to 5, whose centres run from 2.5 to 5.5.
                for (int x = static_cast<int>(std::ceil(crossings[i] - 0.5)); x + 0.5 <= crossings[i + 1]; ++x) {
                    paint(x, y);
                }
            }
        }
    }
    void fillPolygon(const std::vector<Point>& poly, Rgb c)
    {
        forPolygon(poly, [&](int x, int y) { set(x, y, c); });
    }

    // A thick segment with round ends whose radius goes from r0 at a to r1 at b.
    void fillCapsule(Point a, Point b, double r0, double r1, Rgb c)
    {
        double dx = b.x - a.x;
        double dy = b.y - a.y;
        // The lower limit avoids dividing by zero when a equals b; t is then 0 and a disc of
        // radius r0 is drawn.
        double len2 = std::max(dx * dx + dy * dy, 1e-9);
        double rmax = std::max(r0, r1);
        int x0 = static_cast<int>(std::floor(std::min(a.x, b.x) - rmax));
        int x1 = static_cast<int>(std::ceil(std::max(a.x, b.x) + rmax));
        int y0 = static_cast<int>(std::floor(std::min(a.y, b.y) - rmax));
        int y1 = static_cast<int>(std::ceil(std::max(a.y, b.y) + rmax));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                double px = x + 0.5 - a.x;
                double py = y + 0.5 - a.y;
                // t is the nearest place along the segment. Clamping it makes pixels beyond an end
                // measure from that end, which rounds it.
                double t = std::clamp((px * dx + py * dy) / len2, 0.0, 1.0);
                double ex = px - t * dx;
                double ey = py - t * dy;
                double r = r0 + (r1 - r0) * t;
                if (ex * ex + ey * ey <= r * r) {
                    set(x, y, c);
                }
            }
        }
    }

    // One-pixel Bresenham line.
    void line(int x0, int y0, int x1, int y1, Rgb c)
    {
        // dy is kept negative so that err can hold both axes' error in one sum. From (0, 0) to (3,
        // 1) the pixels are (0, 0), (1, 0), (2, 1) and (3, 1).
        int dx = std::abs(x1 - x0);
        int dy = -std::abs(y1 - y0);
        int sx = x0 < x1 ? 1 : -1;
        int sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        for (;;) {
            set(x0, y0, c);
            if (x0 == x1 && y0 == y1) {
                break;
            }
            // Saved before either step so both tests see the same error, which allows a diagonal
            // move.
            int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }

    // Paints `c` on every transparent pixel that touches an opaque one (4-neighbourhood),
    // giving a sprite a one-pixel outline.
    void outline(Rgb c)
    {
        // Pixels are gathered first and painted afterwards; painting during the scan would make
        // new pixels count as opaque and spread the outline. Each further call widens it by one
        // pixel.
        std::vector<std::pair<int, int>> ring;
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                if (!opaque(x, y) && (opaque(x - 1, y) || opaque(x + 1, y) || opaque(x, y - 1) || opaque(x, y + 1))) {
                    ring.emplace_back(x, y);
                }
            }
        }
        for (auto [x, y] : ring) {
            set(x, y, c);
        }
    }

    // Copies the opaque pixels of `src` with its top-left corner at (left, top).
    void blit(const Canvas& src, int left, int top)
    {
        for (int y = 0; y < src.height(); ++y) {
            for (int x = 0; x < src.width(); ++x) {
                if (src.opaque(x, y)) {
                    set(left + x, top + y, src.get(x, y));
                }
            }
        }
    }

private:
    // Unchecked, so callers test inside first. At width 50, pixel (3, 2) starts at byte (2 * 50 +
    // 3) * 4 = 412.
    std::uint8_t* at(int x, int y) { return &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4]; }
    const std::uint8_t* at(int x, int y) const { return &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4]; }

    int width_;
    int height_;
    // Holds width_ * height_ * 4 bytes, which the index arithmetic in at depends on.
    std::vector<std::uint8_t> pixels_;
};

}  // namespace picgen
