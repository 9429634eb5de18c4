#include <cmath>

#include "game/game.h"
#include "game/wrap.h"

namespace rimeholt {

std::int32_t distance(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    const double dx = wrappingSubtract(x2, x1);
    const double dy = wrappingSubtract(y2, y1);
    // pow rather than a product, as the game has always done; for whole numbers the two agree.
    return static_cast<std::int32_t>(std::sqrt(std::pow(dx, 2.0) + std::pow(dy, 2.0)));
}

}  // namespace rimeholt
