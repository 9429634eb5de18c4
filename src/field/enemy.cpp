#include "field/enemy.h"

#include <algorithm>

#include "game/game.h"
#include "game/game_over.h"

namespace rimeholt {

namespace {

constexpr std::int32_t hitBoxSize = 100;
constexpr int spawnLeftmost = 700;
constexpr int spawnRightmost = 750;
constexpr int spawnHighest = 100;
constexpr int spawnLowest = 450;
// A spider appears with a chance of 1 in (n + 1), n falling from 100 by one every 50
// frames until it rests at 50.
std::int32_t spawnChanceDenominator(std::int32_t tick)
{
    return std::max(100 - tick / 50, 50);
}

// A spider whose left edge is further left than this has got through.
constexpr std::int32_t lossThreshold = -49;

// The size of a jerk: one pixel more every 300 frames, ten at most.
std::int32_t stepSize(std::int32_t tick)
{
    return std::min(tick / 300 + 1, 10);
}

}  // namespace

enemy* enemy::New(Game& game)
{
    enemy* spider = game.enemies.make();
    spider->width = hitBoxSize;
    spider->height = hitBoxSize;
    game.enemyList.append(spider);
    spider->x = game.random.between(spawnLeftmost, spawnRightmost);
    spider->y = game.random.between(spawnHighest, spawnLowest);
    return spider;
}

void enemy::maybeSpawn(Game& game)
{
    if (game.random.between(0, spawnChanceDenominator(game.tick)) == 0) {
        New(game);
    }
}

void enemy::Kill(Game& game)
{
    game.enemyList.remove(this);
}

void enemy::draw(Game& game) const
{
    game.canvas.drawImage(game.spiderImage, x, y);
}

void enemy::process(Game& game)
{
    // One chance in four to move this frame.
    if (game.random.between(0, 3) == 0) {
        x -= stepSize(game.tick);
    }
    if (x < lossThreshold) {
        showGameOver(game);
    }
}

}  // namespace rimeholt
