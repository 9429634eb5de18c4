// Text as the built-in font must show it, worked out from the glyphs alone: what the title,
// score and game-over tests compare the canvas with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "draw/canvas.h"

namespace rimeholt::testing {

// A whole expected screen: one colour, then text drawn on it.
class ExpectedScreen {
public:
    explicit ExpectedScreen(std::uint32_t background);

    // `text` with the top-left corner of its first cell at (left, top), each glyph pixel a
    // scale x scale block.
    void text(std::string_view text, int left, int top, int scale, std::uint32_t colour);

    std::uint32_t pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * Canvas::width + x]; }
    // How many pixels are this colour.
    std::size_t count(std::uint32_t colour) const;

    // The pixels where the canvas differs, as "(x, y) is 0x..., not 0x..." for the first
    // few of them; empty when the canvas shows exactly this screen.
    std::vector<std::string> differences(const Canvas& canvas, std::size_t atMost = 5) const;

private:
    std::vector<std::uint32_t> pixels_;
};

// Whether the cells of `text` at (left, top), scale 1, show its ink in `colour` and
// nothing of that colour elsewhere in the cells.
bool showsText(const Canvas& canvas, std::string_view text, int left, int top, std::uint32_t colour);

}  // namespace rimeholt::testing
