// PNG files into images, through libpng.
//
// Every colour type, bit depth and interlacing comes out as 8-bit RGBA; a transparency
// chunk becomes alpha; in a picture without any alpha the exactly black pixels become
// transparent and all others opaque (the game's pictures use black as their mask).
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "draw/image.h"

namespace rimeholt {

// A file that cannot be turned into an image. what() names the file, by its path from the
// root when it was loaded from a file, and the reason: for example
// "/usr/lib/games/rimeholt/snow.png: cannot open (No such file or directory)".
class ImageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Images larger than this on either side are refused as broken.
inline constexpr int maxImageSide = 8192;

// Reads and decodes the PNG file at `path` (in UTF-8, relative to the working folder or
// from the root). Throws ImageError.
Image loadPng(const std::string& path);

// Decodes a PNG held in memory; `name` is used in error messages. Throws ImageError.
Image decodePng(const std::uint8_t* bytes, std::size_t size, const std::string& name);

}  // namespace rimeholt
