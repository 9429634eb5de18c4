/*
 * Derives fractions and ranged integers from one state: between() calls fraction(), which takes
 * two steps, so each draw shifts the ones after it.
 */
#include "game/random.h"

namespace rimeholt {

namespace {

constexpr std::int32_t modulus = 2147483647;  // 2^31 - 1
constexpr std::int32_t multiplier = 48271;
constexpr std::int32_t quotient = modulus / multiplier;   // 44488
constexpr std::int32_t remainder = modulus % multiplier;  // 3399

}  // namespace

void Random::seed(std::uint32_t seed)
{
    const auto state = static_cast<std::int32_t>(seed & 0x7FFFFFFFu);
    state_ = (state == 0 || state == modulus) ? unseededState : state;
}

std::int32_t Random::step()
{
    // Both products stay under 2^31, and their difference is at most one modulus too low.
    state_ = multiplier * (state_ % quotient) - remainder * (state_ / quotient);
    if (state_ < 0) {
        state_ += modulus;
    }
    return state_;
}

double Random::fraction()
{
    const std::int32_t high = step() & 0x1FFFFFFC;
    const std::int32_t low = step() & 0x1FFFFFF8;
    // low / 2^27 stays under 4 and so fills the two bits masked off high.
    return (high + low / 134217728.0) / 536870912.0;
}

int Random::between(int lo, int hi)
{
    const long long span = static_cast<long long>(hi) - lo;
    const double f = fraction();
    if (span > 0) {
        return static_cast<int>(lo + static_cast<long long>(f * static_cast<double>(span + 1)));
    }
    // between(5, 2) has span -3: f * 4 truncates to 0..3, giving 2 to 5.
    return static_cast<int>(hi + static_cast<long long>(f * static_cast<double>(1 - span)));
}

}  // namespace rimeholt
