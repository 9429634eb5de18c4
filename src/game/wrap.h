// Positions are 32-bit and wrap around at the ends of their range, two's complement,
// as a snowball thrown far enough will find out. Signed overflow is undefined in C++,
// so the arithmetic goes through unsigned integers.
#pragma once

#include <cstdint>

namespace rimeholt {

constexpr std::int32_t wrappingAdd(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

constexpr std::int32_t wrappingSubtract(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

}  // namespace rimeholt
