/*
 * Runs a snowball's life: forming under the pointer, stacking, turning into a snowman, walking and
 * dying. While held, expand looks afresh for a snowball to stack on and records the link on both
 * sides, as parent and as an entry in children. Landed pieces are counted to set the snowman flag,
 * and from then on draw also calls move. That carries pieces, children and ancestors along and
 * tests the children against the spiders, where a hit ends in Kill.
 */
#include "field/snowball.h"

#include <algorithm>

#include "field/enemy.h"
#include "field/item.h"
#include "game/distance.h"
#include "game/game.h"
#include "game/wrap.h"

namespace rimeholt {

namespace {

constexpr float largestRadius = 100.0f;
constexpr std::int32_t stackedGrey = 230;
constexpr std::int32_t white = 255;
// How far up its family a walking snowman drags the snowballs it stands on.
constexpr int ancestorGenerationsMoved = 3;
constexpr int coalNeeded = 2;
constexpr int carrotsNeeded = 1;
constexpr std::int32_t walkStep = 2;

void shift(std::int32_t& x, std::int32_t& y, std::int32_t h, std::int32_t v)
{
    x = wrappingAdd(x, h);
    y = wrappingAdd(y, v);
}

}  // namespace

SnowBall* SnowBall::New(Game& game)
{
    SnowBall* ball = game.snowballs.make();
    game.snowballList.append(ball);
    return ball;
}

SnowBall* SnowBall::Create(Game& game)
{
    game.heldBall = New(game);
    return game.heldBall;
}

void SnowBall::Kill(Game& game)
{
    game.snowballList.remove(this);
    // A killed snowball can still be an entry in its parent's children, so move may bring it here
    // again; by then both lists are null.
    if (children) {
        children->pass([](SnowBall* child) { child->parent = nullptr; });
        children.reset();
    }
    if (items) {
        items->pass([&](Item* piece) { piece->kill(game); });
        items.reset();
    }
}

void SnowBall::checkSnowmanShit()
{
    int coal = 0;
    int carrots = 0;
    items->pass([&](const Item* piece) {
        coal += piece->is_coal != 0 ? 1 : 0;
        carrots += piece->is_carrot != 0 ? 1 : 0;
    });
    if (coal >= coalNeeded && carrots >= carrotsNeeded) {
        snowman = 1;
    }
}

void SnowBall::draw(Game& game)
{
    game.canvas.setColour(
        {static_cast<std::uint8_t>(color), static_cast<std::uint8_t>(color), static_cast<std::uint8_t>(color)});
    // The box is worked out in single precision, as the radius is.
    const float left = static_cast<float>(x) - radius;
    const float top = static_cast<float>(y) - radius;
    game.canvas.fillEllipse(left, top, 2 * radius, 2 * radius);
    game.canvas.setColour({255, 255, 255});
    if (snowman == 1) {
        move(game, walkStep, 0);
    }
}

void SnowBall::enymeCheck(Game& game)
{
    // Only the centre counts, and all four edges of the hit box belong to it.
    game.enemyList.passUntil([&](enemy* spider) {
        const bool hit =
            x >= spider->x && y >= spider->y && x <= spider->x + spider->width && y <= spider->y + spider->height;
        if (hit) {
            spider->Kill(game);
            Kill(game);
        }
        return hit;
    });
}

void SnowBall::move(Game& game, std::int32_t h, std::int32_t v)
{
    shift(x, y, h, v);
    items->pass([&](Item* piece) { shift(piece->x, piece->y, h, v); });
    // A snowball is shifted once per entry, so one that was stacked for five frames moves 5 * 2 =
    // 10 pixels on each walking step and is tested after every shift.
    children->pass([&](SnowBall* child) {
        shift(child->x, child->y, h, v);
        child->enymeCheck(game);
    });
    // Ancestors only have their centres shifted; their pieces and other children stay put, and
    // they are not tested against spiders.
    SnowBall* ancestor = parent;
    for (int generation = 0; generation < ancestorGenerationsMoved && ancestor != nullptr; ++generation) {
        shift(ancestor->x, ancestor->y, h, v);
        ancestor = ancestor->parent;
    }
}

void SnowBall::expand(Game& game)
{
    x = game.platform.mouseX();
    y = game.platform.mouseY();
    color = white;
    // Stacking is decided anew on each call, so dragging the snowball away frees it.
    parent = nullptr;
    // The oldest snowball in reach takes it; reach is the larger of the two radii.
    game.snowballList.passUntil([&](SnowBall* other) {
        if (other == this) {
            return false;
        }
        const float reach = std::max(radius, other->radius);
        if (static_cast<float>(distance(x, y, other->x, other->y)) > reach) {
            return false;
        }
        color = stackedGrey;
        parent = other;
        other->children->append(this);
        return true;
    });
    if (parent == nullptr) {
        // Only an unstacked snowball grows: from 2 it takes 98 such calls to reach 100.
        radius = std::min(radius + 1.0f, largestRadius);
    }
}

void SnowBall::Releas() {}

}  // namespace rimeholt
