// What every pixel of a window shows of the drawing area by the scale rule: blocks at whole
// scales, the area's share of each window pixel at other sizes, black around it; and the
// overlays drawn over it all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "draw/canvas.h"
#include "platform/area_scaler.h"
#include "platform/overlay.h"
#include "platform/viewport.h"

namespace rimeholt {
namespace {

constexpr int areaWidth = Canvas::width;
constexpr int areaHeight = Canvas::height;

std::uint32_t numbered(int x, int y)
{
    return static_cast<std::uint32_t>(y << 12 | x) + 1;
}

// An area whose every pixel tells where it came from.
std::vector<std::uint32_t> numberedArea()
{
    std::vector<std::uint32_t> area(static_cast<std::size_t>(areaWidth) * areaHeight);
    for (int y = 0; y < areaHeight; ++y) {
        for (int x = 0; x < areaWidth; ++x) {
            area[static_cast<std::size_t>(y) * areaWidth + x] = numbered(x, y);
        }
    }
    return area;
}

// An area of colours that differ from each neighbour, so that every mix shows.
std::vector<std::uint32_t> colouredArea(std::uint32_t seed)
{
    std::vector<std::uint32_t> area(static_cast<std::size_t>(areaWidth) * areaHeight);
    for (std::uint32_t& pixel : area) {
        seed = seed * 1664525U + 1013904223U;
        pixel = seed >> 8;
    }
    return area;
}

// A window of `width` x `height` pixels, in memory whose rows are longer than the window
// (as a surface's may be) and start out as garbage.
struct Window {
    int width, height, pitchPixels;
    std::vector<std::uint32_t> pixels;

    Window(int w, int h) : width(w), height(h), pitchPixels(w + 3)
    {
        pixels.assign(static_cast<std::size_t>(pitchPixels) * h + 1, 0xDEADBEEF);
    }
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * pitchPixels + x]; }
    void* data() { return pixels.data(); }
    int pitch() const { return pitchPixels * 4; }

    // Nothing written past a row's end or after the last row.
    void expectPaddingUntouched() const
    {
        for (int y = 0; y < height; ++y) {
            for (int x = width; x < pitchPixels; ++x) {
                ASSERT_EQ(at(x, y), 0xDEADBEEF) << "padding written at (" << x << ", " << y << ")";
            }
        }
        EXPECT_EQ(pixels.back(), 0xDEADBEEF);
    }
};

bool inside(const Viewport& v, int x, int y)
{
    return x >= v.left && x < v.left + v.width && y >= v.top && y < v.top + v.height;
}

// How much of window pixel `i` (of `size` along one side) each area pixel covers, worked
// out in floating point from the pixels' edges: pairs of area pixel and share.
std::vector<std::pair<int, double>> coverage(int i, int size, int areaSize)
{
    const double step = static_cast<double>(areaSize) / size;
    const double begin = i * step;
    const double end = (i + 1) * step;
    std::vector<std::pair<int, double>> shares;
    for (int s = static_cast<int>(std::floor(begin)); s < areaSize && s < end; ++s) {
        const double overlap = std::min<double>(s + 1, end) - std::max<double>(s, begin);
        if (overlap > 1e-12) {
            shares.emplace_back(s, overlap / step);
        }
    }
    return shares;
}

TEST(AreaScaler, WholeScalesAreBlocksOfOneAreaPixel)
{
    const std::vector<std::uint32_t> area = numberedArea();
    for (const auto& [width, height] : {std::pair{800, 600}, std::pair{1600, 1200}, std::pair{2400, 1800},
                                        std::pair{2560, 1920}, std::pair{1920, 1200}, std::pair{3200, 2400}}) {
        SCOPED_TRACE(::testing::Message() << width << " x " << height);
        const Viewport v = layoutViewport(width, height, areaWidth, areaHeight);
        ASSERT_TRUE(v.wholeScale());
        const int scale = v.width / areaWidth;
        Window window(width, height);
        showArea(v, area.data(), window.data(), window.pitch());
        int wrong = 0;
        for (int y = 0; y < height && wrong < 5; ++y) {
            for (int x = 0; x < width && wrong < 5; ++x) {
                const std::uint32_t expected =
                    inside(v, x, y) ? numbered((x - v.left) / scale, (y - v.top) / scale) : 0;
                if (window.at(x, y) != expected) {
                    ADD_FAILURE() << "window pixel (" << x << ", " << y << ") is " << std::hex << window.at(x, y)
                                  << ", expected " << expected;
                    ++wrong;
                }
            }
        }
        window.expectPaddingUntouched();
    }
    // Spot checks worked out by hand, so the rule above is not only checked against itself.
    Window twice(1600, 1200);
    showArea(layoutViewport(1600, 1200, areaWidth, areaHeight), area.data(), twice.data(), twice.pitch());
    EXPECT_EQ(twice.at(1, 1), numbered(0, 0));
    EXPECT_EQ(twice.at(3, 5), numbered(1, 2));
    EXPECT_EQ(twice.at(1599, 1199), numbered(799, 599));
    Window wide(1920, 1200);
    showArea(layoutViewport(1920, 1200, areaWidth, areaHeight), area.data(), wide.data(), wide.pitch());
    EXPECT_EQ(wide.at(159, 0), 0U);
    EXPECT_EQ(wide.at(160, 0), numbered(0, 0));
    EXPECT_EQ(wide.at(1759, 1199), numbered(799, 599));
    EXPECT_EQ(wide.at(1760, 1199), 0U);
}

TEST(AreaScaler, ElsewhereEachWindowPixelIsTheShareOfTheAreaItCovers)
{
    // Within 2 of the exact mix in each channel (the shares are rounded to 256ths when
    // scaling up, and each of the two passes rounds); exact where a window pixel lies
    // within one area pixel, and black around the area.
    const std::vector<std::uint32_t> area = colouredArea(7);
    const std::pair<int, int> sizes[] = {{1920, 1080}, {1000, 700}, {1024, 768}, {2560, 1440},
                                         {1366, 768},  {799, 600},  {800, 599},  {400, 300},
                                         {333, 777},   {123, 92},   {1, 1},      {3000, 1000}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(::testing::Message() << width << " x " << height);
        const Viewport v = layoutViewport(width, height, areaWidth, areaHeight);
        ASSERT_FALSE(v.wholeScale());
        Window window(width, height);
        showArea(v, area.data(), window.data(), window.pitch());
        std::vector<std::vector<std::pair<int, double>>> columns(static_cast<std::size_t>(v.width));
        for (int x = 0; x < v.width; ++x) {
            columns[static_cast<std::size_t>(x)] = coverage(x, v.width, areaWidth);
        }
        int wrong = 0;
        int pure = 0;
        for (int y = 0; y < height && wrong < 5; ++y) {
            const auto rows = inside(v, v.left, y) ? coverage(y - v.top, v.height, areaHeight)
                                                   : std::vector<std::pair<int, double>>{};
            for (int x = 0; x < width && wrong < 5; ++x) {
                const std::uint32_t shown = window.at(x, y);
                if (!inside(v, x, y)) {
                    if (shown != 0) {
                        ADD_FAILURE() << "not black at (" << x << ", " << y << ")";
                        ++wrong;
                    }
                    continue;
                }
                const auto& cols = columns[static_cast<std::size_t>(x - v.left)];
                double mixed[3] = {0, 0, 0};
                for (const auto& [row, rowShare] : rows) {
                    for (const auto& [column, columnShare] : cols) {
                        const std::uint32_t pixel = area[static_cast<std::size_t>(row) * areaWidth + column];
                        for (int channel = 0; channel < 3; ++channel) {
                            mixed[channel] += rowShare * columnShare * (pixel >> (16 - 8 * channel) & 0xFF);
                        }
                    }
                }
                const bool onePixel = rows.size() == 1 && cols.size() == 1;
                pure += onePixel ? 1 : 0;
                for (int channel = 0; channel < 3; ++channel) {
                    const double seen = shown >> (16 - 8 * channel) & 0xFF;
                    const double allowed = onePixel ? 0 : 2;
                    if (std::abs(seen - mixed[channel]) > allowed + 1e-9) {
                        ADD_FAILURE() << "window pixel (" << x << ", " << y << ") channel " << channel << " is " << seen
                                      << ", the mix " << mixed[channel];
                        ++wrong;
                        break;
                    }
                }
            }
        }
        // Scaled up, most window pixels lie within one area pixel.
        if (v.width > 2 * areaWidth) {
            EXPECT_GT(pure, v.width * v.height / 4);
        }
        window.expectPaddingUntouched();
    }
}

TEST(AreaScaler, NoRowOrColumnOfTheAreaIsLostInASmallWindow)
{
    // A line one pixel thick across the area, on black: some window row (or column) shows
    // it, however small the window, as the game's small text must.
    for (const auto& [width, height] : {std::pair{799, 600}, std::pair{400, 300}, std::pair{123, 92}}) {
        for (const bool across : {true, false}) {
            std::vector<std::uint32_t> area(static_cast<std::size_t>(areaWidth) * areaHeight, 0);
            for (int i = 0; i < (across ? areaWidth : areaHeight); ++i) {
                const int x = across ? i : 401;
                const int y = across ? 301 : i;
                area[static_cast<std::size_t>(y) * areaWidth + x] = 0xFF0000;
            }
            const Viewport v = layoutViewport(width, height, areaWidth, areaHeight);
            Window window(width, height);
            showArea(v, area.data(), window.data(), window.pitch());
            std::uint32_t reddest = 0;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    reddest = std::max(reddest, window.at(x, y) >> 16 & 0xFF);
                }
            }
            // One area pixel covers `share` of a window pixel; split between two window pixels,
            // the line covers at least half of that of one of them.
            const double share =
                across ? static_cast<double>(v.height) / areaHeight : static_cast<double>(v.width) / areaWidth;
            EXPECT_GE(reddest, static_cast<std::uint32_t>(255 * share / 2) - 1)
                << width << " x " << height << (across ? ", a row" : ", a column");
        }
    }
}

TEST(AreaScaler, TheAreaAloneLeavesTheRestOfTheWindowAsItWas)
{
    // What a frame redraws when the black around the area is already there.
    const std::vector<std::uint32_t> area = numberedArea();
    for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{1000, 3000}, std::pair{799, 600}}) {
        const Viewport v = layoutViewport(width, height, areaWidth, areaHeight);
        Window whole(width, height);
        showArea(v, area.data(), whole.data(), whole.pitch());
        Window part(width, height);
        AreaScaler().drawArea(v, area.data(), part.data(), part.pitch());
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                ASSERT_EQ(part.at(x, y), inside(v, x, y) ? whole.at(x, y) : 0xDEADBEEF)
                    << width << " x " << height << " at (" << x << ", " << y << ")";
            }
        }
    }
}

TEST(AreaScaler, OneScalerDrawsEachFrameAsAFreshOneWould)
{
    // The scaler keeps its tables and scaled rows from frame to frame; a new frame, or the
    // same frame in a window of another size, must not show anything of the last one.
    AreaScaler scaler;
    std::uint32_t seed = 1;
    for (const auto& [width, height] :
         {std::pair{1920, 1080}, std::pair{1920, 1080}, std::pair{400, 300}, std::pair{1600, 1200},
          std::pair{1920, 1080}, std::pair{123, 92}, std::pair{123, 92}, std::pair{1, 1}, std::pair{1, 1}}) {
        const std::vector<std::uint32_t> area = colouredArea(++seed);
        const Viewport v = layoutViewport(width, height, areaWidth, areaHeight);
        Window kept(width, height);
        scaler.drawArea(v, area.data(), kept.data(), kept.pitch());
        Window fresh(width, height);
        AreaScaler().drawArea(v, area.data(), fresh.data(), fresh.pitch());
        EXPECT_EQ(kept.pixels, fresh.pixels) << "frame " << seed << " in " << width << " x " << height;
    }
}

TEST(AreaScaler, ThePointerMapsToAPixelThatColoursMostOfTheWindowPixelUnderIt)
{
    // What the player sees under the pointer is what the game takes as under it: scaled up,
    // the larger of the two area pixels a window pixel shows; shrunk, one of those it shows
    // whole.
    for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{1000, 700}, std::pair{1600, 1200},
                                        std::pair{799, 600}, std::pair{400, 300}, std::pair{123, 457}}) {
        const Viewport v = layoutViewport(width, height, areaWidth, areaHeight);
        // Whether `pixel` has the largest share of those covering it (ties all count).
        auto colours = [](int pixel, const std::vector<std::pair<int, double>>& shares) {
            double largest = 0;
            double its = -1;
            for (const auto& [which, share] : shares) {
                largest = std::max(largest, share);
                its = which == pixel ? share : its;
            }
            return its >= largest - 1e-9;
        };
        for (int y = v.top; y < v.top + v.height; y += 7) {
            for (int x = v.left; x < v.left + v.width; x += 5) {
                const AreaPoint point = toArea(v, x, y);
                ASSERT_TRUE(colours(point.x, coverage(x - v.left, v.width, areaWidth)))
                    << width << " x " << height << " at (" << x << ", " << y << ") gives " << point.x;
                ASSERT_TRUE(colours(point.y, coverage(y - v.top, v.height, areaHeight)))
                    << width << " x " << height << " at (" << x << ", " << y << ") gives " << point.y;
            }
        }
    }
}

TEST(Overlay, DrawnByItsAlphaOverTheWindowAndCutAtItsEdges)
{
    // A 3 x 2 overlay: opaque red, transparent, half green; then opaque blue, a quarter
    // white, opaque black.
    const std::vector<std::uint32_t> picture = {0xFFFF0000, 0x00123456, 0x8000FF00, 0xFF0000FF, 0x40FFFFFF, 0xFF000000};
    struct Case {
        int x, y;
        std::vector<std::pair<std::pair<int, int>, std::uint32_t>> expected;  // window pixel and colour
    };
    const std::uint32_t grey = 0x404040;
    const Case cases[] = {
        {1,
         1,
         {{{1, 1}, 0xFF0000},
          {{2, 1}, grey},
          {{3, 1}, 0x20A020},
          {{1, 2}, 0x0000FF},
          {{2, 2}, 0x707070},
          {{3, 2}, 0x000000},
          {{0, 0}, grey},
          {{4, 3}, grey}}},
        // Partly left of and above the window: only what lies inside is drawn.
        {-2, -1, {{{0, 0}, 0x000000}, {{1, 0}, grey}}},
        // Partly past the right and bottom edges.
        {4, 3, {{{4, 3}, 0xFF0000}, {{4, 2}, grey}}},
        // Wholly outside.
        {5, 0, {{{4, 0}, grey}}},
        {-3, 0, {{{0, 0}, grey}}},
    };
    for (const Case& c : cases) {
        Window window(5, 4);
        std::fill(window.pixels.begin(), window.pixels.end() - 1, grey);
        for (int y = 0; y < window.height; ++y) {
            std::fill_n(window.pixels.begin() + static_cast<std::ptrdiff_t>(y) * window.pitchPixels + window.width,
                        window.pitchPixels - window.width, 0xDEADBEEF);
        }
        blendOverlay({picture.data(), 3, 2, c.x, c.y}, window.data(), window.pitch(), window.width, window.height);
        for (const auto& [where, colour] : c.expected) {
            EXPECT_EQ(window.at(where.first, where.second), colour)
                << "overlay at (" << c.x << ", " << c.y << "), window pixel (" << where.first << ", " << where.second
                << ")";
        }
        window.expectPaddingUntouched();
    }
}

}  // namespace
}  // namespace rimeholt
