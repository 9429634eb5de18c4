// What the demo reader and writer share beyond the public header: the letters that start
// the records, and the checksum that closes every block.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rimeholt::demo {

inline constexpr char frameRecord = 'F';
inline constexpr char repeatRecord = 'R';
inline constexpr char blockRecord = 'C';
inline constexpr char endRecord = 'E';

// FNV-1a, 32 bits: each block's checksum, byte by byte from `checksumStart`.
inline constexpr std::uint32_t checksumStart = 2166136261u;
constexpr std::uint32_t checksumStep(std::uint32_t sum, std::uint8_t byte)
{
    return (sum ^ byte) * 16777619u;
}

std::uint32_t checksum(const std::uint8_t* bytes, std::size_t size);

}  // namespace rimeholt::demo
