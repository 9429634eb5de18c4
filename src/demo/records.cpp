#include "demo/records.h"

namespace rimeholt::demo {

std::uint32_t checksum(const std::uint8_t* bytes, std::size_t size)
{
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < size; ++i) {
        hash = (hash ^ bytes[i]) * 16777619u;
    }
    return hash;
}

}  // namespace rimeholt::demo
