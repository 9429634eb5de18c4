#include "game/check_value.h"

#include <cstring>
#include <unordered_map>
#include <vector>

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

// Numbers the objects of one kind in the order the check first meets them. A reference
// from one object to another (a parent, a child, the snowball a piece sits on, the held
// snowball) is mixed as that number, so the same game gives the same value whatever the
// addresses; each object met is queued, to be mixed once with everything it holds.
template <typename T>
class Numbering {
public:
    std::uint64_t operator()(const T* object)
    {
        if (object == nullptr) {
            return 0;
        }
        const auto [found, added] = numbers_.try_emplace(object, numbers_.size() + 1);
        if (added) {
            queue_.push_back(object);
        }
        return found->second;
    }

    const T* nextToMix() { return mixed_ < queue_.size() ? queue_[mixed_++] : nullptr; }

private:
    std::unordered_map<const T*, std::uint64_t> numbers_;
    std::vector<const T*> queue_;
    std::size_t mixed_ = 0;
};

// Marks that keep one part's end from reading as the next one's start.
constexpr std::uint64_t spidersEnd = 0x5B;
constexpr std::uint64_t snowballsEnd = 0x5C;
constexpr std::uint64_t itemsEnd = 0x5D;
constexpr std::uint64_t listStart = 0x4C15'7000'0000'0001ull;
constexpr std::uint64_t listEnd = 0x4C15'7000'0000'0002ull;
constexpr std::uint64_t noList = 0x4C15'7000'0000'0003ull;

template <typename T, typename Number>
void mixList(Mixer& mix, const OrderedList<T>* list, Number& number)
{
    if (list == nullptr) {
        mix.add(noList);
        return;
    }
    mix.add(listStart);
    list->look([&](const T* entry) { mix.add(number(entry)); });
    mix.add(listEnd);
}

}  // namespace

std::uint64_t stateCheck(const Game& game)
{
    Mixer mix;
    mix.add(game.tick);
    mix.add(game.snowScroll);
    mix.add(game.random.state());
    game.enemyList.look([&](const enemy* spider) {
        mix.add(spider->x);
        mix.add(spider->y);
        mix.add(spider->width);
        mix.add(spider->height);
    });
    mix.add(spidersEnd);

    // The three lists and the held snowball as the numbers of what they hold; then every
    // snowball and piece met there, or through them, once: a killed snowball that a
    // snowman still carries among its children moves and hits spiders as any other.
    Numbering<SnowBall> balls;
    Numbering<Item> pieces;
    mixList(mix, &game.snowballList, balls);
    mix.add(balls(game.heldBall));
    mixList(mix, &game.itemList, pieces);
    for (;;) {
        if (const SnowBall* ball = balls.nextToMix()) {
            mix.add(ball->x);
            mix.add(ball->y);
            mix.add(ball->radius);
            mix.add(ball->color);
            mix.add(std::int32_t{ball->snowman});
            mix.add(balls(ball->parent));
            mixList(mix, ball->children.get(), balls);
            mixList(mix, ball->items.get(), pieces);
            mix.add(snowballsEnd);
        } else if (const Item* piece = pieces.nextToMix()) {
            mix.add(piece->x);
            mix.add(piece->y);
            mix.add(piece->is_carrot);
            mix.add(piece->is_coal);
            mix.add(balls(piece->ball));
            mix.add(itemsEnd);
        } else {
            break;
        }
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
