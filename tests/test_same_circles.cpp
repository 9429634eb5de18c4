// The snowballs' circles drawn alike on every platform. The canvas fills a polygon whose
// vertices come from std::cos and std::sin, and their last bits differ between C
// libraries: glibc's (the desktop) and musl's (the browser build) differ for about one
// vertex angle in seventy. A vertex that moves by a last bit changes a pixel only when an
// edge crosses a scanline within a hair of a pixel's centre, which none of the game's
// circles does; this test pins the pixels of every circle the game draws (radius 2 to
// 100, on whole pixels, whole or cut off by an edge) to what the desktop draws, in every
// build, the browser's included.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "draw/canvas.h"

namespace rimeholt {
namespace {

std::uint64_t hashCanvas(const Canvas& canvas, std::uint64_t hash)
{
    const std::uint32_t* pixels = canvas.pixels();
    for (int i = 0; i < Canvas::width * Canvas::height; ++i) {
        hash = (hash ^ pixels[i]) * 0x100000001B3ull;
    }
    return hash;
}

TEST(SameCircles, EverySnowballSizeDrawsTheDesktopsPixels)
{
    // Centres inside the area, and on and beyond each edge.
    const int centres[][2] = {{400, 300}, {0, 300}, {799, 300}, {400, 0}, {400, 599}, {-30, -20}, {830, 640}};
    Canvas canvas;
    canvas.setClearColour({0, 0, 0});
    canvas.setColour({255, 255, 255});
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (int radius = 2; radius <= 100; ++radius) {
        for (const auto& centre : centres) {
            canvas.clear();
            // As the snowball draws itself: the box in single precision, as its radius is.
            const float r = static_cast<float>(radius);
            canvas.fillEllipse(static_cast<float>(centre[0]) - r, static_cast<float>(centre[1]) - r, 2 * r, 2 * r);
            hash = hashCanvas(canvas, hash);
        }
    }
    // Recorded from the desktop build (GCC, glibc).
    constexpr std::uint64_t desktop = 0x16818AF82C4F97D5ull;
    char seen[17];
    std::snprintf(seen, sizeof seen, "%016llx", static_cast<unsigned long long>(hash));
    EXPECT_EQ(hash, desktop) << "the circles hash to " << seen;
}

}  // namespace
}  // namespace rimeholt
