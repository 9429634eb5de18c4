#include "game/check_value.h"

#include <cstring>

#include "game/game.h"

namespace rimeholt {

namespace {

// A 64-bit multiply-and-shift mix: fast, and the same on every machine, since it works
// on values, never on how they lie in memory.
class Mixer {
public:
    void add(std::uint64_t value)
    {
        hash_ = (hash_ ^ value) * 0x9E3779B97F4A7C15ull;
        hash_ ^= hash_ >> 29;
    }
    void add(std::int32_t value) { add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(value))); }
    void add(float value)
    {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        add(static_cast<std::uint64_t>(bits));
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xCBF29CE484222325ull;
};

}  // namespace

std::uint64_t stateCheck(const Game& game)
{
    Mixer mix;
    mix.add(game.tick);
    mix.add(game.snowScroll);
    mix.add(game.random.state());
    mix.add(game.heldBall != nullptr ? std::int32_t{1} : std::int32_t{0});
    for (const enemy* spider : game.enemyList.snapshot()) {
        mix.add(spider->x);
        mix.add(spider->y);
    }
    mix.add(std::uint64_t{0x5B});  // keeps one list's end from reading as the next one's start
    for (const SnowBall* ball : game.snowballList.snapshot()) {
        mix.add(ball->x);
        mix.add(ball->y);
        mix.add(ball->radius);
        mix.add(ball->color);
        mix.add(std::int32_t{ball->snowman});
    }
    mix.add(std::uint64_t{0x5C});
    for (const Item* piece : game.itemList.snapshot()) {
        mix.add(piece->x);
        mix.add(piece->y);
        mix.add(piece->is_carrot);
        mix.add(piece->is_coal);
    }
    return mix.value();
}

std::uint64_t fullCheck(const Game& game, const Canvas& canvas)
{
    Mixer mix;
    mix.add(stateCheck(game));
    const std::uint32_t* pixels = canvas.pixels();
    for (std::size_t index = 0; index < static_cast<std::size_t>(Canvas::width) * Canvas::height; index += 2) {
        mix.add((static_cast<std::uint64_t>(pixels[index + 1]) << 32) | pixels[index]);
    }
    return mix.value();
}

}  // namespace rimeholt
