// Writes the PNG fuzzer's seed corpus into a folder: small pictures of every colour type,
// bit depth, interlacing and transparency chunk, made by the tests' PNG writer, and the
// same pictures broken in chosen places. The file names say what the loader must do:
//   ok_*    decodes
//   bad_*   is refused with an ImageError
//   edge_*  either; damage that libpng may or may not forgive
// tests/test_png_corpus.cpp holds the loader to that for every committed file.
//
//   png_make_corpus tests/fuzz/corpus
#include <png.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/png_writer.h"

namespace {

namespace fx = rimeholt::testing;
using namespace std::string_view_literals;
using Bytes = std::vector<std::uint8_t>;

// Samples stored for one pixel. Grey has one, and so has a palette picture, whose sample is an
// index into the palette; both take the default.
int channelsOf(int colourType)
{
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;
    }
}

// A picture whose samples follow a fixed pseudo-random sequence, so every run writes
// the same bytes.
fx::PngFixture picture(int width, int height, int colourType, int bitDepth, bool interlaced = false)
{
    fx::PngFixture f;
    f.width = width;
    f.height = height;
    f.colourType = colourType;
    f.bitDepth = bitDepth;
    f.interlaced = interlaced;
    // The sequence starts from the picture's own shape: 7 by 5, grey, 1 bit gives 55433 + 523645 +
    // 0 + 1 = 579079. Interlacing is left out, so a picture has the same samples with it or
    // without.
    std::uint32_t state = static_cast<std::uint32_t>(width * 7919 + height * 104729 + colourType * 31 + bitDepth);
    const std::size_t count = static_cast<std::size_t>(width) * height * channelsOf(colourType);
    // Zero marks a palette picture, whose samples are bounded by the palette's size instead. At 16
    // bits the limit is 65536, so the largest sample, 65535, still fits the uint16_t.
    const std::uint32_t limit = colourType == PNG_COLOR_TYPE_PALETTE ? 0 : (1u << bitDepth);
    // Depths 1 and 2 give 2 and 4 entries; depths 4 and 8 stop at 12. Indices are taken modulo
    // this number, so each one has an entry.
    const std::size_t paletteSize = std::min<std::size_t>(std::size_t{1} << bitDepth, 12);
    for (std::size_t i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a sequence repeat after a few steps, so the lowest eight are
        // dropped; the 24 left are enough for a 16-bit sample.
        const std::uint32_t value = state >> 8;
        f.samples.push_back(static_cast<std::uint16_t>(limit != 0 ? value % limit : value % paletteSize));
    }
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        for (std::size_t i = 0; i < paletteSize; ++i) {
            // With at most 12 entries the last level is 11 * 20 = 220, so none of the three
            // components overflows its byte.
            const auto level = static_cast<std::uint8_t>(i * 20);
            f.palette.push_back({level, static_cast<std::uint8_t>(255 - level), static_cast<std::uint8_t>(i * 7)});
        }
    }
    return f;
}

Bytes concat(const Bytes& a, const Bytes& b)
{
    Bytes out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

// Puts a finished chunk, with its length and CRC, directly in front of the named one. Calling it
// twice with the same chunkType leaves the chunks in the order of the calls.
Bytes insertBefore(const Bytes& png, const std::string& chunkType, const Bytes& chunk)
{
    const fx::PngChunk at = fx::findChunk(png, chunkType);
    Bytes out(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(at.offset));
    out.insert(out.end(), chunk.begin(), chunk.end());
    out.insert(out.end(), png.begin() + static_cast<std::ptrdiff_t>(at.offset), png.end());
    return out;
}

// Leaves out the chunk from its length field to the end of its CRC, so that what follows still
// starts on a chunk boundary.
Bytes withoutChunk(const Bytes& png, const std::string& chunkType)
{
    const fx::PngChunk at = fx::findChunk(png, chunkType);
    Bytes out(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(at.offset));
    out.insert(out.end(), png.begin() + static_cast<std::ptrdiff_t>(at.end()), png.end());
    return out;
}

// Keeps the first `size` bytes. A size beyond the end gives the whole file, where the bare
// iterator would run past it.
Bytes cut(const Bytes& png, std::size_t size)
{
    return Bytes(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(std::min(size, png.size())));
}

// Sets one byte of a chunk's data and, unless told not to, its CRC to match.
Bytes patch(const Bytes& png, const std::string& chunkType, std::size_t at, std::uint8_t value, bool fixCrc = true)
{
    Bytes out = png;
    const fx::PngChunk chunk = fx::findChunk(out, chunkType);
    // `at` counts from the first byte of the chunk's data, after the length and type. The bounds
    // check covers the whole file, not the chunk: too large an offset would land in the CRC or the
    // next chunk.
    out.at(chunk.dataOffset + at) = value;
    if (fixCrc) {
        fx::fixCrc(out, chunk);
    }
    return out;
}

// Like patch for a four-byte field such as the width (at 0) or height (at 4) of IHDR. The CRC is
// made to match, so that a reader meets the bad value and does not stop at the checksum.
Bytes patchUint32(const Bytes& png, const std::string& chunkType, std::size_t at, std::uint32_t value)
{
    Bytes out = png;
    const fx::PngChunk chunk = fx::findChunk(out, chunkType);
    fx::putUint32(out, chunk.dataOffset + at, value);
    fx::fixCrc(out, chunk);
    return out;
}

// The IDAT data cut into two chunks: a valid file whose stream crosses a chunk boundary.
Bytes splitIdat(const Bytes& png)
{
    const fx::PngChunk idat = fx::findChunk(png, "IDAT");
    const auto data = png.begin() + static_cast<std::ptrdiff_t>(idat.dataOffset);
    // An odd length gives the second part the extra byte: 101 bytes become 50 and 51.
    const std::size_t half = idat.length / 2;
    Bytes out(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(idat.offset));
    for (const Bytes& part : {Bytes(data, data + static_cast<std::ptrdiff_t>(half)),
                              Bytes(data + static_cast<std::ptrdiff_t>(half), data + idat.length)}) {
        // Each part needs a length and CRC of its own; the zlib stream simply continues from one
        // chunk to the next.
        const Bytes chunk = fx::makeChunk("IDAT", part);
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    out.insert(out.end(), png.begin() + static_cast<std::ptrdiff_t>(idat.end()), png.end());
    return out;
}

// Takes a string_view so that a zero byte can be part of the text: with the sv suffix "Title\0x"
// is 7 bytes, while a plain literal would end at the zero.
Bytes text(std::string_view s)
{
    return Bytes(s.begin(), s.end());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    // A folder that already exists is fine. Files in it are not removed, so one whose name is no
    // longer written here stays behind.
    std::filesystem::create_directories(folder);
    int written = 0;
    auto put = [&](const std::string& name, const Bytes& bytes) {
        fx::writeFile((folder / (name + ".png")).string(), bytes);
        ++written;
    };

    // Every colour type and depth the format allows, a few interlaced.
    for (int depth : {1, 2, 4, 8, 16}) {
        // Only depth 2 is interlaced. Seven pixels a row leave unused bits in the last byte at
        // depths 1, 2 and 4.
        put("ok_grey_" + std::to_string(depth), fx::writePng(picture(7, 5, PNG_COLOR_TYPE_GRAY, depth, depth == 2)));
    }
    // The format has no 16-bit palette pictures, so the depths end at 8. Here depth 4 is the
    // interlaced one.
    for (int depth : {1, 2, 4, 8}) {
        put("ok_palette_" + std::to_string(depth),
            fx::writePng(picture(9, 4, PNG_COLOR_TYPE_PALETTE, depth, depth == 4)));
    }
    // Colour types with several samples a pixel exist only at these two depths.
    for (int depth : {8, 16}) {
        const std::string d = std::to_string(depth);
        put("ok_grey_alpha_" + d, fx::writePng(picture(5, 5, PNG_COLOR_TYPE_GRAY_ALPHA, depth)));
        put("ok_rgb_" + d, fx::writePng(picture(6, 4, PNG_COLOR_TYPE_RGB, depth)));
        put("ok_rgba_" + d, fx::writePng(picture(4, 6, PNG_COLOR_TYPE_RGB_ALPHA, depth)));
        put("ok_rgba_" + d + "_interlaced", fx::writePng(picture(11, 9, PNG_COLOR_TYPE_RGB_ALPHA, depth, true)));
    }
    // Pictures so small that most interlace passes are empty.
    put("ok_rgb_1x1_interlaced", fx::writePng(picture(1, 1, PNG_COLOR_TYPE_RGB, 8, true)));
    // Of the seven passes the second, third and fifth are empty here; the others hold 1, 1, 1 and
    // 3 pixels.
    put("ok_grey_3x2_interlaced", fx::writePng(picture(3, 2, PNG_COLOR_TYPE_GRAY, 8, true)));
    put("ok_grey_1x40", fx::writePng(picture(1, 40, PNG_COLOR_TYPE_GRAY, 4)));

    // Transparency chunks.
    fx::PngFixture paletteAlpha = picture(8, 3, PNG_COLOR_TYPE_PALETTE, 8);
    // Five alphas for a palette of 12: the format lets the list be shorter than the palette, and
    // the entries after it are opaque.
    paletteAlpha.paletteAlpha = {0, 127, 128, 255, 10};
    put("ok_palette_trns", fx::writePng(paletteAlpha));
    fx::PngFixture greyKey = picture(6, 3, PNG_COLOR_TYPE_GRAY, 2);
    greyKey.transparentColour = std::array<std::uint16_t, 3>{1, 0, 0};
    put("ok_grey_trns", fx::writePng(greyKey));
    fx::PngFixture rgbKey = picture(5, 3, PNG_COLOR_TYPE_RGB, 16, true);
    // The key is the first pixel's own colour, so at least that pixel becomes transparent; a
    // 16-bit colour picked freely would hardly ever occur in the picture.
    rgbKey.transparentColour = std::array<std::uint16_t, 3>{rgbKey.samples[0], rgbKey.samples[1], rgbKey.samples[2]};
    put("ok_rgb_16_trns_interlaced", fx::writePng(rgbKey));

    // Valid files laid out differently: ancillary chunks, and the data in two chunks.
    const Bytes rgb = fx::writePng(picture(6, 6, PNG_COLOR_TYPE_RGB, 8));
    put("ok_text_and_gamma",
        insertBefore(insertBefore(rgb, "IDAT", fx::makeChunk("tEXt", text("Comment\0fuzz seed"sv))), "IDAT",
                     fx::makeChunk("gAMA", {0, 0, 0xB1, 0x8F})));
    // The small first letter marks a chunk as ancillary, which a reader that does not know it may
    // skip. Compare CRIT below, whose capital makes it critical.
    put("ok_private_chunk", insertBefore(rgb, "IDAT", fx::makeChunk("prIv", text("anything"))));
    put("ok_split_idat", splitIdat(rgb));

    // Broken beyond repair.
    const Bytes rgba = fx::writePng(picture(8, 8, PNG_COLOR_TYPE_RGB_ALPHA, 8));
    // These positions hold for rgba and for copies with bytes changed in place, not once a chunk
    // has been inserted or removed.
    const fx::PngChunk ihdr = fx::findChunk(rgba, "IHDR");
    const fx::PngChunk idat = fx::findChunk(rgba, "IDAT");
    put("bad_empty", {});
    put("bad_not_png", text("GIF89a this is not a PNG file"));
    put("bad_signature_only", cut(rgba, 8));
    put("bad_signature_damaged", [&] {
        Bytes out = rgba;
        out[1] = 'p';
        return out;
    }());
    // Ends inside the header's fields, after the width and two bytes of the height.
    put("bad_ihdr_cut", cut(rgba, ihdr.dataOffset + 6));
    // Interlace method 1 is itself a valid value; what is wrong is the CRC, left as it was for 0.
    put("bad_ihdr_crc", patch(rgba, "IHDR", 12, 1, false));
    put("bad_zero_width", patchUint32(rgba, "IHDR", 0, 0));
    // Valid in the format, but above maxImageSide (8192). The height in the next file is the
    // largest the format can state, so there too it is the size limit that counts.
    put("bad_too_wide", patchUint32(rgba, "IHDR", 0, 9000));
    put("bad_too_tall", patchUint32(rgba, "IHDR", 4, 0x7FFFFFFF));
    // Depth 4 exists for grey and palette pictures, not for RGBA. Likewise there is no colour type
    // 5, and interlace methods end at 1.
    put("bad_bit_depth", patch(rgba, "IHDR", 8, 4));
    put("bad_colour_type", patch(rgba, "IHDR", 9, 5));
    put("bad_interlace_method", patch(rgba, "IHDR", 12, 2));
    put("bad_idat_cut", cut(rgba, idat.dataOffset + idat.length / 2));
    put("bad_idat_missing", withoutChunk(rgba, "IDAT"));
    // The CRC matches here, so the damage is left for zlib to find in its stream header.
    put("bad_zlib_header", patch(rgba, "IDAT", 0, 0xFF));
    // The exclusive or with a non-zero value always changes the byte, whatever the compressor
    // wrote there; a fixed value might happen to be the same.
    put("bad_idat_crc", patch(rgba, "IDAT", 3, static_cast<std::uint8_t>(rgba[idat.dataOffset + 3] ^ 0x55), false));
    put("bad_chunk_length", [&] {
        Bytes out = rgba;
        // A chunk starts with its length field. This value is still within the format's limit of
        // 0x7FFFFFFF, but far more than the file holds, so the data runs out.
        fx::putUint32(out, idat.offset, 0x7FFFFFF0u);
        return out;
    }());
    put("bad_critical_unknown", insertBefore(rgba, "IDAT", fx::makeChunk("CRIT", text("must understand"))));
    // The inner Bytes drops the 8-byte signature, so the header chunk comes first and ends at
    // ihdr.end() - 8 = 25. The cut leaves just that chunk, a valid copy of the first header.
    put("bad_second_ihdr", insertBefore(rgba, "IDAT", cut(Bytes(rgba.begin() + 8, rgba.end()), ihdr.end() - 8)));
    const Bytes palette = fx::writePng(picture(9, 4, PNG_COLOR_TYPE_PALETTE, 4));
    // A palette picture cannot do without PLTE: its samples are indices with no colours to stand
    // for.
    put("bad_palette_missing", withoutChunk(palette, "PLTE"));
    // The zlib stream of a smaller picture: too few rows.
    const Bytes shortData = fx::writePng(picture(8, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8));
    const fx::PngChunk shortIdat = fx::findChunk(shortData, "IDAT");
    // The header promises 8 rows of 1 + 8 * 4 = 33 bytes, 264 in all, and the stream unpacks to 2
    // rows, 66 bytes. Its chunks and CRCs are in order, so only the missing rows are wrong.
    put("bad_too_little_data",
        concat(cut(rgba, idat.offset), concat(Bytes(shortData.begin() + static_cast<std::ptrdiff_t>(shortIdat.offset),
                                                    shortData.begin() + static_cast<std::ptrdiff_t>(shortIdat.end())),
                                              fx::makeChunk("IEND", {}))));

    // Damage that may be forgiven: after the pixels, or in chunks the loader does not need.
    put("edge_no_iend", cut(rgba, idat.end()));
    // Byte 6 of the data is the x after "Title" and its zero byte. It changes without its CRC, in
    // a chunk that holds no pixels.
    put("edge_text_crc",
        patch(insertBefore(rgba, "IDAT", fx::makeChunk("tEXt", text("Title\0x"sv))), "tEXt", 6, 'y', false));
    put("edge_trailing_garbage", concat(rgba, text("and then some bytes after IEND")));
    put("edge_palette_index_too_large", [&] {
        fx::PngFixture f = picture(4, 4, PNG_COLOR_TYPE_PALETTE, 8);
        // The samples run up to 11, so they are brought down to 0 and 1 to match the two entries
        // left. The picture is consistent when it is written; only the exchange of PLTE below
        // breaks it.
        f.palette.resize(2);
        for (auto& sample : f.samples) {
            sample = static_cast<std::uint16_t>(sample % 2);
        }
        Bytes out = fx::writePng(f);
        const fx::PngChunk plte = fx::findChunk(out, "PLTE");
        // Keep one entry only: every index 1 now points past the palette.
        Bytes shorter(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(plte.offset));
        const Bytes one = fx::makeChunk("PLTE", {10, 20, 30});
        shorter.insert(shorter.end(), one.begin(), one.end());
        shorter.insert(shorter.end(), out.begin() + static_cast<std::ptrdiff_t>(plte.end()), out.end());
        return shorter;
    }());

    std::printf("wrote %d files into %s\n", written, folder.string().c_str());
    return 0;
}
