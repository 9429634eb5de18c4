// Decoding the game's pictures: every PNG colour type and depth down to the image's
// opaque spans and colours, and a clear, named error for every kind of broken file.
#include "png/png.h"

#include <png.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

#include "support/png_writer.h"

namespace {

using rimeholt::decodePng;
using rimeholt::Image;
using rimeholt::ImageError;
using rimeholt::loadPng;
using rimeholt::testing::PngFixture;
namespace fx = rimeholt::testing;

// Expected pixels are written as 0xRRGGBB, or `hole` where the image must be see-through.
constexpr std::uint32_t hole = 0xFF000000u;

std::vector<std::string> describe(const std::vector<std::uint32_t>& pixels)
{
    std::vector<std::string> out;
    for (std::uint32_t pixel : pixels) {
        char text[16];
        std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(pixel));
        out.push_back(pixel == hole ? "hole" : text);
    }
    return out;
}

std::vector<std::string> describe(const Image& image)
{
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            pixels.push_back(image.opaque(x, y) ? image.colour(x, y) : hole);
        }
    }
    return describe(pixels);
}

Image decode(const std::vector<std::uint8_t>& png, const std::string& name = "fixture.png")
{
    return decodePng(png.data(), png.size(), name);
}

// The message decodePng gives for `png`, or "decoded" if it gave none.
std::string decodeError(const std::vector<std::uint8_t>& png, const std::string& name)
{
    try {
        decode(png, name);
    } catch (const ImageError& error) {
        return error.what();
    }
    return "decoded";
}

std::string loadError(const std::string& path)
{
    try {
        loadPng(path);
    } catch (const ImageError& error) {
        return error.what();
    }
    return "decoded";
}

// ---------------------------------------------------------------------------------------
// Every colour type and depth, decoded once plain and once interlaced.

struct DecodeCase {
    const char* name;
    PngFixture fixture;
    std::vector<std::uint32_t> expected;
};

std::ostream& operator<<(std::ostream& out, const DecodeCase& c)
{
    return out << c.name;
}

const std::vector<DecodeCase> decodeCases = {
    // A transparency chunk gives the picture alpha: black stays black, and the alpha of
    // each entry decides (entries past the chunk are opaque).
    {"palette_with_alpha",
     {.width = 5,
      .height = 1,
      .colourType = PNG_COLOR_TYPE_PALETTE,
      .bitDepth = 8,
      .samples = {0, 1, 2, 3, 4},
      .palette = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}},
      .paletteAlpha = {255, 0, 127, 128}},
     {0x000000, hole, hole, 0x0000ff, 0xffffff}},
    // Nine 1-bit indices spill into a second byte.
    {"palette_1bit",
     {.width = 9,
      .height = 1,
      .colourType = PNG_COLOR_TYPE_PALETTE,
      .bitDepth = 1,
      .samples = {0, 1, 1, 0, 1, 0, 0, 1, 1},
      .palette = {{0, 0, 0}, {10, 20, 30}}},
     {hole, 0x0a141e, 0x0a141e, hole, 0x0a141e, hole, hole, 0x0a141e, 0x0a141e}},
    {"palette_4bit_near_black_is_opaque",
     {.width = 5,
      .height = 1,
      .colourType = PNG_COLOR_TYPE_PALETTE,
      .bitDepth = 4,
      .samples = {2, 1, 0, 2, 1},
      .palette = {{1, 0, 0}, {0, 0, 0}, {200, 150, 100}}},
     {0xc89664, hole, 0x010000, 0xc89664, hole}},
    {"grey_1bit",
     {.width = 10,
      .height = 1,
      .colourType = PNG_COLOR_TYPE_GRAY,
      .bitDepth = 1,
      .samples = {1, 0, 1, 1, 0, 0, 0, 0, 1, 0}},
     {0xffffff, hole, 0xffffff, 0xffffff, hole, hole, hole, hole, 0xffffff, hole}},
    {"grey_2bit",
     {.width = 5, .height = 1, .colourType = PNG_COLOR_TYPE_GRAY, .bitDepth = 2, .samples = {0, 1, 2, 3, 1}},
     {hole, 0x555555, 0xaaaaaa, 0xffffff, 0x555555}},
    {"grey_4bit",
     {.width = 4, .height = 1, .colourType = PNG_COLOR_TYPE_GRAY, .bitDepth = 4, .samples = {0, 1, 8, 15}},
     {hole, 0x111111, 0x888888, 0xffffff}},
    {"grey_8bit",
     {.width = 4, .height = 1, .colourType = PNG_COLOR_TYPE_GRAY, .bitDepth = 8, .samples = {0, 1, 128, 255}},
     {hole, 0x010101, 0x808080, 0xffffff}},
    // 16-bit samples are scaled (v * 255 / 65535, rounded), never cut to their high byte
    // (0x12ff would give 0x12) and never gamma-converted (0x8080 would come out light).
    {"grey_16bit",
     {.width = 4,
      .height = 1,
      .colourType = PNG_COLOR_TYPE_GRAY,
      .bitDepth = 16,
      .samples = {0x0000, 0x8080, 0xffff, 0x12ff}},
     {hole, 0x808080, 0xffffff, 0x131313}},
    {"grey_4bit_transparent_value",
     {.width = 3,
      .height = 1,
      .colourType = PNG_COLOR_TYPE_GRAY,
      .bitDepth = 4,
      .samples = {0, 7, 15},
      .transparentColour = std::array<std::uint16_t, 3>{7, 0, 0}},
     {0x000000, hole, 0xffffff}},
    {"grey_alpha_8bit",
     {.width = 4,
      .height = 1,
      .colourType = PNG_COLOR_TYPE_GRAY_ALPHA,
      .bitDepth = 8,
      .samples = {0, 255, 200, 127, 50, 128, 255, 0}},
     {0x000000, hole, 0x323232, hole}},
    // Alpha 0x7fff scales to 127 and 0x8000 to 128: either side of the opaque threshold.
    {"grey_alpha_16bit",
     {.width = 3,
      .height = 1,
      .colourType = PNG_COLOR_TYPE_GRAY_ALPHA,
      .bitDepth = 16,
      .samples = {0, 0xffff, 0x8080, 0x8000, 0xffff, 0x7fff}},
     {0x000000, 0x808080, hole}},
    {"rgb_8bit_only_exact_black_is_a_hole",
     {.width = 6,
      .height = 1,
      .colourType = PNG_COLOR_TYPE_RGB,
      .bitDepth = 8,
      .samples = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 255, 255, 255, 12, 34, 56}},
     {hole, 0x010000, 0x000100, 0x000001, 0xffffff, 0x0c2238}},
    {"rgb_8bit_transparent_colour",
     {.width = 3,
      .height = 1,
      .colourType = PNG_COLOR_TYPE_RGB,
      .bitDepth = 8,
      .samples = {200, 100, 50, 0, 0, 0, 200, 100, 51},
      .transparentColour = std::array<std::uint16_t, 3>{200, 100, 50}},
     {hole, 0x000000, 0xc86433}},
    // The transparent colour is matched at full depth: 0x9abd is not 0x9abc, although
    // both scale to 0x9a.
    {"rgb_16bit_transparent_colour",
     {.width = 3,
      .height = 1,
      .colourType = PNG_COLOR_TYPE_RGB,
      .bitDepth = 16,
      .samples = {0x1234, 0x5678, 0x9abc, 0x1234, 0x5678, 0x9abd, 0, 0, 0},
      .transparentColour = std::array<std::uint16_t, 3>{0x1234, 0x5678, 0x9abc}},
     {hole, 0x12569a, 0x000000}},
    {"rgb_16bit",
     {.width = 3,
      .height = 1,
      .colourType = PNG_COLOR_TYPE_RGB,
      .bitDepth = 16,
      .samples = {0xffff, 0x8080, 0x0000, 0x12ff, 0x0081, 0x7f80, 0, 0, 0}},
     {0xff8000, 0x13017f, hole}},
    {"rgba_8bit",
     {.width = 5,
      .height = 1,
      .colourType = PNG_COLOR_TYPE_RGB_ALPHA,
      .bitDepth = 8,
      .samples = {0, 0, 0, 255, 10, 20, 30, 0, 10, 20, 30, 127, 10, 20, 30, 128, 255, 255, 255, 255}},
     {0x000000, hole, hole, 0x0a141e, 0xffffff}},
    {"rgba_16bit",
     {.width = 4,
      .height = 1,
      .colourType = PNG_COLOR_TYPE_RGB_ALPHA,
      .bitDepth = 16,
      .samples = {0x8080, 0x8080, 0x8080, 0xffff, 0xffff, 0, 0, 0x7fff, 0xffff, 0, 0, 0x8000, 0, 0, 0, 0xffff}},
     {0x808080, hole, 0xff0000, 0x000000}},
};

class PngDecode : public ::testing::TestWithParam<std::tuple<DecodeCase, bool>> {};

TEST_P(PngDecode, GivesTheExpectedPixels)
{
    const auto& [c, interlaced] = GetParam();
    PngFixture fixture = c.fixture;
    fixture.interlaced = interlaced;

    const Image image = decode(fx::writePng(fixture));

    EXPECT_EQ(image.width(), fixture.width);
    EXPECT_EQ(image.height(), fixture.height);
    EXPECT_EQ(describe(image), describe(c.expected));
}

INSTANTIATE_TEST_SUITE_P(AllColourTypes, PngDecode,
                         ::testing::Combine(::testing::ValuesIn(decodeCases), ::testing::Bool()), [](const auto& test) {
                             return std::string(std::get<0>(test.param).name) +
                                    (std::get<1>(test.param) ? "_interlaced" : "");
                         });

// ---------------------------------------------------------------------------------------
// Interlacing over a picture big enough for all seven passes to carry pixels in several
// rows and columns: the result must not depend on how the file was laid out.

struct LayoutCase {
    const char* name;
    int colourType;
    int bitDepth;
};

class PngInterlace : public ::testing::TestWithParam<LayoutCase> {};

PngFixture pattern(const LayoutCase& c, bool interlaced)
{
    PngFixture f{
        .width = 19, .height = 13, .colourType = c.colourType, .bitDepth = c.bitDepth, .interlaced = interlaced};
    const int channels = c.colourType == PNG_COLOR_TYPE_RGB ? 3 : c.colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : 1;
    const unsigned top = (1u << c.bitDepth) - 1;
    for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x) {
            for (int channel = 0; channel < channels; ++channel) {
                // Mixes bits of x, y and the channel, and reaches both ends of the range.
                const unsigned value = static_cast<unsigned>(x * 2711 + y * 4909 + channel * 1237) * 40503u;
                f.samples.push_back(
                    static_cast<std::uint16_t>(channel == 3 ? ((x + y) % 3 == 0 ? 0 : top) : (value >> 7) & top));
            }
        }
    }
    if (c.colourType == PNG_COLOR_TYPE_PALETTE) {
        for (unsigned i = 0; i <= top; ++i) {
            f.palette.push_back({static_cast<std::uint8_t>(i * 16), static_cast<std::uint8_t>(255 - i), 7});
        }
    }
    return f;
}

TEST_P(PngInterlace, MatchesThePlainFile)
{
    const Image plain = decode(fx::writePng(pattern(GetParam(), false)));
    const Image interlaced = decode(fx::writePng(pattern(GetParam(), true)));

    ASSERT_EQ(interlaced.width(), plain.width());
    ASSERT_EQ(interlaced.height(), plain.height());
    EXPECT_EQ(describe(interlaced), describe(plain));
}

INSTANTIATE_TEST_SUITE_P(Layouts, PngInterlace,
                         ::testing::Values(LayoutCase{"rgb_16bit", PNG_COLOR_TYPE_RGB, 16},
                                           LayoutCase{"rgba_16bit", PNG_COLOR_TYPE_RGB_ALPHA, 16},
                                           LayoutCase{"rgb_8bit", PNG_COLOR_TYPE_RGB, 8},
                                           LayoutCase{"grey_2bit", PNG_COLOR_TYPE_GRAY, 2},
                                           LayoutCase{"palette_4bit", PNG_COLOR_TYPE_PALETTE, 4}),
                         [](const auto& test) { return std::string(test.param.name); });

// The interlaced 16-bit picture is also right on its own, pixel for pixel, against
// scaling done here by the book.
TEST(PngInterlace, SixteenBitPixelsAreScaledByRounding)
{
    const PngFixture fixture = pattern({"rgb_16bit", PNG_COLOR_TYPE_RGB, 16}, true);
    std::vector<std::uint32_t> expected;
    for (std::size_t i = 0; i < fixture.samples.size(); i += 3) {
        std::uint32_t colour = 0;
        for (std::size_t channel = 0; channel < 3; ++channel) {
            colour = (colour << 8) | ((fixture.samples[i + channel] * 255u + 32767u) / 65535u);
        }
        expected.push_back(colour == 0 ? hole : colour);
    }

    EXPECT_EQ(describe(decode(fx::writePng(fixture))), describe(expected));
}

// ---------------------------------------------------------------------------------------
// Size limits, checked on real files either side of the largest allowed side.

TEST(PngSize, LargestSideIsAcceptedAndOneMoreIsRefused)
{
    struct Case {
        int width;
        int height;
        std::string error;
    };
    const std::vector<Case> cases = {
        {8192, 1, ""},
        {1, 8192, ""},
        {8193, 1, "wide.png: too large (8193 x 1, at most 8192 x 8192)"},
        {1, 8193, "wide.png: too large (1 x 8193, at most 8192 x 8192)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        PngFixture fixture{.width = c.width, .height = c.height, .colourType = PNG_COLOR_TYPE_GRAY, .bitDepth = 1};
        fixture.samples.assign(static_cast<std::size_t>(c.width) * c.height, 1);
        const std::vector<std::uint8_t> png = fx::writePng(fixture);
        if (c.error.empty()) {
            const Image image = decode(png, "wide.png");
            EXPECT_EQ(image.width(), c.width);
            EXPECT_EQ(image.height(), c.height);
            EXPECT_TRUE(image.opaque(c.width - 1, c.height - 1));
        } else {
            EXPECT_EQ(decodeError(png, "wide.png"), c.error);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Broken files. Every message starts with the name it was given.

// An 8 x 8 RGB picture with varied pixels, so the image data is more than a few bytes.
std::vector<std::uint8_t> samplePng()
{
    PngFixture fixture{.width = 8, .height = 8, .colourType = PNG_COLOR_TYPE_RGB, .bitDepth = 8};
    for (int i = 0; i < 8 * 8 * 3; ++i) {
        fixture.samples.push_back(static_cast<std::uint16_t>((i * 37) & 0xff));
    }
    return fx::writePng(fixture);
}

std::vector<std::uint8_t> cut(const std::vector<std::uint8_t>& png, std::size_t size)
{
    return {png.begin(), png.begin() + static_cast<std::ptrdiff_t>(size)};
}

std::vector<std::uint8_t> withHeader(std::vector<std::uint8_t> png, std::uint32_t width, std::uint32_t height,
                                     int colourType)
{
    const fx::PngChunk ihdr = fx::findChunk(png, "IHDR");
    fx::putUint32(png, ihdr.dataOffset, width);
    fx::putUint32(png, ihdr.dataOffset + 4, height);
    png[ihdr.dataOffset + 9] = static_cast<std::uint8_t>(colourType);
    fx::fixCrc(png, ihdr);
    return png;
}

struct BrokenCase {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::string message;  // after "<name>: "
    bool exact;           // false: the message only starts with it (the rest is libpng's)
};

std::vector<BrokenCase> brokenCases()
{
    const std::vector<std::uint8_t> png = samplePng();
    const fx::PngChunk idat = fx::findChunk(png, "IDAT");
    const std::string text = "snowmen do not melt";
    std::vector<BrokenCase> cases;

    cases.push_back({"nothing at all", {}, "empty file", true});
    cases.push_back({"text", {text.begin(), text.end()}, "not a PNG file", true});
    cases.push_back({"first bytes of a signature", cut(png, 5), "not a PNG file", true});
    {
        std::vector<std::uint8_t> bytes = png;
        bytes[1] = 'p';
        cases.push_back({"wrong letter in the signature", bytes, "not a PNG file", true});
    }
    {
        std::vector<std::uint8_t> bytes = png;
        bytes.erase(bytes.begin() + 4);  // "\r\n" became "\n", as a text-mode copy does
        cases.push_back({"line ending lost in the signature", bytes, "not a PNG file", true});
    }

    cases.push_back({"only the signature", cut(png, 8), "truncated", true});
    cases.push_back({"cut in the IHDR", cut(png, 20), "truncated", true});
    cases.push_back({"cut after the IHDR", cut(png, idat.offset), "truncated", true});
    cases.push_back({"cut in the IDAT header", cut(png, idat.offset + 6), "truncated", true});
    cases.push_back({"cut in the middle of the IDAT", cut(png, idat.dataOffset + idat.length / 2), "truncated", true});
    cases.push_back({"cut in the IDAT CRC", cut(png, idat.end() - 1), "truncated", true});
    {
        std::vector<std::uint8_t> bytes = png;
        fx::putUint32(bytes, idat.offset, 0x7ffffff0);
        cases.push_back({"IDAT longer than the file", bytes, "truncated", true});
    }

    {
        std::vector<std::uint8_t> bytes = png;
        bytes[fx::findChunk(png, "IHDR").dataOffset + 1] ^= 0x01;  // width 8 -> 65544, too large if trusted
        cases.push_back({"CRC error in the IHDR", bytes, "broken PNG data (IHDR: CRC error)", true});
    }
    {
        std::vector<std::uint8_t> bytes = png;
        bytes[idat.end() - 1] ^= 0x01;
        cases.push_back({"CRC error in the IDAT", bytes, "broken PNG data (IDAT: CRC error)", true});
    }
    {
        std::vector<std::uint8_t> bytes = png;
        bytes[idat.dataOffset] ^= 0xff;  // the zlib header
        fx::fixCrc(bytes, idat);
        cases.push_back({"bad compressed data", bytes, "broken PNG data (IDAT: ", false});
    }
    {
        std::vector<std::uint8_t> bytes = png;
        bytes[idat.dataOffset + idat.length - 1] ^= 0x01;  // the zlib checksum
        fx::fixCrc(bytes, idat);
        cases.push_back({"bad compressed data checksum", bytes, "broken PNG data (IDAT: ", false});
    }

    cases.push_back({"100000 x 100000", withHeader(png, 100000, 100000, PNG_COLOR_TYPE_RGB),
                     "too large (100000 x 100000, at most 8192 x 8192)", true});
    cases.push_back({"4294967295 wide", withHeader(png, 0xffffffffu, 8, PNG_COLOR_TYPE_RGB),
                     "too large (4294967295 x 8, at most 8192 x 8192)", true});
    cases.push_back({"no width", withHeader(png, 0, 8, PNG_COLOR_TYPE_RGB), "broken PNG data (", false});
    cases.push_back({"unknown colour type", withHeader(png, 8, 8, 5), "broken PNG data (", false});
    cases.push_back({"palette picture without a palette", withHeader(png, 8, 8, PNG_COLOR_TYPE_PALETTE),
                     "broken PNG data (", false});
    // The header promises 64 rows; the data holds 8.
    cases.push_back({"too little image data", withHeader(png, 8, 64, PNG_COLOR_TYPE_RGB), "broken PNG data (", false});
    return cases;
}

TEST(PngBroken, EveryFaultGivesANamedMessage)
{
    const std::string name = "sprites/snow man.png";
    for (const BrokenCase& c : brokenCases()) {
        SCOPED_TRACE(c.what);
        const std::string message = decodeError(c.bytes, name);
        const std::string expected = name + ": " + c.message;
        if (c.exact) {
            EXPECT_EQ(message, expected);
        } else {
            EXPECT_EQ(message.substr(0, expected.size()), expected) << message;
            EXPECT_NE(message, "decoded");
        }
    }
}

// The end marker adds nothing to the picture: a file cut just after its image data,
// checksums and all, still shows in full.
TEST(PngBroken, MissingEndChunkStillDecodes)
{
    const std::vector<std::uint8_t> png = samplePng();
    const fx::PngChunk idat = fx::findChunk(png, "IDAT");
    ASSERT_EQ(fx::findChunk(png, "IEND").offset, idat.end());

    const Image whole = decode(png);
    const Image withoutEnd = decode(cut(png, idat.end()));

    EXPECT_EQ(describe(withoutEnd), describe(whole));
}

// Damage in a chunk the picture does not need is passed over, and without a word on the
// console: a text chunk with a bad CRC, and a transparency chunk in a picture that
// already has an alpha channel (which must not change the alpha).
TEST(PngBroken, HarmlessFaultsAreIgnoredQuietly)
{
    PngFixture fixture{.width = 2,
                       .height = 1,
                       .colourType = PNG_COLOR_TYPE_RGB_ALPHA,
                       .bitDepth = 8,
                       .samples = {0, 0, 0, 255, 9, 9, 9, 0}};
    std::vector<std::uint8_t> png = fx::writePng(fixture);
    std::vector<std::uint8_t> text = fx::makeChunk("tEXt", {'T', 'i', 't', 'l', 'e', 0, 'x'});
    text.back() ^= 0x01;
    const std::vector<std::uint8_t> transparency = fx::makeChunk("tRNS", {0, 0, 0, 0, 0, 0});
    const std::size_t idatOffset = fx::findChunk(png, "IDAT").offset;
    png.insert(png.begin() + static_cast<std::ptrdiff_t>(idatOffset), transparency.begin(), transparency.end());
    png.insert(png.begin() + static_cast<std::ptrdiff_t>(idatOffset), text.begin(), text.end());

    ::testing::internal::CaptureStderr();
    const Image image = decode(png);
    const std::string printed = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(describe(image), describe({0x000000, hole}));
    EXPECT_EQ(printed, "");
}

// Indices past the end of a short palette are a fault in the file, not a reason to read
// past the palette; they come out as black (and so, here, as holes).
TEST(PngBroken, PaletteIndexPastThePaletteIsSafe)
{
    PngFixture fixture{.width = 4,
                       .height = 1,
                       .colourType = PNG_COLOR_TYPE_PALETTE,
                       .bitDepth = 8,
                       .samples = {0, 1, 2, 255},
                       .palette = {{0, 0, 0}, {40, 50, 60}}};

    const Image image = decode(fx::writePng(fixture));

    EXPECT_EQ(describe(image), describe({hole, 0x28323c, hole, hole}));
}

// ---------------------------------------------------------------------------------------
// Files on disk.

class PngFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        directory_ = std::filesystem::temp_directory_path() /
                     (std::string("rimeholt_png_") + test->name() + "_" + std::to_string(::getpid()));
        std::filesystem::create_directories(directory_);
    }
    void TearDown() override { std::filesystem::remove_all(directory_); }

    std::string path(const std::string& file) const { return (directory_ / file).string(); }

private:
    std::filesystem::path directory_;
};

TEST_F(PngFiles, LoadsWhatIsOnDisk)
{
    const std::vector<std::uint8_t> png = samplePng();
    fx::writeFile(path("bg.png"), png);

    const Image image = loadPng(path("bg.png"));

    EXPECT_EQ(describe(image), describe(decode(png)));
}

TEST_F(PngFiles, MissingFileIsNamed)
{
    EXPECT_EQ(loadError(path("no such snow.png")),
              path("no such snow.png") + ": cannot open (No such file or directory)");
}

TEST_F(PngFiles, APictureInTheWorkingFolderIsNamedWithItsFolder)
{
    // As the game loads its pictures: by their names, from its own folder.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(path(""));
    const std::string missing = loadError("bg.png");
    const std::string below = loadError("./pictures/../snow.png");
    std::filesystem::current_path(before);

    EXPECT_EQ(missing, path("bg.png") + ": cannot open (No such file or directory)");
    EXPECT_EQ(below, path("snow.png") + ": cannot open (No such file or directory)");
}

TEST_F(PngFiles, EmptyFileIsNamed)
{
    fx::writeFile(path("coal.png"), {});

    EXPECT_EQ(loadError(path("coal.png")), path("coal.png") + ": empty file");
}

TEST_F(PngFiles, DirectoryIsNotAPicture)
{
    std::filesystem::create_directory(path("carrot.png"));

    // Named as a folder on every system, not as a missing permission (Windows' own cause).
    EXPECT_EQ(loadError(path("carrot.png")), path("carrot.png") + ": cannot open (Is a directory)");
}

TEST_F(PngFiles, BrokenFileIsNamed)
{
    const std::vector<std::uint8_t> png = samplePng();
    fx::writeFile(path("spider.png"), cut(png, png.size() / 2));

    EXPECT_EQ(loadError(path("spider.png")), path("spider.png") + ": truncated");
}

}  // namespace
