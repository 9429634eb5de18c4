// libFuzzer target for the PNG loader. Any input must either decode to a sane image or
// be refused with an ImageError that names the file; anything else (another exception,
// a crash, a leak, a sanitizer report, a broken image) stops the fuzzer with the input.
//
// A mutated chunk nearly always fails its CRC, and libpng stops at the first bad CRC of
// a critical chunk. So each input is decoded twice: as it is, and with every chunk's CRC
// made right, which lets the mutations reach the chunk contents and the image data.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "png/png.h"

namespace {

constexpr char fileName[] = "fuzz.png";

// Where each decoded image's digest goes, so that reading its pixels is never optimised away.
volatile std::uint32_t digestSink = 0;

[[noreturn]] void broken(const char* what, int a = 0, int b = 0)
{
    std::fprintf(stderr, "png_fuzzer: %s (%d, %d)\n", what, a, b);
    std::abort();
}

// Every span of row `y` lies inside the row, in order, non-empty and apart; opaque()
// agrees with the spans on every pixel of the row. Returns a digest of the row.
std::uint32_t checkRow(const rimeholt::Image& image, int y)
{
    const std::vector<rimeholt::Span>& spans = image.spans(y);
    int previousEnd = -1;
    for (const rimeholt::Span& span : spans) {
        if (span.begin < 0 || span.begin >= span.end || span.end > image.width() || span.begin <= previousEnd) {
            broken("bad span", span.begin, span.end);
        }
        previousEnd = span.end;
    }
    std::uint32_t digest = 0;
    std::size_t next = 0;
    for (int x = 0; x < image.width(); ++x) {
        while (next < spans.size() && spans[next].end <= x) {
            ++next;
        }
        const bool inSpan = next < spans.size() && spans[next].begin <= x;
        if (image.opaque(x, y) != inSpan) {
            broken("opaque() disagrees with the spans", x, y);
        }
        const std::uint32_t colour = image.colour(x, y);
        if (colour > 0xFFFFFFu) {
            broken("colour with bits above 0xRRGGBB", x, y);
        }
        digest = digest * 31 + (inSpan ? colour : 0x1000000u);
    }
    return digest;
}

// A copy of the file with the CRC of every whole chunk after the signature set to
// match its type and data; chunks past the first one that does not fit stay as they are.
std::vector<std::uint8_t> withCrcsMended(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> out(data, data + size);
    std::size_t offset = 8;
    while (size >= offset && size - offset >= 12) {
        const std::size_t length = (std::size_t{out[offset]} << 24) | (std::size_t{out[offset + 1]} << 16) |
                                   (std::size_t{out[offset + 2]} << 8) | out[offset + 3];
        if (length > size - offset - 12) {
            break;
        }
        const auto crc = static_cast<std::uint32_t>(crc32(0, out.data() + offset + 4, static_cast<uInt>(4 + length)));
        std::uint8_t* at = out.data() + offset + 8 + length;
        at[0] = static_cast<std::uint8_t>(crc >> 24);
        at[1] = static_cast<std::uint8_t>(crc >> 16);
        at[2] = static_cast<std::uint8_t>(crc >> 8);
        at[3] = static_cast<std::uint8_t>(crc);
        offset += 12 + length;
    }
    return out;
}

void decodeOne(const std::uint8_t* data, std::size_t size)
{
    try {
        const rimeholt::Image image = rimeholt::decodePng(data, size, fileName);
        const int width = image.width();
        const int height = image.height();
        if (width < 1 || height < 1 || width > rimeholt::maxImageSide || height > rimeholt::maxImageSide) {
            broken("decoded to an impossible size", width, height);
        }
        // The first, middle and last rows in full; every row's spans are cheap to walk.
        std::uint32_t digest = checkRow(image, 0) ^ checkRow(image, height / 2) ^ checkRow(image, height - 1);
        for (int y = 0; y < height; ++y) {
            for (const rimeholt::Span& span : image.spans(y)) {
                if (span.begin < 0 || span.begin >= span.end || span.end > width) {
                    broken("bad span", span.begin, span.end);
                }
                digest += static_cast<std::uint32_t>(span.end - span.begin);
            }
        }
        digestSink = digest;
    } catch (const rimeholt::ImageError& error) {
        const char* message = error.what();
        const std::size_t nameLength = sizeof fileName - 1;
        if (std::strncmp(message, fileName, nameLength) != 0 || std::strncmp(message + nameLength, ": ", 2) != 0 ||
            message[nameLength + 2] == '\0') {
            std::fprintf(stderr, "png_fuzzer: message without the file name and a reason: \"%s\"\n", message);
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    decodeOne(data, size);
    const std::vector<std::uint8_t> mended = withCrcsMended(data, size);
    if (size > 0 && std::memcmp(mended.data(), data, size) != 0) {
        decodeOne(mended.data(), mended.size());
    }
    return 0;
}
