// The drawing area in windows of every size: where it lands, what every pixel of the
// window shows, and where the pointer lands in the area.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "draw/canvas.h"
#include "platform/viewport.h"

namespace rimeholt {
namespace {

constexpr int areaWidth = Canvas::width;
constexpr int areaHeight = Canvas::height;

struct Layout {
    int windowWidth, windowHeight;
    int left, top, width, height;
};

// Worked out by hand from the rule: the largest whole scale that fits, centred; below
// scale 1 the area shrunk to the window's width or height, whichever is short, in its
// own shape, never less than a pixel.
constexpr Layout layouts[] = {
    {800, 600, 0, 0, 800, 600},
    {801, 601, 0, 0, 800, 600},
    {1000, 700, 100, 50, 800, 600},
    {1024, 768, 112, 84, 800, 600},
    {1599, 1199, 399, 299, 800, 600},
    {1600, 1200, 0, 0, 1600, 1200},
    {1920, 1080, 560, 240, 800, 600},
    {2400, 1800, 0, 0, 2400, 1800},
    {2560, 1920, 80, 60, 2400, 1800},
    {3000, 1000, 1100, 200, 800, 600},
    {1000, 3000, 100, 1200, 800, 600},
    {799, 600, 0, 0, 799, 599},
    {800, 599, 1, 0, 798, 599},
    {400, 300, 0, 0, 400, 300},
    {640, 600, 0, 60, 640, 480},
    {800, 10, 393, 0, 13, 10},
    {10, 800, 0, 396, 10, 7},
    {1, 1, 0, 0, 1, 1},
    {3, 1, 1, 0, 1, 1},
    {1, 600, 0, 299, 1, 1},
};

TEST(Viewport, LayoutInWindowsOfEverySize)
{
    for (const Layout& c : layouts) {
        const Viewport v = layoutViewport(c.windowWidth, c.windowHeight, areaWidth, areaHeight);
        SCOPED_TRACE(::testing::Message() << c.windowWidth << " x " << c.windowHeight);
        EXPECT_EQ(v.left, c.left);
        EXPECT_EQ(v.top, c.top);
        EXPECT_EQ(v.width, c.width);
        EXPECT_EQ(v.height, c.height);
        EXPECT_FALSE(v.empty());
    }
}

TEST(Viewport, AWindowWithoutPixelsShowsNothing)
{
    for (const auto& [width, height] : {std::pair{0, 0}, std::pair{0, 600}, std::pair{800, 0}, std::pair{-5, 10}}) {
        const Viewport v = layoutViewport(width, height, areaWidth, areaHeight);
        EXPECT_TRUE(v.empty()) << width << " x " << height;
        EXPECT_GE(v.windowWidth, 0);
        EXPECT_GE(v.windowHeight, 0);
    }
}

TEST(Viewport, LargestWholeScale)
{
    struct Case {
        int width, height, scale;
    };
    for (const Case& c : {Case{799, 600, 0}, Case{800, 599, 0}, Case{800, 600, 1}, Case{1024, 768, 1},
                          Case{1600, 1199, 1}, Case{1600, 1200, 2}, Case{1920, 1080, 1}, Case{1920, 1200, 2},
                          Case{2560, 1440, 2}, Case{3840, 2160, 3}, Case{0, 0, 0}, Case{-800, 600, 0}}) {
        EXPECT_EQ(largestWholeScale(c.width, c.height, areaWidth, areaHeight), c.scale) << c.width << " x " << c.height;
    }
}

// An area whose every pixel tells where it came from.
std::vector<std::uint32_t> numberedArea()
{
    std::vector<std::uint32_t> area(static_cast<std::size_t>(areaWidth) * areaHeight);
    for (int y = 0; y < areaHeight; ++y) {
        for (int x = 0; x < areaWidth; ++x) {
            area[static_cast<std::size_t>(y) * areaWidth + x] = static_cast<std::uint32_t>(y << 12 | x) + 1;
        }
    }
    return area;
}

std::uint32_t areaPixel(int x, int y)
{
    return static_cast<std::uint32_t>(y << 12 | x) + 1;
}

// A window of `width` x `height` pixels drawn by showArea, in memory whose rows are
// longer than the window (as a surface's may be) and start out as garbage.
struct Window {
    int width, height, pitchPixels;
    std::vector<std::uint32_t> pixels;

    Window(int w, int h) : width(w), height(h), pitchPixels(w + 3)
    {
        pixels.assign(static_cast<std::size_t>(pitchPixels) * h + 1, 0xDEADBEEF);
    }
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * pitchPixels + x]; }
};

TEST(Viewport, EveryWindowPixelShowsTheAreaPixelUnderItOrBlack)
{
    const std::vector<std::uint32_t> area = numberedArea();
    const std::pair<int, int> sizes[] = {{1, 1},       {799, 600},   {800, 599},   {800, 600},   {801, 601},
                                         {1600, 1200}, {1920, 1080}, {2400, 1800}, {3000, 1000}, {333, 777}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(::testing::Message() << width << " x " << height);
        const Viewport v = layoutViewport(width, height, areaWidth, areaHeight);
        Window window(width, height);
        showArea(v, area.data(), window.pixels.data(), window.pitchPixels * 4);

        int wrong = 0;
        for (int y = 0; y < height && wrong < 5; ++y) {
            for (int x = 0; x < width && wrong < 5; ++x) {
                const bool inside = x >= v.left && x < v.left + v.width && y >= v.top && y < v.top + v.height;
                // Nearest neighbour: the window pixel's place in the area, rounded down.
                const std::uint32_t expected =
                    inside ? areaPixel(static_cast<int>(std::int64_t{x - v.left} * areaWidth / v.width),
                                       static_cast<int>(std::int64_t{y - v.top} * areaHeight / v.height))
                           : 0;
                if (window.at(x, y) != expected) {
                    ADD_FAILURE() << "window pixel (" << x << ", " << y << ") is " << std::hex << window.at(x, y)
                                  << ", expected " << expected;
                    ++wrong;
                }
            }
        }
        // Nothing written past a row's end or after the last row.
        for (int y = 0; y < height; ++y) {
            for (int x = width; x < window.pitchPixels; ++x) {
                ASSERT_EQ(window.at(x, y), 0xDEADBEEF) << "padding written at (" << x << ", " << y << ")";
            }
        }
        EXPECT_EQ(window.pixels.back(), 0xDEADBEEF);
    }
}

TEST(Viewport, TheAreaAloneLeavesTheRestOfTheWindowAsItWas)
{
    // What a frame redraws when the black around the area is already there.
    const std::vector<std::uint32_t> area = numberedArea();
    for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{1000, 3000}, std::pair{799, 600}}) {
        const Viewport v = layoutViewport(width, height, areaWidth, areaHeight);
        Window whole(width, height);
        showArea(v, area.data(), whole.pixels.data(), whole.pitchPixels * 4);
        Window part(width, height);
        drawArea(v, area.data(), part.pixels.data(), part.pitchPixels * 4);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool inside = x >= v.left && x < v.left + v.width && y >= v.top && y < v.top + v.height;
                ASSERT_EQ(part.at(x, y), inside ? whole.at(x, y) : 0xDEADBEEF)
                    << width << " x " << height << " at (" << x << ", " << y << ")";
            }
        }
    }
}

TEST(Viewport, WholeScalesAreBlocksOfOneAreaPixel)
{
    // Spot checks worked out by hand, so the rule above is not only checked against itself.
    const std::vector<std::uint32_t> area = numberedArea();
    Window twice(1600, 1200);
    showArea(layoutViewport(1600, 1200, areaWidth, areaHeight), area.data(), twice.pixels.data(),
             twice.pitchPixels * 4);
    EXPECT_EQ(twice.at(0, 0), areaPixel(0, 0));
    EXPECT_EQ(twice.at(1, 1), areaPixel(0, 0));
    EXPECT_EQ(twice.at(3, 5), areaPixel(1, 2));
    EXPECT_EQ(twice.at(1599, 1199), areaPixel(799, 599));

    Window wide(1920, 1080);
    showArea(layoutViewport(1920, 1080, areaWidth, areaHeight), area.data(), wide.pixels.data(), wide.pitchPixels * 4);
    EXPECT_EQ(wide.at(559, 240), 0u);
    EXPECT_EQ(wide.at(560, 240), areaPixel(0, 0));
    EXPECT_EQ(wide.at(1359, 839), areaPixel(799, 599));
    EXPECT_EQ(wide.at(1360, 839), 0u);
    EXPECT_EQ(wide.at(1000, 239), 0u);
    EXPECT_EQ(wide.at(1000, 840), 0u);

    Window half(400, 300);
    showArea(layoutViewport(400, 300, areaWidth, areaHeight), area.data(), half.pixels.data(), half.pitchPixels * 4);
    EXPECT_EQ(half.at(0, 0), areaPixel(0, 0));
    EXPECT_EQ(half.at(1, 1), areaPixel(2, 2));
    EXPECT_EQ(half.at(399, 299), areaPixel(798, 598));

    Window dot(1, 1);
    showArea(layoutViewport(1, 1, areaWidth, areaHeight), area.data(), dot.pixels.data(), dot.pitchPixels * 4);
    EXPECT_EQ(dot.at(0, 0), areaPixel(0, 0));
}

TEST(Viewport, PointerInTheWindowToTheArea)
{
    struct Case {
        int windowWidth, windowHeight, x, y;
        AreaPoint expected;
        bool inArea;
    };
    const Case cases[] = {
        // Scale 1 filling the window: the same point.
        {800, 600, 0, 0, {0, 0}, true},
        {800, 600, 799, 599, {799, 599}, true},
        {800, 600, 800, 600, {800, 600}, false},
        {800, 600, -1, -1, {-1, -1}, false},
        {800, 600, -250, 2000, {-250, 2000}, false},
        // Scale 2: each block of four window pixels is one area pixel; beyond the left
        // and top edges the division rounds down, not towards zero.
        {1600, 1200, 0, 0, {0, 0}, true},
        {1600, 1200, 1, 1, {0, 0}, true},
        {1600, 1200, 601, 401, {300, 200}, true},
        {1600, 1200, 1599, 1199, {799, 599}, true},
        {1600, 1200, 1600, 1200, {800, 600}, false},
        {1600, 1200, -1, -1, {-1, -1}, false},
        {1600, 1200, -2, -3, {-1, -2}, false},
        // Scale 1 centred with black around it.
        {1920, 1080, 560, 240, {0, 0}, true},
        {1920, 1080, 559, 239, {-1, -1}, false},
        {1920, 1080, 1359, 839, {799, 599}, true},
        {1920, 1080, 1360, 840, {800, 600}, false},
        {1920, 1080, 0, 0, {-560, -240}, false},
        // Scale 3 centred.
        {2560, 1920, 80, 60, {0, 0}, true},
        {2560, 1920, 82, 62, {0, 0}, true},
        {2560, 1920, 83, 63, {1, 1}, true},
        {2560, 1920, 79, 59, {-1, -1}, false},
        {2560, 1920, 0, 0, {-27, -20}, false},
        // Shrunk to half: a window pixel covers two area pixels.
        {400, 300, 150, 100, {300, 200}, true},
        {400, 300, 399, 299, {798, 598}, true},
        {400, 300, -1, 300, {-2, 600}, false},
        // Shrunk, 799 x 600: the area is 799 x 599 with a black row below it, and a
        // window pixel a little more than an area pixel.
        {799, 600, 0, 0, {0, 0}, true},
        {799, 600, 798, 598, {798, 598}, true},
        {799, 600, 798, 599, {798, 600}, false},
    };
    for (const Case& c : cases) {
        const Viewport v = layoutViewport(c.windowWidth, c.windowHeight, areaWidth, areaHeight);
        const AreaPoint point = toArea(v, c.x, c.y);
        EXPECT_EQ(point, c.expected) << c.windowWidth << " x " << c.windowHeight << " at (" << c.x << ", " << c.y
                                     << ") gives (" << point.x << ", " << point.y << ")";
        EXPECT_EQ(v.inArea(point), c.inArea)
            << c.windowWidth << " x " << c.windowHeight << " at (" << c.x << ", " << c.y << ")";
    }
}

TEST(Viewport, PointerOverAShownPixelMapsToThatPixel)
{
    // What the player sees under the pointer is what the game takes as under it, in every
    // window the area is shown in.
    const std::vector<std::uint32_t> area = numberedArea();
    for (const auto& [width, height] : {std::pair{799, 600}, std::pair{1000, 700}, std::pair{1600, 1200},
                                        std::pair{2560, 1920}, std::pair{123, 457}}) {
        const Viewport v = layoutViewport(width, height, areaWidth, areaHeight);
        Window window(width, height);
        showArea(v, area.data(), window.pixels.data(), window.pitchPixels * 4);
        for (int y = v.top; y < v.top + v.height; y += 7) {
            for (int x = v.left; x < v.left + v.width; x += 5) {
                const AreaPoint point = toArea(v, x, y);
                ASSERT_EQ(window.at(x, y), areaPixel(point.x, point.y))
                    << width << " x " << height << " at (" << x << ", " << y << ")";
            }
        }
    }
}

}  // namespace
}  // namespace rimeholt
