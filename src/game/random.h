// The game's one random generator: Park and Miller's minimal standard generator with
// the multiplier 48271, evaluated with Schrage's method so that 32-bit arithmetic never
// overflows. Its state is 4660 until it is seeded, so whatever is drawn before the seed
// (the first spider's position) is the same on every run.
#pragma once

#include <cstdint>

namespace rimeholt {

class Random {
public:
    // Restarts from `seed` with its top bit cleared; 0 and 2^31 - 1 would stick, so they
    // give the unseeded state instead.
    void seed(std::uint32_t seed);

    // A fraction in [0, 1) made of two steps.
    double fraction();

    // An integer from lo to hi, both ends included (either order of the bounds works).
    int between(int lo, int hi);

    std::int32_t state() const { return state_; }

private:
    static constexpr std::int32_t unseededState = 4660;

    std::int32_t step();

    std::int32_t state_ = unseededState;
};

}  // namespace rimeholt
