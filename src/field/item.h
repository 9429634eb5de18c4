// These names and spellings are the game's own, kept as they are on purpose.
//
// A carrot or a piece of coal. It lands on the first snowball that reaches the point it
// was dropped on, or vanishes at once; two coal and a carrot make a snowman. The landing
// is SnowBall::itemcheck, a rule of the snowball's class defined here in item.cpp.
#pragma once

#include <cstdint>

namespace rimeholt {

struct Game;
class SnowBall;

class Item {
public:
    // Where the picture's handle is drawn; moves only with its own snowman.
    std::int32_t x = 0;
    std::int32_t y = 0;
    // The snowball it landed on, for good.
    SnowBall* ball = nullptr;
    std::int32_t is_carrot = 0;
    std::int32_t is_coal = 0;

    // Makes a piece at (0, 0) and joins it to itemList.
    static Item* New(Game& game);
    // Called by the frame loop for key 1 (a carrot) and key 2 (coal) at the pointer.
    static Item* CreateCarrot(Game& game, std::int32_t x, std::int32_t y);
    static Item* CreateCoal(Game& game, std::int32_t x, std::int32_t y);

    // Takes the piece out of itemList; it stays in its snowball's items.
    void kill(Game& game);
    // Called once per frame by the item pass, after all snowballs.
    void draw(Game& game) const;
};

}  // namespace rimeholt
