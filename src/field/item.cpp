#include "field/item.h"

#include "field/snowball.h"
#include "game/distance.h"
#include "game/game.h"

namespace rimeholt {

Item* Item::New(Game& game)
{
    Item* piece = game.items.make();
    game.itemList.append(piece);
    return piece;
}

namespace {

// A new piece of the given kind at the drop point, landed at once or gone.
Item* drop(Game& game, std::int32_t Item::*kind, std::int32_t x, std::int32_t y)
{
    Item* piece = Item::New(game);
    piece->*kind = 1;
    piece->x = x;
    piece->y = y;
    SnowBall::itemcheck(game);
    return piece;
}

}  // namespace

Item* Item::CreateCarrot(Game& game, std::int32_t x, std::int32_t y)
{
    return drop(game, &Item::is_carrot, x, y);
}

Item* Item::CreateCoal(Game& game, std::int32_t x, std::int32_t y)
{
    return drop(game, &Item::is_coal, x, y);
}

void Item::kill(Game& game)
{
    game.itemList.remove(this);
}

void Item::draw(Game& game) const
{
    if (is_carrot != 0) {
        game.canvas.drawImage(game.carrotImage, x, y);
    } else if (is_coal != 0) {
        game.canvas.drawImage(game.coalImage, x, y);
    }
}

// Declared with the snowball, as a rule of its class; kept here, beside the pieces it lands.
void SnowBall::itemcheck(Game& game)
{
    game.itemList.pass([&](Item* piece) {
        if (piece->ball != nullptr) {
            return;
        }
        // Only the snowball's own radius counts here, and the first in reach wins.
        game.snowballList.passUntil([&](SnowBall* target) {
            if (static_cast<float>(distance(piece->x, piece->y, target->x, target->y)) > target->radius) {
                return false;
            }
            piece->ball = target;
            target->items->append(piece);
            target->checkSnowmanShit();
            return true;
        });
        if (piece->ball == nullptr) {
            piece->kill(game);
        }
    });
}

}  // namespace rimeholt
