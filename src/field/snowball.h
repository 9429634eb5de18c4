// These names and spellings are the game's own, kept as they are on purpose.
//
// A snowball: the player's only weapon. The held one grows under the pointer and stacks
// on the oldest snowball in reach; a snowball with two pieces of coal and a carrot is a
// snowman that walks right, throwing what was stacked on it into the spiders.
#pragma once

#include <cstdint>
#include <memory>

#include "game/ordered_list.h"

namespace rimeholt {

struct Game;
class Item;

class SnowBall {
public:
    // Centre, in window pixels.
    std::int32_t x = 0;
    std::int32_t y = 0;
    // Grows by one pixel per frame of forming, from 2 up to 100.
    float radius = 2.0f;
    // Grey level: white, or light grey while the held snowball is stacked.
    std::int32_t color = 255;
    // Kept from the snowball's first design; nothing reads them.
    float dx = 0.0f;
    float dy = 0.0f;
    // The snowball this one was last stacked on while it was held.
    SnowBall* parent = nullptr;
    // One entry per frame on which a held snowball was stacked on this one. Dropped when
    // this snowball is killed.
    std::unique_ptr<OrderedList<SnowBall>> children = std::make_unique<OrderedList<SnowBall>>();
    // 1 once this is a snowman, for good.
    std::uint8_t snowman = 0;
    // The carrots and coal that landed here. Dropped when this snowball is killed.
    std::unique_ptr<OrderedList<Item>> items = std::make_unique<OrderedList<Item>>();

    // Makes a snowball at (0, 0) with radius 2 and joins it to snowballList.
    static SnowBall* New(Game& game);
    // Called by the frame loop when the left button goes down: a new held snowball.
    static SnowBall* Create(Game& game);
    // Lands the piece just dropped on the first snowball that reaches it, or kills it.
    // Defined in item.cpp, beside the pieces it lands.
    static void itemcheck(Game& game);

    // Takes the snowball out of play: out of snowballList, its children lose their
    // parent, its pieces are killed. It may still be moved and tested from elsewhere.
    void Kill(Game& game);
    // Makes this a snowman once it carries two pieces of coal and a carrot.
    void checkSnowmanShit();
    // Called once per frame by the snowball pass; a snowman walks here too.
    void draw(Game& game);
    // Tests this snowball's centre against the spiders; the first one hit dies with it.
    void enymeCheck(Game& game);
    // Moves this snowball with its pieces, every entry of its children (each tested
    // against the spiders) and its three nearest ancestors.
    void move(Game& game, std::int32_t h, std::int32_t v);
    // Called by the frame loop on the held snowball on every frame the button stays down.
    void expand(Game& game);
    // Called by the frame loop when the button is let go; the snowball stays as it is.
    void Releas();
};

}  // namespace rimeholt
