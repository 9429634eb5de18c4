#include "png/png.h"

#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>
#include <vector>

#include "system/system.h"

// libpng reports errors by longjmp. The functions below that call setjmp hold nothing
// but raw pointers and plain values, so the jump never skips a destructor; everything
// that needs cleaning up is owned by their callers, which turn a failed step into an
// ImageError once they are back in ordinary C++.

namespace rimeholt {

namespace {

constexpr std::size_t pngSignatureSize = 8;
constexpr std::size_t maxChunkBytes = std::size_t{8} << 20;  // 8 MiB for any one ancillary chunk

// Shared with libpng's callbacks through its io and error pointers. Plain data only.
struct DecodeState {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t offset;
    bool truncated;
    char message[256];
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length)
{
    DecodeState* state = static_cast<DecodeState*>(png_get_io_ptr(png));
    if (length > state->size - state->offset) {
        state->truncated = true;
        png_error(png, "truncated");
    }
    std::memcpy(out, state->data + state->offset, length);
    state->offset += length;
}

[[noreturn]] void onError(png_structp png, png_const_charp message)
{
    DecodeState* state = static_cast<DecodeState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", message != nullptr ? message : "unknown error");
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp)
{
    // A picture the game can still show is not worth a word on the console.
}

// Owns libpng's read structures for the length of one decode.
class ReadStructs {
public:
    explicit ReadStructs(DecodeState* state)
        : png_(png_create_read_struct(PNG_LIBPNG_VER_STRING, state, onError, onWarning))
    {
        if (png_ != nullptr) {
            info_ = png_create_info_struct(png_);
        }
    }
    ~ReadStructs() { png_destroy_read_struct(&png_, info_ != nullptr ? &info_ : nullptr, nullptr); }
    ReadStructs(const ReadStructs&) = delete;
    ReadStructs& operator=(const ReadStructs&) = delete;

    bool valid() const { return png_ != nullptr && info_ != nullptr; }
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

private:
    png_structp png_;
    png_infop info_ = nullptr;
};

// What the header says and how the rows will come out once transformed.
struct Layout {
    png_uint_32 width;
    png_uint_32 height;
    bool hasAlpha;
    bool tooLarge;
    png_size_t rowBytes;
};

bool sideTooLarge(png_uint_32 side)
{
    return side > static_cast<png_uint_32>(maxImageSide);
}

// Reads the chunks up to the image data and sets up the conversion to 8-bit RGBA.
// Returns false when libpng raised an error (the message is in the DecodeState).
bool readHeader(png_structp png, png_infop info, Layout* layout)
{
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_sig_bytes(png, static_cast<int>(pngSignatureSize));
    png_set_user_limits(png, static_cast<png_uint_32>(maxImageSide), static_cast<png_uint_32>(maxImageSide));
    png_set_chunk_malloc_max(png, maxChunkBytes);
    // Only IHDR, PLTE, tRNS, IDAT and IEND make the picture; every other chunk is skipped
    // over without a buffer. libpng 1.6.39 holds known ancillary chunks such as sPLT to no
    // size limit (not even the one above) and zeroes a buffer of the declared length before
    // reading, so a 134-byte file declaring a 1.2 GB sPLT cost 1.2 GB and seconds to refuse.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(png, info);

    layout->width = png_get_image_width(png, info);
    layout->height = png_get_image_height(png, info);
    if (sideTooLarge(layout->width) || sideTooLarge(layout->height)) {
        layout->tooLarge = true;
        return true;
    }
    const png_byte colourType = png_get_color_type(png, info);
    layout->hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;

    png_set_expand(png);
    png_set_tRNS_to_alpha(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    if (!layout->hasAlpha) {
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    layout->rowBytes = png_get_rowbytes(png, info);
    return true;
}

// Decodes every row (all passes when interlaced) into `rows`.
bool readRows(png_structp png, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_read_image(png, rows);
    return true;
}

[[noreturn]] void fail(const std::string& name, const std::string& reason)
{
    throw ImageError(name + ": " + reason);
}

[[noreturn]] void failFromLibpng(const std::string& name, const DecodeState& state)
{
    if (state.truncated) {
        fail(name, "truncated");
    }
    fail(name, std::string("broken PNG data (") + state.message + ")");
}

// The PNG chunk checksum: zlib's CRC-32 over the chunk's type and data.
std::uint32_t chunkCrc(const std::uint8_t* bytes, std::size_t size)
{
    return static_cast<std::uint32_t>(crc32(0, bytes, static_cast<uInt>(size)));
}

// The declared size, read straight from an intact IHDR chunk, so that a huge picture is
// refused with its size in the message before libpng looks any further. A damaged
// header is left for libpng to report.
bool declaredSize(const std::uint8_t* bytes, std::size_t size, png_uint_32* width, png_uint_32* height)
{
    constexpr std::size_t ihdrLength = 13;
    constexpr std::size_t ihdrEnd = pngSignatureSize + 8 + ihdrLength + 4;  // length, type, data, CRC
    const std::uint8_t* chunk = bytes + pngSignatureSize;
    if (size < ihdrEnd || png_get_uint_32(chunk) != ihdrLength || std::memcmp(chunk + 4, "IHDR", 4) != 0 ||
        png_get_uint_32(chunk + 8 + ihdrLength) != chunkCrc(chunk + 4, 4 + ihdrLength)) {
        return false;
    }
    *width = png_get_uint_32(chunk + 8);
    *height = png_get_uint_32(chunk + 12);
    return true;
}

[[noreturn]] void failTooLarge(const std::string& name, png_uint_32 width, png_uint_32 height)
{
    fail(name, "too large (" + std::to_string(width) + " x " + std::to_string(height) + ", at most " +
                   std::to_string(maxImageSide) + " x " + std::to_string(maxImageSide) + ")");
}

}  // namespace

Image decodePng(const std::uint8_t* bytes, std::size_t size, const std::string& name)
{
    if (size == 0) {
        fail(name, "empty file");
    }
    if (size < pngSignatureSize || png_sig_cmp(bytes, 0, pngSignatureSize) != 0) {
        fail(name, "not a PNG file");
    }
    png_uint_32 declaredWidth = 0;
    png_uint_32 declaredHeight = 0;
    if (declaredSize(bytes, size, &declaredWidth, &declaredHeight) &&
        (sideTooLarge(declaredWidth) || sideTooLarge(declaredHeight))) {
        failTooLarge(name, declaredWidth, declaredHeight);
    }

    DecodeState state{bytes, size, pngSignatureSize, false, {}};
    ReadStructs structs(&state);
    if (!structs.valid()) {
        fail(name, "out of memory");
    }
    png_set_read_fn(structs.png(), &state, readFromMemory);

    Layout layout{};
    if (!readHeader(structs.png(), structs.info(), &layout)) {
        failFromLibpng(name, state);
    }
    if (layout.tooLarge) {
        failTooLarge(name, layout.width, layout.height);
    }
    if (layout.width == 0 || layout.height == 0) {
        fail(name, "broken PNG data (no pixels)");
    }
    const std::size_t width = layout.width;
    const std::size_t height = layout.height;
    const std::size_t rowBytes = width * 4;  // at most 8192 * 4: no overflow
    if (layout.rowBytes != rowBytes) {
        fail(name, "unsupported pixel layout");
    }

    std::vector<std::uint8_t> rgba;
    std::vector<png_bytep> rows;
    try {
        rgba.resize(rowBytes * height);  // at most 256 MiB
        rows.resize(height);
    } catch (const std::bad_alloc&) {
        fail(name, "out of memory");
    }
    for (std::size_t y = 0; y < height; ++y) {
        rows[y] = rgba.data() + y * rowBytes;
    }
    if (!readRows(structs.png(), rows.data())) {
        failFromLibpng(name, state);
    }

    // The game's own pictures have no alpha: black is their mask colour.
    if (!layout.hasAlpha) {
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            const bool black = rgba[i] == 0 && rgba[i + 1] == 0 && rgba[i + 2] == 0;
            rgba[i + 3] = black ? 0 : 0xFF;
        }
    }
    return Image(static_cast<int>(width), static_cast<int>(height), rgba);
}

namespace {

// The picture's path from the root, for its messages: a game that cannot load a picture
// names the folder it looked in (its own), not only the picture.
std::string fullName(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(pathFromUtf8(path), error);
    if (error) {
        return path;
    }
    const std::u8string name = full.lexically_normal().u8string();
    return {name.begin(), name.end()};
}

}  // namespace

Image loadPng(const std::string& path)
{
    const std::string name = fullName(path);
    struct CloseFile {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, CloseFile> file(openFile(path, "rb"));
    if (!file) {
        const int error = errno;
        fail(name, std::string("cannot open (") + std::strerror(error) + ")");
    }

    std::vector<std::uint8_t> bytes;
    std::uint8_t block[64 * 1024];
    for (;;) {
        const std::size_t count = std::fread(block, 1, sizeof block, file.get());
        bytes.insert(bytes.end(), block, block + count);
        if (count < sizeof block) {
            break;
        }
    }
    if (std::ferror(file.get()) != 0) {
        const int error = errno;
        fail(name, std::string("cannot read (") + std::strerror(error) + ")");
    }
    return decodePng(bytes.data(), bytes.size(), name);
}

}  // namespace rimeholt
