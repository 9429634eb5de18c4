// The canvas's drawing rules, pixel by pixel on small fixtures.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "draw/canvas.h"
#include "draw/font.h"

namespace rimeholt {
namespace {

// Draws tiny images, text and ellipses on a canvas and reads the pixels back as 0x00RRGGBB values.
// The fixture hands each of its tests a fresh canvas already cleared to one known colour, so
// whatever differs from that colour was drawn by the test. Single pixels pin down where something
// lands, and counts over the whole area catch strays and missing parts. Colour and scale stay set
// on the canvas between draws, so loops that reuse it clear or repaint first unless the next draw
// covers the same pixel.
constexpr std::uint32_t clearColour = 0x0072AAFF;  // (114, 170, 255)

// An image from rows of letters: '.' transparent, 'R' red, 'G' green, 'W' white,
// 'h' a half-transparent grey (alpha 127), 'H' the same grey at alpha 128.
Image imageFromRows(const std::vector<std::string>& rows)
{
    // The width comes from the first row alone, so there must be at least one row and the others
    // must be just as long; otherwise the RGBA buffer would not match width x height.
    const int width = static_cast<int>(rows[0].size());
    const int height = static_cast<int>(rows.size());
    std::vector<std::uint8_t> rgba;
    for (const std::string& row : rows) {
        for (const char c : row) {
            switch (c) {
            case 'R': rgba.insert(rgba.end(), {200, 0, 0, 255}); break;
            case 'G': rgba.insert(rgba.end(), {0, 200, 0, 255}); break;
            case 'W': rgba.insert(rgba.end(), {200, 100, 50, 255}); break;
            case 'h': rgba.insert(rgba.end(), {90, 90, 90, 127}); break;
            case 'H': rgba.insert(rgba.end(), {90, 90, 90, 128}); break;
            default: rgba.insert(rgba.end(), {0, 0, 0, 0}); break;
            }
        }
    }
    return Image(width, height, rgba);
}

class CanvasTest : public ::testing::Test {
protected:
    CanvasTest()
    {
        canvas.setClearColour({114, 170, 255});
        canvas.clear();
    }

    int countPixels(std::uint32_t colour) const
    {
        int count = 0;
        for (int y = 0; y < Canvas::height; ++y) {
            for (int x = 0; x < Canvas::width; ++x) {
                // The comparison yields 0 or 1, so adding it counts the matches without a branch.
                count += canvas.pixel(x, y) == colour;
            }
        }
        return count;
    }

    Canvas canvas;
};

TEST_F(CanvasTest, ClearFillsEverythingWithTheClearColour)
{
    EXPECT_EQ(countPixels(clearColour), Canvas::width * Canvas::height);
}

TEST_F(CanvasTest, MaskBlendingDrawsAlpha128AndUpOpaqueAndNothingBelow)
{
    canvas.drawImage(imageFromRows({"hH"}), 10, 10);
    EXPECT_EQ(canvas.pixel(10, 10), clearColour);
    // 0x5A is 90: at alpha 128 the grey replaces the clear colour outright, with no mixing of the
    // two.
    EXPECT_EQ(canvas.pixel(11, 10), 0x005A5A5Au);
}

TEST_F(CanvasTest, DrawingColourMultipliesEveryChannel)
{
    const Image image = imageFromRows({"W"});  // (200, 100, 50)
    struct Case {
        Colour colour;
        std::uint32_t expected;
    };
    // Each channel is scaled by its share of 255 and rounded down: at 128, 200 gives 100 (0x64),
    // 100 gives 50 (0x32) and 50 gives 25 (0x19). Black must still paint, leaving 0 rather than
    // the clear colour.
    for (const Case& c : {Case{{255, 255, 255}, 0x00C86432u}, Case{{255, 0, 0}, 0x00C80000u},
                          Case{{128, 128, 128}, 0x00643219u}, Case{{0, 0, 0}, 0x00000000u}}) {
        canvas.setColour(c.colour);
        canvas.drawImage(image, 5, 5);
        EXPECT_EQ(canvas.pixel(5, 5), c.expected) << int(c.colour.red) << "," << int(c.colour.green);
    }
}

TEST_F(CanvasTest, TheHandleLandsOnTheGivenPoint)
{
    Image image = imageFromRows({"R..", "...", "..G"});
    // With the handle at (2, 2), drawing at (50, 60) puts the image's top-left corner at (48, 58),
    // so red lands there and green on the point itself.
    image.setHandle(2, 2);
    canvas.drawImage(image, 50, 60);
    EXPECT_EQ(canvas.pixel(48, 58), 0x00C80000u);
    EXPECT_EQ(canvas.pixel(50, 60), 0x0000C800u);
    EXPECT_EQ(countPixels(clearColour), Canvas::width * Canvas::height - 2);
}

TEST_F(CanvasTest, ImagesAreCutOffAtEveryEdge)
{
    const Image block = imageFromRows({"RRRR", "RRRR", "RRRR", "RRRR"});
    struct Case {
        double x, y;
        int visible;
    };
    // The visible count is columns left times rows left: at x = -2 two of four columns remain, 2 x
    // 4 = 8; at y = 597 rows 597 to 599 remain, 4 x 3 = 12. The 3e12 positions do not fit in an
    // int, so clipping has to cope with them before any narrowing.
    for (const Case& c :
         {Case{-2, 100, 8}, Case{798, 100, 8}, Case{100, -3, 4}, Case{100, 597, 12}, Case{-3, -3, 1}, Case{799, 599, 1},
          Case{-4, 100, 0}, Case{800, 100, 0}, Case{100, 600, 0}, Case{3e12, 100, 0}, Case{-3e12, -3e12, 0}}) {
        canvas.clear();
        canvas.drawImage(block, c.x, c.y);
        EXPECT_EQ(countPixels(0x00C80000u), c.visible) << "at " << c.x << ", " << c.y;
    }
}

// A background of one colour, `width` x `height`, opaque but for the pixel at `hole` if any.
struct Hole {
    int x;
    int y;
};
Image background(int width, int height, std::uint8_t red, std::optional<Hole> hole = std::nullopt)
{
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < width * height; ++i) {
        rgba.insert(rgba.end(), {red, 0, 0, 255});
    }
    if (hole) {
        // Four bytes per pixel with alpha last: the hole (799, 0) in an 800-wide image is byte 799
        // * 4 + 3 = 3199. Alpha 127 is the highest value that still counts as transparent. The
        // hole must lie inside the image.
        rgba[(static_cast<std::size_t>(hole->y) * width + hole->x) * 4 + 3] = 127;
    }
    return Image(width, height, rgba);
}

TEST(Image, IsSolidOnlyWithEveryPixelOpaque)
{
    EXPECT_TRUE(background(3, 2, 200).solid());
    // Alpha 128 counts as opaque here, the same threshold as in drawing.
    EXPECT_TRUE(imageFromRows({"HRG", "WRH"}).solid());
    EXPECT_FALSE(imageFromRows({"HRG", "WhH"}).solid());
    EXPECT_FALSE(imageFromRows({"RR.", "RRR"}).solid());
    // An image without pixels has no transparent one either, yet must not count as solid.
    EXPECT_FALSE(Image().solid());
}

// The background hides the last frame wherever it covers the area; wherever it does not (a
// hole, a picture smaller than the area or drawn off its corner), the clear colour shows.
TEST_F(CanvasTest, TheBackgroundShowsTheClearColourWhereverItLeavesTheAreaUncovered)
{
    const std::uint32_t lastFrame = 0x00100000u;
    const std::uint32_t drawn = 0x00C80000u;
    struct Case {
        const char* name;
        Image picture;
        int handleX;
        int handleY;
        int uncovered;
        Hole probe;  // a pixel that must show the clear colour, if any is uncovered
    };
    // A handle shifts the picture up and left: (0, 1) puts 800 x 600 on rows -1 to 598, leaving
    // row 599 bare, 800 pixels. A handle of -1 starts the picture at x = 1, so column 0 stays
    // bare, 600 pixels.
    const Case cases[] = {
        {"whole", background(800, 600, 200), 0, 0, 0, {}},
        {"larger, its handle inside", background(803, 602, 200), 2, 1, 0, {}},
        {"a hole", background(800, 600, 200, Hole{799, 0}), 0, 0, 1, {799, 0}},
        {"a column narrower", background(799, 600, 200), 0, 0, 600, {799, 599}},
        {"a row shorter", background(800, 599, 200), 0, 0, 800, {0, 599}},
        {"its handle off the corner", background(800, 600, 200), 0, 1, 800, {400, 599}},
        {"a column wider, its handle left of the corner", background(801, 600, 200), -1, 0, 600, {0, 300}},
    };
    for (const Case& c : cases) {
        // Paints a full frame in another red first, so that a pixel the next background fails to
        // renew shows up as stale instead of passing for the clear colour.
        canvas.drawBackground(background(800, 600, 16));
        ASSERT_EQ(countPixels(lastFrame), Canvas::width * Canvas::height) << c.name;
        Image picture = c.picture;
        picture.setHandle(c.handleX, c.handleY);
        canvas.drawBackground(picture);
        EXPECT_EQ(countPixels(clearColour), c.uncovered) << c.name;
        // Together with the count above this adds up to the whole area, so no pixel of the last
        // frame can be left.
        EXPECT_EQ(countPixels(drawn), Canvas::width * Canvas::height - c.uncovered) << c.name;
        if (c.uncovered > 0) {
            EXPECT_EQ(canvas.pixel(c.probe.x, c.probe.y), clearColour) << c.name;
        }
    }
}

TEST_F(CanvasTest, TilingLaysTheGridFromTheOffset)
{
    // A 3 x 2 tile whose only opaque pixel is its top-left corner.
    Image tile = imageFromRows({"R..", "..."});
    struct Case {
        int offset;
        int handleX, handleY;
        int firstX, firstY;  // the marked pixel nearest the area's top-left corner
    };
    // The first mark is the offset minus the handle, wrapped to the tile's 3 x 2 size: offset 5
    // gives 5 mod 3 = 2 and 5 mod 2 = 1, and handle 1 gives -1, which wraps to 2 and 1.
    for (const Case& c :
         {Case{0, 0, 0, 0, 0}, Case{1, 0, 0, 1, 1}, Case{4, 0, 0, 1, 0}, Case{5, 0, 0, 2, 1}, Case{0, 1, 1, 2, 1}}) {
        tile.setHandle(c.handleX, c.handleY);
        canvas.clear();
        canvas.tileImage(tile, c.offset, c.offset);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 9; ++x) {
                const bool marked =
                    (x - c.firstX) % 3 == 0 && (y - c.firstY) % 2 == 0 && x >= c.firstX && y >= c.firstY;
                EXPECT_EQ(canvas.pixel(x, y) == 0x00C80000u, marked)
                    << "offset " << c.offset << " handle " << c.handleX << " at " << x << ", " << y;
            }
        }
        // The grid covers the whole area: the bottom-right corner has its copy too.
        const int columns = (Canvas::width - c.firstX + 2) / 3;
        const int rows = (Canvas::height - c.firstY + 1) / 2;
        EXPECT_EQ(countPixels(0x00C80000u), columns * rows);
    }
}

// The glyph bit of a character's cell, as the font defines it.
bool ink(char character, int column, int row)
{
    // The highest bit is the leftmost column. The cast keeps a char above 127 from turning
    // negative where char is signed. The result is dereferenced unchecked, so the character must
    // have a glyph.
    return ((*font::glyph(static_cast<unsigned char>(character)))[row] & (0x80 >> column)) != 0;
}

TEST_F(CanvasTest, TextDrawsEachGlyphInItsCellAtTheScale)
{
    canvas.setColour({255, 0, 0});
    for (const int scale : {1, 2, 3}) {
        canvas.clear();
        canvas.setScale(scale, scale);
        // The escape ends before the g only because g is no hex digit; a letter from a to f there
        // would become part of it.
        canvas.drawText("A\x01g", 20, 30);  // the control character is skipped without advancing
        // The third cell must stay empty: it would hold the g if the control character had taken
        // up a cell.
        for (int cell = 0; cell < 3; ++cell) {
            const char character = cell == 1 ? 'g' : 'A';
            for (int y = 0; y < font::cellHeight * scale; ++y) {
                for (int x = 0; x < font::cellWidth * scale; ++x) {
                    const int left = 20 + cell * font::advance * scale;
                    const bool expected = cell < 2 && ink(character, x / scale, y / scale);
                    ASSERT_EQ(canvas.pixel(left + x, 30 + y) == 0x00FF0000u, expected)
                        << "scale " << scale << " cell " << cell << " at " << x << ", " << y;
                }
            }
        }
    }
}

TEST_F(CanvasTest, TextIsCutOffAtTheEdges)
{
    canvas.setColour({255, 0, 0});
    canvas.setScale(3, 3);
    canvas.drawText("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", -30, 590);
    // Coordinates this large fit no integer type, so the text has to be dropped without converting
    // them blindly.
    canvas.drawText("SCORE", 1e300, -1e300);
    EXPECT_GT(countPixels(0x00FF0000u), 0);
}

TEST_F(CanvasTest, EllipseVertexCountFollowsTheRadius)
{
    struct Case {
        double radius;
        int vertices;
    };
    // The count is the diameter rounded down to a multiple of 4, and at least 12: radius 11 gives
    // 22, so 20; radius 99.5 gives 199, so 196; radius 2 gives 4, raised to 12.
    for (const Case& c : {Case{2, 12}, Case{7, 12}, Case{8, 16}, Case{9, 16}, Case{10, 20}, Case{11, 20}, Case{12, 24},
                          Case{100, 200}, Case{99.5, 196}}) {
        EXPECT_EQ(Canvas::ellipseVertexCount(2 * c.radius, 2 * c.radius), c.vertices) << c.radius;
    }
}

TEST_F(CanvasTest, EllipseFillsThePixelsWhoseCentresAreInside)
{
    canvas.setColour({230, 230, 230});
    canvas.fillEllipse(90, 90, 20, 20);  // a 20-gon around (100, 100), first vertex (110, 100)
    const std::uint32_t grey = 0x00E6E6E6u;
    EXPECT_EQ(canvas.pixel(100, 100), grey);
    EXPECT_EQ(canvas.pixel(109, 99), grey);  // centre (109.5, 99.5): just inside the rightmost vertex
    EXPECT_EQ(canvas.pixel(110, 99), clearColour);
    EXPECT_EQ(canvas.pixel(90, 99), grey);
    EXPECT_EQ(canvas.pixel(89, 99), clearColour);
    EXPECT_EQ(canvas.pixel(99, 90), grey);
    EXPECT_EQ(canvas.pixel(99, 89), clearColour);
    EXPECT_EQ(canvas.pixel(99, 110), clearColour);
    // The polygon lies inside its circle: the corners of the box stay clear.
    EXPECT_EQ(canvas.pixel(91, 91), clearColour);
    EXPECT_EQ(canvas.pixel(108, 108), clearColour);
    // Area close to a circle's, a little less.
    const int area = countPixels(grey);
    // A regular 20-gon of radius 10 covers about 309 pixels and the circle about 314; the bounds
    // leave some room for how the edge falls on pixel centres.
    EXPECT_GT(area, 290);
    EXPECT_LE(area, 315);
}

TEST_F(CanvasTest, EllipsesAreClippedAndFarOnesCostNothing)
{
    canvas.setColour({255, 255, 255});
    canvas.fillEllipse(-50, -50, 100, 100);  // a quarter shows in the top-left corner
    const int quarter = countPixels(0x00FFFFFFu);
    EXPECT_GT(quarter, 1800);
    EXPECT_LT(quarter, 1990);
    EXPECT_EQ(canvas.pixel(0, 0), 0x00FFFFFFu);
    // The first two values are the limits of a 32-bit int, where adding the ellipse's size in int
    // would overflow; the other two lie far outside it.
    for (const double far : {2147483647.0, -2147483648.0, 1e30, -1e30}) {
        canvas.fillEllipse(far, 300, 200, 200);
        canvas.fillEllipse(300, far, 200, 200);
    }
    EXPECT_EQ(countPixels(0x00FFFFFFu), quarter);
    canvas.fillEllipse(750, 550, 100, 100);
    EXPECT_EQ(canvas.pixel(799, 599), 0x00FFFFFFu);
    // This ellipse is centred on (800, 600), the opposite corner, so by symmetry it must add
    // exactly as many pixels as the first quarter.
    EXPECT_EQ(countPixels(0x00FFFFFFu), 2 * quarter);
}

}  // namespace
}  // namespace rimeholt
