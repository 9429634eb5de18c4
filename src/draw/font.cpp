// The built-in font, drawn as ASCII art and turned into bit rows at compile time.
//
// The glyphs are laid out in bands of eight characters side by side, twelve rows each.
// A band row holds the glyphs' art separated by single spaces; every piece of art is
// seven characters wide, 'X' for ink and '.' for paper. The art covers rows 1 to 12 and
// columns 1 to 7 of the cell: row 0, rows 13 to 15 and column 0 are always blank, which
// keeps neighbouring characters and lines of text apart.
//
// Metrics: capitals, digits and ascenders stand in rows 2 to 10 (nine rows) on the
// baseline at row 10; lower-case letters are six rows high (rows 5 to 10); descenders
// reach row 12; brackets span rows 1 to 11. Strokes are one pixel wide and most letters
// are six pixels wide, leaving two blank columns between neighbours.
#include "draw/font.h"

#include <string_view>

namespace rimeholt::font {
namespace {

// The loop over these rows writes to cell row + 1, so artRows + 1 must not exceed the cell height
// of 16. With twelve rows, cell rows 13 to 15 are left over as blank space.
constexpr int artRows = 12;    // cell rows 1 to 12
// Seven columns fill bits 6 to 0 of a row byte. An eighth would need a bit below bit 0, as the
// mask 0x40 shifted right by seven is 0 and its ink would be lost.
constexpr int artColumns = 7;  // cell columns 1 to 7
constexpr int glyphsPerBand = 8;
// Both ends count, so 127 - 32 + 1 gives 96 glyphs, which is exactly twelve bands of eight.
// Widening the range in the header therefore means adding art here as well, or the final count
// check in buildGlyphs fails.
constexpr int glyphCount = lastCharacter - firstCharacter + 1;

// One strip of the art: the characters it shows, in code order, and the twelve text rows that run
// through all eight of them. A glyph's picture is thus a column cut out of the strip, and its
// place in characters tells where to cut.
struct Band {
    std::string_view characters;
    // A band given fewer than twelve rows still forms a valid initialiser, with empty views for
    // the rest. The length check in buildGlyphs is what catches that, since an empty row has size
    // 0 and not 63.
    std::array<std::string_view, artRows> rows;
};

// clang-format off
constexpr Band bands[] = {
    {" !\"#$%&'",
     {"....... ....... ....... ....... ....... ....... ....... .......",
      "....... ..X.... .X..X.. ....... ..X.... .X..... .XX.... ..X....",
      "....... ..X.... .X..X.. .X..X.. .XXXX.. X.X..X. X..X... ..X....",
      "....... ..X.... .X..X.. .X..X.. X.X.... .X..X.. X..X... ..X....",
      "....... ..X.... ....... XXXXXX. X.X.... ....X.. .XX.... .......",
      "....... ..X.... ....... .X..X.. .XXX... ...X... .XX.... .......",
      "....... ..X.... ....... XXXXXX. ..X.X.. ..X.... X..X.X. .......",
      "....... ..X.... ....... .X..X.. ..X.X.. .X..X.. X...X.. .......",
      "....... ....... ....... .X..X.. XXXX... X..X.X. X...X.. .......",
      "....... ..X.... ....... ....... ..X.... ....X.. .XXX.X. .......",
      "....... ....... ....... ....... ....... ....... ....... .......",
      "....... ....... ....... ....... ....... ....... ....... ......."}},
    {"()*+,-./",
     {"....X.. .X..... ....... ....... ....... ....... ....... .......",
      "...X... ..X.... ....... ....... ....... ....... ....... .....X.",
      "..X.... ...X... ....... ....... ....... ....... ....... ....X..",
      "..X.... ...X... ....... ....... ....... ....... ....... ....X..",
      "..X.... ...X... ..X.... ..X.... ....... ....... ....... ...X...",
      "..X.... ...X... X.X.X.. ..X.... ....... ....... ....... ...X...",
      "..X.... ...X... .XXX... XXXXX.. ....... .XXXX.. ....... ..X....",
      "..X.... ...X... X.X.X.. ..X.... ....... ....... ....... ..X....",
      "..X.... ...X... ..X.... ..X.... ....... ....... ....... .X.....",
      "...X... ..X.... ....... ....... ..X.... ....... ..X.... .X.....",
      "....X.. .X..... ....... ....... ..X.... ....... ....... X......",
      "....... ....... ....... ....... .X..... ....... ....... ......."}},
    {"01234567",
     {"....... ....... ....... ....... ....... ....... ....... .......",
      ".XXXX.. ..X.... .XXXX.. .XXXX.. ....X.. XXXXXX. ..XXX.. XXXXXX.",
      "X....X. .XX.... X....X. X....X. ...XX.. X...... .X..... .....X.",
      "X....X. X.X.... .....X. .....X. ..X.X.. X...... X...... ....X..",
      "X...XX. ..X.... .....X. .....X. .X..X.. XXXXX.. X...... ....X..",
      "X..X.X. ..X.... ....X.. ..XXX.. X...X.. .....X. XXXXX.. ...X...",
      "X.X..X. ..X.... ...X... .....X. XXXXXX. .....X. X....X. ...X...",
      "XX...X. ..X.... ..X.... .....X. ....X.. .....X. X....X. ..X....",
      "X....X. ..X.... .X..... X....X. ....X.. X....X. X....X. ..X....",
      ".XXXX.. XXXXX.. XXXXXX. .XXXX.. ....X.. .XXXX.. .XXXX.. ..X....",
      "....... ....... ....... ....... ....... ....... ....... .......",
      "....... ....... ....... ....... ....... ....... ....... ......."}},
    {"89:;<=>?",
     {"....... ....... ....... ....... ....... ....... ....... .......",
      ".XXXX.. .XXXX.. ....... ....... ....... ....... ....... .XXXX..",
      "X....X. X....X. ....... ....... ....... ....... ....... X....X.",
      "X....X. X....X. ....... ....... ....X.. ....... X...... .....X.",
      "X....X. X....X. ....... ....... ...X... ....... .X..... ....X..",
      ".XXXX.. .XXXXX. ..X.... ..X.... ..X.... XXXXX.. ..X.... ...X...",
      "X....X. .....X. ....... ....... .X..... ....... ...X... ..X....",
      "X....X. .....X. ....... ....... ..X.... XXXXX.. ..X.... ..X....",
      "X....X. ....X.. ....... ....... ...X... ....... .X..... .......",
      ".XXXX.. .XXX... ..X.... ..X.... ....X.. ....... X...... ..X....",
      "....... ....... ....... ..X.... ....... ....... ....... .......",
      "....... ....... ....... .X..... ....... ....... ....... ......."}},
    {"@ABCDEFG",
     {"....... ....... ....... ....... ....... ....... ....... .......",
      ".XXXX.. ..XX... XXXXX.. .XXXX.. XXXX... XXXXXX. XXXXXX. .XXXX..",
      "X....X. .X..X.. X....X. X....X. X...X.. X...... X...... X....X.",
      "X.XXXX. X....X. X....X. X...... X....X. X...... X...... X......",
      "X.X..X. X....X. X....X. X...... X....X. X...... X...... X......",
      "X.X..X. X....X. XXXXX.. X...... X....X. XXXXX.. XXXXX.. X..XXX.",
      "X.X..X. XXXXXX. X....X. X...... X....X. X...... X...... X....X.",
      "X..XXX. X....X. X....X. X...... X....X. X...... X...... X....X.",
      "X...... X....X. X....X. X....X. X...X.. X...... X...... X....X.",
      ".XXXX.. X....X. XXXXX.. .XXXX.. XXXX... XXXXXX. X...... .XXXX..",
      "....... ....... ....... ....... ....... ....... ....... .......",
      "....... ....... ....... ....... ....... ....... ....... ......."}},
    {"HIJKLMNO",
     {"....... ....... ....... ....... ....... ....... ....... .......",
      "X....X. .XXX... ...XXX. X....X. X...... X....X. X....X. .XXXX..",
      "X....X. ..X.... .....X. X...X.. X...... XX..XX. X....X. X....X.",
      "X....X. ..X.... .....X. X..X... X...... X.XX.X. XX...X. X....X.",
      "X....X. ..X.... .....X. X.X.... X...... X....X. X.X..X. X....X.",
      "XXXXXX. ..X.... .....X. XX..... X...... X....X. X..X.X. X....X.",
      "X....X. ..X.... .....X. X.X.... X...... X....X. X...XX. X....X.",
      "X....X. ..X.... X....X. X..X... X...... X....X. X....X. X....X.",
      "X....X. ..X.... X....X. X...X.. X...... X....X. X....X. X....X.",
      "X....X. .XXX... .XXXX.. X....X. XXXXXX. X....X. X....X. .XXXX..",
      "....... ....... ....... ....... ....... ....... ....... .......",
      "....... ....... ....... ....... ....... ....... ....... ......."}},
    {"PQRSTUVW",
     {"....... ....... ....... ....... ....... ....... ....... .......",
      "XXXXX.. .XXXX.. XXXXX.. .XXXX.. XXXXX.. X....X. X....X. X....X.",
      "X....X. X....X. X....X. X....X. ..X.... X....X. X....X. X....X.",
      "X....X. X....X. X....X. X...... ..X.... X....X. X....X. X....X.",
      "X....X. X....X. X....X. X...... ..X.... X....X. X....X. X....X.",
      "XXXXX.. X....X. XXXXX.. .XXXX.. ..X.... X....X. .X..X.. X....X.",
      "X...... X....X. X..X... .....X. ..X.... X....X. .X..X.. X....X.",
      "X...... X..X.X. X...X.. .....X. ..X.... X....X. .X..X.. X.XX.X.",
      "X...... X...X.. X....X. X....X. ..X.... X....X. ..XX... XX..XX.",
      "X...... .XXX.X. X....X. .XXXX.. ..X.... .XXXX.. ..XX... X....X.",
      "....... ....... ....... ....... ....... ....... ....... .......",
      "....... ....... ....... ....... ....... ....... ....... ......."}},
    {"XYZ[\\]^_",
     {"....... ....... ....... ..XXX.. ....... .XXX... ....... .......",
      "X....X. X...X.. XXXXXX. ..X.... X...... ...X... ..X.... .......",
      "X....X. X...X.. .....X. ..X.... .X..... ...X... .X.X... .......",
      ".X..X.. X...X.. ....X.. ..X.... .X..... ...X... X...X.. .......",
      ".X..X.. .X.X... ...X... ..X.... ..X.... ...X... ....... .......",
      "..XX... ..X.... ..X.... ..X.... ..X.... ...X... ....... .......",
      ".X..X.. ..X.... .X..... ..X.... ...X... ...X... ....... .......",
      ".X..X.. ..X.... X...... ..X.... ...X... ...X... ....... .......",
      "X....X. ..X.... X...... ..X.... ....X.. ...X... ....... .......",
      "X....X. ..X.... XXXXXX. ..X.... ....X.. ...X... ....... .......",
      "....... ....... ....... ..XXX.. .....X. .XXX... ....... .......",
      "....... ....... ....... ....... ....... ....... ....... XXXXXXX"}},
    {"`abcdefg",
     {"....... ....... ....... ....... ....... ....... ....... .......",
      ".X..... ....... X...... ....... .....X. ....... ...XXX. .......",
      "..X.... ....... X...... ....... .....X. ....... ..X.... .......",
      "....... ....... X...... ....... .....X. ....... ..X.... .......",
      "....... .XXXX.. XXXXX.. .XXXX.. .XXXXX. .XXXX.. XXXXX.. .XXXXX.",
      "....... .....X. X....X. X....X. X....X. X....X. ..X.... X....X.",
      "....... .XXXXX. X....X. X...... X....X. XXXXXX. ..X.... X....X.",
      "....... X....X. X....X. X...... X....X. X...... ..X.... X....X.",
      "....... X....X. X....X. X....X. X....X. X...... ..X.... X....X.",
      "....... .XXXXX. XXXXX.. .XXXX.. .XXXXX. .XXXX.. ..X.... .XXXXX.",
      "....... ....... ....... ....... ....... ....... ....... .....X.",
      "....... ....... ....... ....... ....... ....... ....... .XXXX.."}},
    {"hijklmno",
     {"....... ....... ....... ....... ....... ....... ....... .......",
      "X...... ....... ....... X...... .XX.... ....... ....... .......",
      "X...... ..X.... ....X.. X...... ..X.... ....... ....... .......",
      "X...... ....... ....... X...... ..X.... ....... ....... .......",
      "XXXXX.. .XX.... ...XX.. X...X.. ..X.... XXX.XX. XXXXX.. .XXXX..",
      "X....X. ..X.... ....X.. X..X... ..X.... X..X..X X....X. X....X.",
      "X....X. ..X.... ....X.. XXX.... ..X.... X..X..X X....X. X....X.",
      "X....X. ..X.... ....X.. X..X... ..X.... X..X..X X....X. X....X.",
      "X....X. ..X.... ....X.. X...X.. ..X.... X..X..X X....X. X....X.",
      "X....X. .XXX... ....X.. X....X. .XXX... X..X..X X....X. .XXXX..",
      "....... ....... ....X.. ....... ....... ....... ....... .......",
      "....... ....... .XXX... ....... ....... ....... ....... ......."}},
    {"pqrstuvw",
     {"....... ....... ....... ....... ....... ....... ....... .......",
      "....... ....... ....... ....... ....... ....... ....... .......",
      "....... ....... ....... ....... ..X.... ....... ....... .......",
      "....... ....... ....... ....... ..X.... ....... ....... .......",
      "XXXXX.. .XXXXX. X.XXX.. .XXXXX. XXXXX.. X....X. X....X. X....X.",
      "X....X. X....X. XX...X. X...... ..X.... X....X. X....X. X....X.",
      "X....X. X....X. X...... .XXXX.. ..X.... X....X. X....X. X....X.",
      "X....X. X....X. X...... .....X. ..X.... X....X. .X..X.. X.XX.X.",
      "X....X. X....X. X...... .....X. ..X.... X....X. .X..X.. X.XX.X.",
      "XXXXX.. .XXXXX. X...... XXXXX.. ...XX.. .XXXXX. ..XX... .X..X..",
      "X...... .....X. ....... ....... ....... ....... ....... .......",
      "X...... .....X. ....... ....... ....... ....... ....... ......."}},
    {"xyz{|}~\x7f",
     {"....... ....... ....... ...XX.. ..X.... XX..... ....... .......",
      "....... ....... ....... ..X.... ..X.... ..X.... ....... X.X.X.X",
      "....... ....... ....... ..X.... ..X.... ..X.... ....... .X.X.X.",
      "....... ....... ....... ..X.... ..X.... ..X.... ....... X.X.X.X",
      "X....X. X....X. XXXXXX. ..X.... ..X.... ..X.... ....... .X.X.X.",
      ".X..X.. X....X. ....X.. .X..... ..X.... ...X... .XX..X. X.X.X.X",
      "..XX... X....X. ...X... ..X.... ..X.... ..X.... X..XX.. .X.X.X.",
      "..XX... X....X. ..X.... ..X.... ..X.... ..X.... ....... X.X.X.X",
      ".X..X.. X....X. .X..... ..X.... ..X.... ..X.... ....... .X.X.X.",
      "X....X. .XXXXX. XXXXXX. ..X.... ..X.... ..X.... ....... X.X.X.X",
      "....... .....X. ....... ...XX.. ..X.... XX..... ....... .......",
      "....... .XXXX.. ....... ....... ....... ....... ....... ......."}},
};
// clang-format on

// A mistake in the art above (a row of the wrong length, a stray character, a band out of
// order) throws here, which stops the compilation.
constexpr std::array<Glyph, glyphCount> buildGlyphs()
{
    // The braces zero every byte. Cell rows 0 and 13 to 15 are not written afterwards, so their
    // blankness comes from here alone.
    std::array<Glyph, glyphCount> glyphs{};
    // The code expected next, carried across the bands and not restarted for each one. It ties the
    // order of the bands to the order of the table: the second glyph of the fifth band is reached
    // with next at 32 + 4 * 8 + 1 = 65, which is 'A'.
    int next = firstCharacter;
    for (const Band& band : bands) {
        if (band.characters.size() != glyphsPerBand) {
            throw "a band needs eight characters";
        }
        // All rows are measured before any is cut, so the substr calls below start inside their
        // row: the last glyph starts at 7 * 8 = 56 in a row of 63 characters.
        for (std::string_view row : band.rows) {
            // Eight pieces of seven characters with seven spaces between them make 8 * 8 - 1 = 63;
            // the last piece has no space after it.
            if (row.size() != glyphsPerBand * (artColumns + 1) - 1) {
                throw "band row of the wrong length";
            }
        }
        // Both counters must step together: index picks the piece of art within the band, next
        // picks the character and its slot in the table.
        for (int index = 0; index < glyphsPerBand; ++index, ++next) {
            // The cast matters where plain char is signed: a byte of 128 or more would otherwise
            // compare as a negative number and could not match next.
            if (static_cast<unsigned char>(band.characters[index]) != next) {
                throw "bands out of order";
            }
            // A reference, so the rows set below go straight into the table. The slot is the code
            // minus 32: the space is slot 0, 'A' is slot 33 and code 127 is slot 95.
            Glyph& shape = glyphs[next - firstCharacter];
            for (int row = 0; row < artRows; ++row) {
                // Takes the seven art characters and the separator after them. For index 2 that is
                // characters 16 to 23 of the row. For the last glyph substr stops at the end of
                // the row and returns only seven characters.
                std::string_view art =
                    band.rows[row].substr(static_cast<std::size_t>(index) * (artColumns + 1), artColumns + 1);
                // The index test has to come first. The last glyph's view has no character at
                // position 7, so reading art[artColumns] there would run past its end. For the
                // other seven glyphs this check catches art that has slipped sideways in a row
                // whose total length is still right.
                if (index + 1 < glyphsPerBand && art[artColumns] != ' ') {
                    throw "glyphs not separated by a space";
                }
                // Starts empty for each row and gains one bit per ink pixel. Bit 7 is not touched
                // by the mask below, which is what keeps cell column 0 blank.
                std::uint8_t bits = 0;
                for (int column = 0; column < artColumns; ++column) {
                    if (art[column] == 'X') {
                        // The mask runs from 0x40 for art column 0 down to 0x01 for art column 6.
                        // The top bar of 'T', "XXXXX..", becomes 0x40 + 0x20 + 0x10 + 0x08 + 0x04
                        // = 0x7C. The shift works on int, hence the cast back to one byte.
                        bits |= static_cast<std::uint8_t>(0x40 >> column);  // art column 0 is cell column 1
                    } else if (art[column] != '.') {
                        // Paper has to be written as '.', so a lower-case 'x' or a space inside a
                        // glyph is refused instead of passing for a blank pixel.
                        throw "art may only hold 'X' and '.'";
                    }
                }
                // The shift by one leaves the top cell row free. The crossbar of 'A' is art row 6,
                // "XXXXXX.", so it is stored as 0x7E in shape[7].
                shape[row + 1] = bits;
            }
        }
    }
    // The checks above prove that the bands present are in sequence, but not that they reach the
    // end. After twelve bands next is 32 + 96 = 128; with the last band left out it would stop at
    // 120, and eight glyphs would be silently blank.
    if (next != lastCharacter + 1) {
        throw "characters missing";
    }
    return glyphs;
}

// Declaring the table constexpr is what forces buildGlyphs to run during compilation, so the
// throws in it become build errors. The table has static storage, so the pointers that glyph
// returns stay valid for the whole run.
constexpr std::array<Glyph, glyphCount> glyphs = buildGlyphs();

}  // namespace

// Finds a glyph by plain indexing into the finished table, without a search or a copy. The result
// points at shared constant data that the caller must not free, and it has to be tested for
// nullptr before its rows are read.
const Glyph* glyph(unsigned char character)
{
    // Both ends of the range are covered characters. Control codes such as a newline (10) fall
    // below it and bytes from 128 up lie above it, so each byte of a multi-byte UTF-8 character is
    // turned away on its own.
    if (character < firstCharacter || character > lastCharacter) {
        return nullptr;
    }
    // The range check leaves only offsets 0 to 95, which matches the table's size exactly; the
    // indexing itself checks nothing.
    return &glyphs[character - firstCharacter];
}

}  // namespace rimeholt::font
