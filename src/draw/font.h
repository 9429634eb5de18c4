// The built-in font: fixed-width 8 x 16 cells for the characters 32 to 127.
#pragma once

#include <array>
#include <cstdint>

namespace rimeholt::font {

inline constexpr int cellWidth = 8;
inline constexpr int cellHeight = 16;
inline constexpr int advance = 8;
inline constexpr int firstCharacter = 32;
inline constexpr int lastCharacter = 127;

// Sixteen rows, top to bottom; in each row bit 7 is column 0 and bit 0 is column 7.
// Ink lies only in rows 1 to 12 and columns 1 to 7, so lines 14 pixels apart never touch.
using Glyph = std::array<std::uint8_t, cellHeight>;

// The glyph of a character, or nullptr for a character the font does not cover
// (such characters are skipped without advancing).
const Glyph* glyph(unsigned char character);

}  // namespace rimeholt::font
