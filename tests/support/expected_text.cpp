/*
 * Rasterises strings straight from the font's glyph bits and compares canvases with the result.
 * One cell walker serves both uses: text() paints its inked pixels into a stored screen, which
 * differences() then compares pixel by pixel, while showsText() tests the canvas directly without
 * building a screen.
 */
#include "support/expected_text.h"

#include <algorithm>
#include <sstream>
#include <string>

#include "draw/font.h"

namespace rimeholt::testing {

namespace {

// Calls ink(x, y, inked) for every pixel of every cell of `text`.
template <typename Ink>
void forEachCellPixel(std::string_view text, int left, int top, int scale, Ink ink)
{
    int cellLeft = left;
    for (const char character : text) {
        const font::Glyph* glyph = font::glyph(static_cast<unsigned char>(character));
        // A character without a glyph is skipped before the advance, so it takes up no width.
        if (glyph == nullptr) {
            continue;
        }
        for (int row = 0; row < font::cellHeight * scale; ++row) {
            for (int column = 0; column < font::cellWidth * scale; ++column) {
                // The top bit is the leftmost pixel. At scale 3, columns 0 to 2 test 0x80 and
                // columns 3 to 5 test 0x40.
                const bool inked = ((*glyph)[row / scale] & (0x80 >> (column / scale))) != 0;
                ink(cellLeft + column, top + row, inked);
            }
        }
        cellLeft += font::advance * scale;
    }
}

bool onCanvas(int x, int y)
{
    return x >= 0 && y >= 0 && x < Canvas::width && y < Canvas::height;
}

}  // namespace

ExpectedScreen::ExpectedScreen(std::uint32_t background)
    : pixels_(static_cast<std::size_t>(Canvas::width) * Canvas::height, background)
{
}

void ExpectedScreen::text(std::string_view text, int left, int top, int scale, std::uint32_t colour)
{
    forEachCellPixel(text, left, top, scale, [&](int x, int y, bool inked) {
        // Ink beyond the edges is dropped, so text may hang off the screen here, whereas
        // showsText() fails on such cells.
        if (inked && onCanvas(x, y)) {
            pixels_[static_cast<std::size_t>(y) * Canvas::width + x] = colour;
        }
    });
}

std::size_t ExpectedScreen::count(std::uint32_t colour) const
{
    return static_cast<std::size_t>(std::count(pixels_.begin(), pixels_.end(), colour));
}

std::vector<std::string> ExpectedScreen::differences(const Canvas& canvas, std::size_t atMost) const
{
    std::vector<std::string> found;
    std::size_t total = 0;
    for (int y = 0; y < Canvas::height; ++y) {
        for (int x = 0; x < Canvas::width; ++x) {
            if (canvas.pixel(x, y) == pixel(x, y)) {
                continue;
            }
            // Counting continues past the limit for the closing line: 8 differences with atMost 5
            // give five entries and "and 3 more".
            if (++total <= atMost) {
                std::ostringstream line;
                line << "(" << x << ", " << y << ") is 0x" << std::hex << canvas.pixel(x, y) << ", not 0x"
                     << pixel(x, y);
                found.push_back(line.str());
            }
        }
    }
    if (total > atMost) {
        found.push_back("and " + std::to_string(total - atMost) + " more");
    }
    return found;
}

bool showsText(const Canvas& canvas, std::string_view text, int left, int top, std::uint32_t colour)
{
    bool shows = true;
    forEachCellPixel(text, left, top, 1, [&](int x, int y, bool inked) {
        // The order matters: onCanvas() short-circuits the canvas read for outside pixels.
        shows = shows && onCanvas(x, y) && inked == (canvas.pixel(x, y) == colour);
    });
    return shows;
}

}  // namespace rimeholt::testing
