// Writes PNG files for test fixtures and fuzz seeds, through libpng's write API, and
// helps tests take those files apart again to break them in chosen places.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rimeholt::testing {

// A picture to write. `colourType` and `bitDepth` take libpng's values (PNG_COLOR_TYPE_*,
// 1/2/4/8/16 where the PNG format allows them).
struct PngFixture {
    int width = 0;
    int height = 0;
    int colourType = 0;
    int bitDepth = 8;
    bool interlaced = false;
    // One value per channel per pixel, row by row: grey; grey, alpha; red, green, blue;
    // red, green, blue, alpha; or the palette index. Each must fit in `bitDepth` bits.
    std::vector<std::uint16_t> samples{};
    // Palette pictures only.
    std::vector<std::array<std::uint8_t, 3>> palette{};
    // Palette pictures only: alphas of the first entries, written as a tRNS chunk if not empty.
    std::vector<std::uint8_t> paletteAlpha{};
    // Grey (first value only) and RGB pictures: the colour that a tRNS chunk makes transparent.
    std::optional<std::array<std::uint16_t, 3>> transparentColour{};
};

// The PNG file for `fixture`. Throws std::invalid_argument for a fixture the format
// cannot hold, std::runtime_error if libpng fails.
std::vector<std::uint8_t> writePng(const PngFixture& fixture);

// Writes `bytes` to `path`; throws std::runtime_error on failure.
void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

// A chunk inside a PNG file: where it starts (its length field) and its data.
struct PngChunk {
    std::string type;
    std::size_t offset = 0;                                      // of the 4-byte length field
    std::size_t dataOffset = 0;                                  // of the first data byte
    std::uint32_t length = 0;                                    // of the data
    std::size_t end() const { return dataOffset + length + 4; }  // just past the CRC
};

// The chunks of a PNG file in order. Stops at the first chunk that does not fit.
std::vector<PngChunk> listChunks(const std::vector<std::uint8_t>& png);

// The first chunk of `type`; throws std::runtime_error if there is none.
PngChunk findChunk(const std::vector<std::uint8_t>& png, const std::string& type);

// A complete chunk (length, type, data, CRC), ready to be inserted into a file.
std::vector<std::uint8_t> makeChunk(const std::string& type, const std::vector<std::uint8_t>& data);

// Recomputes the CRC of `chunk` after its type or data bytes were edited in place.
void fixCrc(std::vector<std::uint8_t>& png, const PngChunk& chunk);

// Stores `value` as a big-endian 32-bit number at `offset`, as PNG does.
void putUint32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value);

}  // namespace rimeholt::testing
