// The canvas's pixels as the page's canvas takes them. The canvas keeps each pixel as a
// 0x00RRGGBB word; a canvas element's ImageData wants the bytes R, G, B, 255.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rimeholt {

// Writes `count` pixels of `from` into `to` as the bytes R, G, B, 255 of each, read as
// little-endian words (WebAssembly is little-endian).
void toPagePixels(const std::uint32_t* from, std::uint32_t* to, std::size_t count);

}  // namespace rimeholt
