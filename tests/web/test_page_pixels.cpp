// The canvas's pixels turned into the page's bytes, R, G, B, 255, with and without SIMD:
// every count up to nine, so that the compiler's loop of four pixels a step leaves a tail
// of every length.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/web/page_pixels.h"

namespace rimeholt {
namespace {

TEST(PagePixels, EachPixelBecomesItsRedGreenBlueAndAnOpaqueAlpha)
{
    struct Case {
        std::uint32_t pixel;
        std::array<std::uint8_t, 4> bytes;
    };
    const std::vector<Case> cases = {
        {0x00123456U, {0x12, 0x34, 0x56, 0xFF}}, {0x00ABCDEFU, {0xAB, 0xCD, 0xEF, 0xFF}},
        {0x00000000U, {0x00, 0x00, 0x00, 0xFF}}, {0x00FFFFFFU, {0xFF, 0xFF, 0xFF, 0xFF}},
        {0x00FF0000U, {0xFF, 0x00, 0x00, 0xFF}}, {0x0000FF00U, {0x00, 0xFF, 0x00, 0xFF}},
        {0x000000FFU, {0x00, 0x00, 0xFF, 0xFF}}, {0x0072AAFFU, {0x72, 0xAA, 0xFF, 0xFF}},
        {0x00010203U, {0x01, 0x02, 0x03, 0xFF}},
    };
    for (std::size_t count = 0; count <= cases.size(); ++count) {
        std::vector<std::uint32_t> from;
        for (std::size_t i = 0; i < count; ++i) {
            from.push_back(cases[i].pixel);
        }
        // One word more than asked for, which must stay as it was.
        std::vector<std::uint32_t> to(count + 1, 0xDEADBEEFU);
        toPagePixels(from.data(), to.data(), count);
        for (std::size_t i = 0; i < count; ++i) {
            std::array<std::uint8_t, 4> bytes{};
            std::memcpy(bytes.data(), &to[i], bytes.size());
            EXPECT_EQ(bytes, cases[i].bytes) << "pixel " << i << " of " << count;
        }
        EXPECT_EQ(to[count], 0xDEADBEEFU) << count << " pixels";
    }
}

}  // namespace
}  // namespace rimeholt
