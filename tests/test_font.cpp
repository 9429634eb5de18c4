/*
 * Checks the shapes that glyph() returns by measuring their ink, not by comparing them with stored
 * pictures. Small helpers reduce a shape to one pixel, its top or bottom inked row, or the mean
 * column of its ink, and the tests apply these over ranges of character codes. The tests after the
 * first dereference glyph()'s result unchecked, so they rely on codes 32 to 127 having a glyph,
 * which the first test establishes.
 */
#include "draw/font.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

namespace {

using rimeholt::font::Glyph;
using rimeholt::font::glyph;

constexpr int firstInkRow = 1;
constexpr int lastInkRow = 12;

// Column 0 is the highest of a row's eight bits: 0x80 is ink in column 0, 0x01 ink in column 7.
bool inked(const Glyph& shape, int row, int column)
{
    return (shape[row] >> (7 - column)) & 1;
}

int topInkRow(const Glyph& shape)
{
    for (int row = 0; row < rimeholt::font::cellHeight; ++row) {
        if (shape[row] != 0) {
            return row;
        }
    }
    // A blank shape has no such row; -1 cannot equal an expected one.
    return -1;
}

int bottomInkRow(const Glyph& shape)
{
    for (int row = rimeholt::font::cellHeight - 1; row >= 0; --row) {
        if (shape[row] != 0) {
            return row;
        }
    }
    return -1;
}

double meanInkColumn(const Glyph& shape)
{
    int sum = 0;
    int count = 0;
    for (int row = 0; row < rimeholt::font::cellHeight; ++row)
        for (int column = 0; column < rimeholt::font::cellWidth; ++column) {
            if (inked(shape, row, column)) {
                sum += column;
                ++count;
            }
        }
    // Guards the division for a blank shape. Ink in columns 2, 2 and 5 gives 9 / 3 = 3.0.
    return count == 0 ? -1.0 : static_cast<double>(sum) / count;
}

TEST(Font, CoversExactlyTheCharacters32To127)
{
    // The counter is an int because an unsigned char could not exceed 255 and the loop would not
    // end.
    for (int character = 0; character <= 255; ++character) {
        const bool covered = character >= 32 && character <= 127;
        EXPECT_EQ(glyph(static_cast<unsigned char>(character)) != nullptr, covered) << "character " << character;
    }
}

TEST(Font, InkStaysInRows1To12AndColumns1To7)
{
    for (int character = 32; character <= 127; ++character) {
        const Glyph& shape = *glyph(static_cast<unsigned char>(character));
        for (int row = 0; row < rimeholt::font::cellHeight; ++row) {
            if (row < firstInkRow || row > lastInkRow) {
                EXPECT_EQ(shape[row], 0) << "character " << character << " row " << row;
            } else {
                // Inside the ink rows only column 0 needs a look; the other seven bits are the
                // allowed columns.
                EXPECT_FALSE(inked(shape, row, 0)) << "character " << character << " row " << row;
            }
        }
    }
}

TEST(Font, SpaceIsBlankAndEveryOtherPrintableCharacterHasInk)
{
    EXPECT_EQ(*glyph(' '), Glyph{});
    // Stops at 126 because 127 is not printable, though it still needs a glyph of its own.
    for (int character = 33; character <= 126; ++character) {
        EXPECT_NE(*glyph(static_cast<unsigned char>(character)), Glyph{}) << "character '" << char(character) << "'";
    }
}

TEST(Font, DistinctCharactersHaveDistinctGlyphs)
{
    for (int first = 32; first <= 127; ++first) {
        // Starting after `first` compares each pair once and no glyph with itself.
        for (int second = first + 1; second <= 127; ++second) {
            EXPECT_NE(*glyph(static_cast<unsigned char>(first)), *glyph(static_cast<unsigned char>(second)))
                << "characters " << first << " and " << second;
        }
    }
}

// Letters and digits share one baseline and one cap height, so a line of text does not
// wobble; this also catches art that is shifted or upside down.
TEST(Font, LettersAndDigitsSitOnACommonBaseline)
{
    struct Group {
        std::string_view characters;
        int top;
        int bottom;
    };
    // Rows are inclusive, so capitals are nine rows tall and descenders go two rows below the
    // baseline at row 10. The letters i, j and t are in no group.
    const Group groups[] = {
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 2, 10},
        {"0123456789", 2, 10},
        {"bdfhkl", 2, 10},
        {"acemnorsuvwxz", 5, 10},
        {"gpqy", 5, 12},
    };
    for (const Group& group : groups) {
        for (char character : group.characters) {
            const Glyph& shape = *glyph(static_cast<unsigned char>(character));
            EXPECT_EQ(topInkRow(shape), group.top) << "character '" << character << "'";
            EXPECT_EQ(bottomInkRow(shape), group.bottom) << "character '" << character << "'";
        }
    }
}

// Catches glyphs drawn mirrored left to right: a bit order mistake can keep the ink inside
// the allowed columns, so only the shapes themselves tell. Each pair's stems face apart.
TEST(Font, GlyphsFaceTheRightWay)
{
    // Mirroring turns column c into 7 - c, which reverses the order of each pair's means.
    const std::pair<char, char> leftThenRight[] = {{'L', 'J'}, {'b', 'd'}, {'p', 'q'}, {'F', '7'}};
    for (const auto& [left, right] : leftThenRight) {
        EXPECT_LT(meanInkColumn(*glyph(static_cast<unsigned char>(left))),
                  meanInkColumn(*glyph(static_cast<unsigned char>(right))))
            << "'" << left << "' should lean left of '" << right << "'";
    }
}

}  // namespace
