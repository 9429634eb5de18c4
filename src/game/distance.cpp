#include <cmath>
#include <cstdint>

#include "game/distance.h"
#include "game/wrap.h"

namespace rimeholt {

std::int32_t distance(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    const double dx = wrappingSubtract(x2, x1);
    const double dy = wrappingSubtract(y2, y1);
    // pow rather than a product, as the game has always done; for whole numbers the two agree.
    const double length = std::sqrt(std::pow(dx, 2.0) + std::pow(dy, 2.0));
    // Points half the range apart (a difference of -2^31) are 2^31 or more apart, past what
    // an int32 holds: out of every reach, so they stay at the largest distance there is.
    if (length >= static_cast<double>(INT32_MAX)) {
        return INT32_MAX;
    }
    return static_cast<std::int32_t>(length);
}

}  // namespace rimeholt
