// The one measure of the game: how far apart two points are, for stacking snowballs and
// for landing carrots and coal.
#pragma once

#include <cstdint>

namespace rimeholt {

// The Euclidean distance between two points, rounded down. The differences wrap
// around in 32 bits, as positions do; a distance past INT32_MAX stays at INT32_MAX.
std::int32_t distance(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

}  // namespace rimeholt
