/*
 * Encodes picture descriptions as PNG bytes through libpng, and finds, builds and re-checksums
 * single chunks in such bytes. writePng() validates the fixture first, packs its samples into rows
 * and hands plain pointers to writeImage(), while libpng's callbacks append output and record
 * errors in a shared WriteState. The chunk functions work on the byte vector without libpng:
 * listChunks() supplies the offsets that findChunk() returns and fixCrc() relies on.
 */
#include "support/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

// libpng reports errors by longjmp: writeImage() below, the only function that calls
// setjmp, holds plain values only, and the callbacks never let a C++ exception out.

namespace rimeholt::testing {

namespace {

// Lives in writePng() and is reached by the callbacks through libpng's io and error pointers, so
// it must outlive the write struct. The message is a fixed array so that storing an error
// allocates nothing.
struct WriteState {
    std::vector<std::uint8_t>* out;
    bool outOfMemory;
    char message[256];
};

void writeToMemory(png_structp png, png_bytep data, png_size_t length)
{
    WriteState* state = static_cast<WriteState*>(png_get_io_ptr(png));
    try {
        state->out->insert(state->out->end(), data, data + length);
    } catch (...) {
        state->outOfMemory = true;
    }
    // Raised after the catch block has ended, because png_error() leaves by longjmp and must not
    // jump out of an active exception handler.
    if (state->outOfMemory) {
        png_error(png, "out of memory");
    }
}

void flushNothing(png_structp) {}

// libpng requires its error handler not to return. The text is copied, cut to 255 characters if
// need be, before the jump abandons the frames that raised it; writePng() later puts it in its
// exception.
[[noreturn]] void onError(png_structp png, png_const_charp message)
{
    WriteState* state = static_cast<WriteState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", message != nullptr ? message : "unknown error");
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// Samples per pixel. A palette pixel counts as one because its sample is an index, not a colour.
int channelsOf(int colourType)
{
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: throw std::invalid_argument("png fixture: unknown colour type " + std::to_string(colourType));
    }
}

bool depthAllowed(int colourType, int bitDepth)
{
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY: return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16;
    case PNG_COLOR_TYPE_PALETTE: return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
    // Reached for grey with alpha, RGB and RGB with alpha; validate() calls channelsOf() first,
    // which throws for unknown types.
    default: return bitDepth == 8 || bitDepth == 16;
    }
}

void check(bool condition, const char* what)
{
    if (!condition) {
        throw std::invalid_argument(std::string("png fixture: ") + what);
    }
}

// Throws std::invalid_argument on the first rule broken. packRows() depends on these checks: it
// reads exactly width * height * channels samples and does not mask them to the bit depth.
void validate(const PngFixture& f)
{
    const int channels = channelsOf(f.colourType);
    check(depthAllowed(f.colourType, f.bitDepth), "bit depth not allowed for this colour type");
    check(f.width > 0 && f.height > 0, "empty picture");
    check(f.samples.size() == static_cast<std::size_t>(f.width) * f.height * channels, "wrong number of samples");
    // The largest value the depth can hold: 15 for 4 bits, 65535 for 16.
    const unsigned maxSample = (1u << f.bitDepth) - 1;
    for (std::uint16_t sample : f.samples) {
        check(sample <= maxSample, "sample does not fit the bit depth");
    }
    const bool palette = f.colourType == PNG_COLOR_TYPE_PALETTE;
    if (palette) {
        // An index of bitDepth bits can reach 2^bitDepth entries, so a 2-bit picture may have at
        // most 4 colours.
        check(!f.palette.empty() && f.palette.size() <= (std::size_t{1} << f.bitDepth), "bad palette size");
        check(f.paletteAlpha.size() <= f.palette.size(), "more alphas than palette entries");
        check(!f.transparentColour, "palette pictures take paletteAlpha, not transparentColour");
    } else {
        check(f.palette.empty() && f.paletteAlpha.empty(), "palette given for a picture without one");
    }
    if (f.transparentColour) {
        check(f.colourType == PNG_COLOR_TYPE_GRAY || f.colourType == PNG_COLOR_TYPE_RGB,
              "a transparent colour needs a grey or RGB picture");
        const auto& colour = *f.transparentColour;
        // Grey pictures use only the first component, so the other two are not checked for them.
        const bool fits = colour[0] <= maxSample &&
                          (f.colourType == PNG_COLOR_TYPE_GRAY || (colour[1] <= maxSample && colour[2] <= maxSample));
        check(fits, "transparent colour does not fit the bit depth");
    }
}

// Packs the samples into PNG rows: bits from the top of each byte, 16-bit big-endian.
std::vector<std::uint8_t> packRows(const PngFixture& f, std::size_t rowBytes)
{
    const std::size_t perRow = static_cast<std::size_t>(f.width) * channelsOf(f.colourType);
    // The zero fill matters: samples below 16 bits are ORed into their bytes, and unused bits at
    // the end of a row stay 0.
    std::vector<std::uint8_t> packed(rowBytes * f.height, 0);
    for (int y = 0; y < f.height; ++y) {
        std::uint8_t* row = packed.data() + static_cast<std::size_t>(y) * rowBytes;
        const std::uint16_t* in = f.samples.data() + static_cast<std::size_t>(y) * perRow;
        for (std::size_t i = 0; i < perRow; ++i) {
            if (f.bitDepth == 16) {
                row[2 * i] = static_cast<std::uint8_t>(in[i] >> 8);
                row[2 * i + 1] = static_cast<std::uint8_t>(in[i] & 0xFF);
            } else {
                const std::size_t bit = i * f.bitDepth;
                // With 2-bit samples, sample 5 starts at bit 10: byte 1, shift 8 - 2 - 2 = 4, so
                // the value 3 becomes 0x30. At 8 bits the shift is always 0.
                const int shift = 8 - f.bitDepth - static_cast<int>(bit % 8);
                row[bit / 8] = static_cast<std::uint8_t>(row[bit / 8] | (in[i] << shift));
            }
        }
    }
    return packed;
}

// Everything libpng is asked to do, behind one setjmp. Returns false on a libpng error.
bool writeImage(png_structp png, png_infop info, const PngFixture* f, png_bytepp rows, const png_color* palette,
                const png_byte* alphas, const png_color_16* transparent)
{
    // setjmp returns 0 at first; an error in any call below comes back here through onError() with
    // 1.
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    // The header goes first because libpng checks the palette and transparency against its colour
    // type and depth.
    png_set_IHDR(png, info, static_cast<png_uint_32>(f->width), static_cast<png_uint_32>(f->height), f->bitDepth,
                 f->colourType, f->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (palette != nullptr) {
        png_set_PLTE(png, info, palette, static_cast<int>(f->palette.size()));
    }
    if (alphas != nullptr) {
        png_set_tRNS(png, info, alphas, static_cast<int>(f->paletteAlpha.size()), nullptr);
    }
    if (transparent != nullptr) {
        png_set_tRNS(png, info, nullptr, 0, transparent);
    }
    png_write_info(png, info);
    // Takes full-size rows even for an interlaced picture; libpng makes the Adam7 passes from them
    // itself.
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Reads a big-endian value; the caller must make sure that four bytes exist at offset. Each byte
// is widened before its shift, so a top byte of 0x80 or more does not overflow an int.
std::uint32_t readUint32(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    return (std::uint32_t{bytes[offset]} << 24) | (std::uint32_t{bytes[offset + 1]} << 16) |
           (std::uint32_t{bytes[offset + 2]} << 8) | bytes[offset + 3];
}

std::uint32_t chunkCrc(const std::uint8_t* data, std::size_t size)
{
    return static_cast<std::uint32_t>(crc32(0, data, static_cast<uInt>(size)));
}

}  // namespace

std::vector<std::uint8_t> writePng(const PngFixture& fixture)
{
    validate(fixture);

    std::vector<std::uint8_t> out;
    WriteState state{&out, false, {}};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, onError, onWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // Declared before the null check so that the structs are freed on every way out, including
    // both throws. It holds the addresses of the two pointers and looks at info only on
    // destruction.
    struct Release {
        png_structp* png;
        png_infop* info;
        ~Release() { png_destroy_write_struct(png, *info != nullptr ? info : nullptr); }
    } release{&png, &info};
    if (png == nullptr || info == nullptr) {
        throw std::runtime_error("png fixture: cannot create libpng structures");
    }
    png_set_write_fn(png, &state, writeToMemory, flushNothing);

    const std::size_t bitsPerPixel = static_cast<std::size_t>(channelsOf(fixture.colourType)) * fixture.bitDepth;
    // Rounds up to whole bytes: 5 one-bit grey pixels need (5 + 7) / 8 = 1 byte, 3 RGB pixels at
    // 16 bits need 18.
    const std::size_t rowBytes = (static_cast<std::size_t>(fixture.width) * bitsPerPixel + 7) / 8;
    std::vector<std::uint8_t> packed = packRows(fixture, rowBytes);
    std::vector<png_bytep> rows(fixture.height);
    for (int y = 0; y < fixture.height; ++y) {
        // The row pointers point into packed, which must not be resized or destroyed until
        // writeImage() has returned.
        rows[y] = packed.data() + static_cast<std::size_t>(y) * rowBytes;
    }

    std::vector<png_color> palette;
    for (const auto& entry : fixture.palette) {
        palette.push_back(png_color{entry[0], entry[1], entry[2]});
    }
    png_color_16 transparent{};
    if (fixture.transparentColour) {
        const auto& colour = *fixture.transparentColour;
        // libpng reads gray for grey pictures and red, green and blue for RGB ones, so the first
        // component fills both fields.
        transparent.gray = colour[0];
        transparent.red = colour[0];
        transparent.green = colour[1];
        transparent.blue = colour[2];
    }

    // A null pointer tells writeImage() to leave out that chunk.
    if (!writeImage(png, info, &fixture, rows.data(), palette.empty() ? nullptr : palette.data(),
                    fixture.paletteAlpha.empty() ? nullptr : fixture.paletteAlpha.data(),
                    fixture.transparentColour ? &transparent : nullptr)) {
        throw std::runtime_error(std::string("png fixture: libpng failed: ") + state.message);
    }
    return out;
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing before the test flushes buffered data, so a late write failure is reported as well
    // as a failed open.
    file.close();
    if (!file) {
        throw std::runtime_error("cannot write " + path);
    }
}

// Returns an empty list when the signature does not match, and otherwise the chunks up to the
// first incomplete one. Checksums are not verified.
std::vector<PngChunk> listChunks(const std::vector<std::uint8_t>& png)
{
    std::vector<PngChunk> chunks;
    if (png.size() < sizeof signature || std::memcmp(png.data(), signature, sizeof signature) != 0) {
        return chunks;
    }
    std::size_t offset = sizeof signature;
    // 12 bytes is the smallest chunk: length, type and checksum of 4 bytes each, with no data.
    while (png.size() - offset >= 12) {
        PngChunk chunk;
        chunk.offset = offset;
        chunk.length = readUint32(png, offset);
        chunk.type.assign(reinterpret_cast<const char*>(png.data() + offset + 4), 4);
        chunk.dataOffset = offset + 8;
        // Subtracting avoids the overflow that adding 12 to a huge length could cause, and the
        // loop condition keeps the subtraction from wrapping. With 25 bytes left, a length of 13
        // fits and 14 ends the list.
        if (chunk.length > png.size() - offset - 12) {
            break;
        }
        chunks.push_back(chunk);
        offset = chunk.end();
    }
    return chunks;
}

// Returns the first match when a type occurs more than once, and throws when there is none, as for
// bytes without a PNG signature.
PngChunk findChunk(const std::vector<std::uint8_t>& png, const std::string& type)
{
    for (const PngChunk& chunk : listChunks(png)) {
        if (chunk.type == type) {
            return chunk;
        }
    }
    throw std::runtime_error("png fixture: no " + type + " chunk");
}

std::vector<std::uint8_t> makeChunk(const std::string& type, const std::vector<std::uint8_t>& data)
{
    if (type.size() != 4) {
        throw std::invalid_argument("png fixture: chunk types have four letters");
    }
    std::vector<std::uint8_t> chunk(12 + data.size());
    putUint32(chunk, 0, static_cast<std::uint32_t>(data.size()));
    std::memcpy(chunk.data() + 4, type.data(), 4);
    std::copy(data.begin(), data.end(), chunk.begin() + 8);
    // Computed last because it covers the type and data just copied, but not the length. For 3
    // data bytes it covers 7 bytes from offset 4 and lands at offset 11.
    putUint32(chunk, 8 + data.size(), chunkCrc(chunk.data() + 4, 4 + data.size()));
    return chunk;
}

// Recomputes the checksum after the chunk's type or data was edited in place. It uses the offsets
// and length held in chunk, so these must still match the layout of png.
void fixCrc(std::vector<std::uint8_t>& png, const PngChunk& chunk)
{
    putUint32(png, chunk.dataOffset + chunk.length, chunkCrc(png.data() + chunk.offset + 4, 4 + chunk.length));
}

void putUint32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value)
{
    // The last byte is written first, through at(), so a value that does not fit throws before
    // anything has changed.
    bytes.at(offset + 3) = static_cast<std::uint8_t>(value);
    bytes[offset] = static_cast<std::uint8_t>(value >> 24);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 16);
    bytes[offset + 2] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace rimeholt::testing
