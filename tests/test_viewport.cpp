// The scale rule: where the drawing area lands in windows of every size, how large a window
// opens in a room of every size, and where the pointer lands in the area.
#include <gtest/gtest.h>

#include <span>
#include <utility>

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

// Worked out by hand from the rule: the largest size of the area's shape that fits,
// centred, unless a whole scale is nine tenths of that size or more; never less than a
// pixel.
constexpr Layout layouts[] = {
    // Whole scales that fill the window, or come close.
    {800, 600, 0, 0, 800, 600},
    {801, 601, 0, 0, 800, 600},
    {1600, 1200, 0, 0, 1600, 1200},
    {1920, 1200, 160, 0, 1600, 1200},
    {2400, 1800, 0, 0, 2400, 1800},
    {2560, 1920, 80, 60, 2400, 1800},
    // Where a whole scale leaves much of the window black, the size that fits.
    {1920, 1080, 240, 0, 1440, 1080},
    {3840, 2160, 480, 0, 2880, 2160},
    {2560, 1440, 320, 0, 1920, 1440},
    {1366, 768, 171, 0, 1024, 768},
    {1024, 768, 0, 0, 1024, 768},
    {1000, 700, 33, 0, 933, 700},
    {1599, 1199, 0, 0, 1598, 1199},
    {3000, 1000, 833, 0, 1333, 1000},
    {1000, 3000, 0, 1125, 1000, 750},
    // Nine tenths exactly: 800 of 888 keeps scale 1, 800 of 889 does not.
    {888, 666, 44, 33, 800, 600},
    {889, 667, 0, 0, 889, 666},
    // Smaller than the area: shrunk to fit.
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

// With whole scales only: the largest that fits, or shrunk where even scale 1 does not.
constexpr Layout wholeScaleLayouts[] = {
    {1920, 1080, 560, 240, 800, 600}, {3840, 2160, 720, 180, 2400, 1800}, {2560, 1440, 480, 120, 1600, 1200},
    {1000, 700, 100, 50, 800, 600},   {1600, 1200, 0, 0, 1600, 1200},     {799, 600, 0, 0, 799, 599},
    {640, 600, 0, 60, 640, 480},
};

void expectLayouts(std::span<const Layout> cases, ScaleRule rule)
{
    for (const Layout& c : cases) {
        const Viewport v = layoutViewport(c.windowWidth, c.windowHeight, areaWidth, areaHeight, rule);
        SCOPED_TRACE(::testing::Message() << c.windowWidth << " x " << c.windowHeight);
        EXPECT_EQ(v.left, c.left);
        EXPECT_EQ(v.top, c.top);
        EXPECT_EQ(v.width, c.width);
        EXPECT_EQ(v.height, c.height);
        EXPECT_FALSE(v.empty());
        EXPECT_EQ(v.wholeScale(), v.width % areaWidth == 0 && v.width >= areaWidth);
    }
}

TEST(Viewport, LayoutInWindowsOfEverySize)
{
    expectLayouts(layouts, {});
}

TEST(Viewport, LayoutWithWholeScalesOnly)
{
    expectLayouts(wholeScaleLayouts, {.wholeScalesOnly = true});
}

TEST(Viewport, AWindowWithoutPixelsShowsNothing)
{
    for (const auto& [width, height] : {std::pair{0, 0}, std::pair{0, 600}, std::pair{800, 0}, std::pair{-5, 10}}) {
        const Viewport v = layoutViewport(width, height, areaWidth, areaHeight);
        EXPECT_TRUE(v.empty()) << width << " x " << height;
        EXPECT_FALSE(v.wholeScale()) << width << " x " << height;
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

TEST(Viewport, TheWindowToOpenForAScaleInARoom)
{
    struct Case {
        int scale, roomWidth, roomHeight;
        bool wholeScalesOnly;
        WindowSize window;
    };
    const Case cases[] = {
        // The scale asked for, where it fits.
        {1, 1920, 1050, false, {800, 600}},
        {2, 1920, 1200, false, {1600, 1200}},
        {3, 2560, 1900, false, {2400, 1800}},
        // A 1920 x 1080 screen less a panel and a title bar: scale 2 does not fit, and the
        // window takes the size the rule shows the area at in all of the room.
        {2, 1920, 1029, false, {1372, 1029}},
        {3, 2560, 1440, false, {1920, 1440}},
        {4, 3000, 1000, false, {1333, 1000}},
        {1000, 2560, 1400, false, {1866, 1400}},
        // Where the room's whole scale comes close to what fits, that whole scale.
        {3, 1700, 1250, false, {1600, 1200}},
        // A 1024 x 600 netbook less its panel and the frame: the field shrunk to fit.
        {1, 1024, 555, false, {740, 555}},
        {2, 1024, 555, true, {740, 555}},
        // Whole scales only: the largest that fits.
        {5, 1920, 1029, true, {800, 600}},
        {3, 2560, 1440, true, {1600, 1200}},
        // A room of nothing still gets a window of a pixel.
        {1, 0, 0, false, {1, 1}},
        {1, -20, 500, false, {1, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(windowSizeFor(c.scale, c.roomWidth, c.roomHeight, areaWidth, areaHeight, {c.wholeScalesOnly}),
                  c.window)
            << "scale " << c.scale << " in " << c.roomWidth << " x " << c.roomHeight
            << (c.wholeScalesOnly ? ", whole scales only" : "");
    }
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
        // Scale 3 centred.
        {2560, 1920, 80, 60, {0, 0}, true},
        {2560, 1920, 82, 62, {0, 0}, true},
        {2560, 1920, 83, 63, {1, 1}, true},
        {2560, 1920, 79, 59, {-1, -1}, false},
        {2560, 1920, 0, 0, {-27, -20}, false},
        // 1.8 times from (240, 0): window pixel 241 spans area [0.56, 1.11), mostly pixel
        // 0; 242 spans [1.11, 1.67), all pixel 1.
        {1920, 1080, 240, 0, {0, 0}, true},
        {1920, 1080, 241, 1, {0, 0}, true},
        {1920, 1080, 242, 2, {1, 1}, true},
        {1920, 1080, 960, 540, {400, 300}, true},
        {1920, 1080, 1679, 1079, {799, 599}, true},
        {1920, 1080, 1680, 1080, {800, 600}, false},
        {1920, 1080, 239, 0, {-1, 0}, false},
        {1920, 1080, 0, 0, {-134, 0}, false},
        // Shrunk to half: a window pixel's centre lies on the line between two area pixels,
        // and the left one is taken.
        {400, 300, 150, 100, {300, 200}, true},
        {400, 300, 399, 299, {798, 598}, true},
        {400, 300, -1, 300, {-2, 600}, false},
        // Shrunk, 799 x 600: the area is 799 x 599 with a black row below it; the last
        // window column spans area [799.0, 800.0).
        {799, 600, 0, 0, {0, 0}, true},
        {799, 600, 798, 598, {799, 599}, true},
        {799, 600, 798, 599, {799, 600}, false},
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

TEST(Viewport, AnAreaPixelsCentreInTheWindowMapsBackToIt)
{
    // Worked out by hand at 1.8 times from (240, 0): area pixel 0's centre is 0.9 window
    // pixels in, pixel 1's 2.7, pixel 799's 1439.1.
    const Viewport wide = layoutViewport(1920, 1080, areaWidth, areaHeight);
    EXPECT_EQ(toWindow(wide, {0, 0}), (WindowPoint{240, 0}));
    EXPECT_EQ(toWindow(wide, {1, 1}), (WindowPoint{242, 2}));
    EXPECT_EQ(toWindow(wide, {799, 599}), (WindowPoint{1679, 1079}));
    // Beyond the area's edges too, there and back, wherever the area is shown at its size
    // or larger.
    for (const auto& [width, height] : {std::pair{800, 600}, std::pair{1920, 1080}, std::pair{1600, 1200},
                                        std::pair{1000, 700}, std::pair{801, 601}, std::pair{3840, 2160}}) {
        const Viewport v = layoutViewport(width, height, areaWidth, areaHeight);
        for (int y = -20; y < areaHeight + 20; y += 7) {
            for (int x = -20; x < areaWidth + 20; x += 3) {
                const WindowPoint shown = toWindow(v, {x, y});
                ASSERT_EQ(toArea(v, shown.x, shown.y), (AreaPoint{x, y}))
                    << width << " x " << height << ": area (" << x << ", " << y << ") shown at (" << shown.x << ", "
                    << shown.y << ")";
            }
        }
    }
}

TEST(Viewport, AnEmptyViewportMapsNothing)
{
    const Viewport v = layoutViewport(0, 0, areaWidth, areaHeight);
    EXPECT_EQ(toArea(v, 17, -3), (AreaPoint{17, -3}));
    EXPECT_EQ(toWindow(v, {17, -3}), (WindowPoint{17, -3}));
}

}  // namespace
}  // namespace rimeholt
