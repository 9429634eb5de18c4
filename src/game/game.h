// The state the whole game shares: the registries of live objects, the snowball being
// formed, the frame counters, the pictures and the random generator. One object, so
// that a test can make a fresh game; the play field reaches it through a reference.
#pragma once

#include <cstdint>

#include "field/enemy.h"
#include "field/item.h"
#include "field/snowball.h"
#include "game/arena.h"
#include "game/ordered_list.h"
#include "game/random.h"
#include "platform/platform.h"

namespace rimeholt {

struct Game {
    explicit Game(Platform& machine) : platform(machine), canvas(machine.canvas()) {}

    Platform& platform;
    Canvas& canvas;

    // Every live object, in order of creation.
    OrderedList<enemy> enemyList;
    OrderedList<SnowBall> snowballList;
    OrderedList<Item> itemList;

    // The snowball being formed while the left mouse button is held, or none.
    SnowBall* heldBall = nullptr;

    // Frames of play so far; the score is tick / 10.
    std::int32_t tick = 0;
    // Offset of the drifting snow.
    std::int32_t snowScroll = 0;

    Image bgImage;
    Image snowImage;
    Image coalImage;
    Image carrotImage;
    Image spiderImage;

    Random random;

    // Where the objects live; killing an object only takes it out of its registry.
    Arena<enemy> enemies;
    Arena<SnowBall> snowballs;
    Arena<Item> items;
};

// The score shown during play and at the end: frames survived, by ten.
inline std::int32_t score(const Game& game)
{
    return game.tick / 10;
}

}  // namespace rimeholt
