// The arrow the desktop draws where the keys or a pad steered the pointer: its tip on the
// pointer's pixel, as large as the area's pixels, cut off at the area's edges.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/overlay.h"
#include "platform/sdl/steered_pointer.h"
#include "platform/viewport.h"

namespace rimeholt {
namespace {

constexpr std::uint32_t untouched = 0x123456;
constexpr std::uint32_t black = 0x000000;
constexpr std::uint32_t white = 0xFFFFFF;

struct Window {
    int width;
    int height;
    std::vector<std::uint32_t> pixels;
    Window(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, untouched) {}
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    Viewport viewport() const { return layoutViewport(width, height, 800, 600); }
    // The arrow as the presenters draw it: an overlay over the window's pixels.
    void draw(int x, int y)
    {
        SteeredPointer arrow;
        blendOverlay(arrow.at(viewport(), x, y), pixels.data(), width * 4, width, height);
    }
};

TEST(SteeredPointer, TheArrowsTipIsOnThePointerAndItsPixelsAsLargeAsTheAreas)
{
    struct Case {
        const char* rule;
        int windowWidth;
        int windowHeight;
        int x;
        int y;
        int tipX;  // where the tip lands in the window
        int tipY;
        int size;  // window pixels per arrow pixel
    };
    const std::vector<Case> cases{
        {"scale 1", 800, 600, 100, 200, 100, 200, 1},
        {"scale 2", 1600, 1200, 100, 200, 200, 400, 2},
        {"scale 1 centred in a larger window", 880, 650, 0, 0, 40, 25, 1},
        {"a window too small for scale 1: the arrow keeps its size", 400, 300, 100, 200, 50, 100, 1},
    };
    for (const Case& c : cases) {
        Window window(c.windowWidth, c.windowHeight);
        window.draw(c.x, c.y);
        int row = 0;
        for (const std::string cells : steeredPointerRows) {
            for (int column = 0; column < static_cast<int>(cells.size()); ++column) {
                const std::uint32_t expected = cells[column] == 'X' ? black : cells[column] == '.' ? white : untouched;
                for (int d = 0; d < c.size; ++d) {
                    EXPECT_EQ(window.at(c.tipX + column * c.size + d, c.tipY + row * c.size + d), expected)
                        << c.rule << ": row " << row << ", column " << column;
                }
            }
            ++row;
        }
        EXPECT_EQ(window.at(c.tipX - 1, c.tipY), untouched) << c.rule << ": nothing left of the tip";
        EXPECT_EQ(window.at(c.tipX, c.tipY - 1), untouched) << c.rule << ": nothing above it";
    }
}

TEST(SteeredPointer, TheArrowIsCutOffAtTheAreasEdges)
{
    // At the area's last pixel, in a window wider and taller than the area (scale 1 from
    // (40, 25)): the black around the area, which is not drawn at every frame, is never
    // drawn on.
    Window window(880, 650);
    window.draw(799, 599);
    EXPECT_EQ(window.at(40 + 799, 25 + 599), black) << "the tip, on the area's last pixel";
    int drawn = 0;
    for (int y = 0; y < window.height; ++y) {
        for (int x = 0; x < window.width; ++x) {
            if (window.at(x, y) != untouched) {
                ++drawn;
                EXPECT_TRUE(x >= 40 && x < 840 && y >= 25 && y < 625) << x << ", " << y;
            }
        }
    }
    EXPECT_EQ(drawn, 1);
}

}  // namespace
}  // namespace rimeholt
