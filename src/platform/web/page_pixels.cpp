#include "platform/web/page_pixels.h"

namespace rimeholt {

void toPagePixels(const std::uint32_t* from, std::uint32_t* to, std::size_t count)
{
    // The compiler makes this loop four pixels a step with SIMD (shifts, ands and ors); a
    // byte shuffle instead was no faster, the loop's time being memory's.
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t pixel = from[i];
        to[i] = 0xFF000000U | ((pixel & 0xFFU) << 16) | (pixel & 0xFF00U) | ((pixel >> 16) & 0xFFU);
    }
}

}  // namespace rimeholt
