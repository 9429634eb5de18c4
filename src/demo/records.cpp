/*
 * Folds checksumStep over the bytes in order; with none, the sum is checksumStart.
 */
#include "demo/records.h"

namespace rimeholt::demo {

std::uint32_t checksum(const std::uint8_t* bytes, std::size_t size)
{
    std::uint32_t sum = checksumStart;
    for (std::size_t i = 0; i < size; ++i) {
        sum = checksumStep(sum, bytes[i]);
    }
    return sum;
}

}  // namespace rimeholt::demo
