#include "game/frame_loop.h"

#include <string>

#include "game/game.h"
#include "game/palette.h"
#include "game/wrap.h"

namespace rimeholt {

namespace {

constexpr int scoreX = 50;
constexpr int scoreY = 50;
constexpr int sleepAfterFlip = 15;  // ms

void drawScenery(Game& game)
{
    Canvas& canvas = game.canvas;
    // Over the clear colour, which a player's background with holes shows; the game's own
    // covers the whole field, and the canvas then saves itself the clear.
    canvas.drawBackground(game.bgImage);
    canvas.tileImage(game.snowImage, game.snowScroll, game.snowScroll);
    game.snowScroll = wrappingAdd(game.snowScroll, 1);
    game.tick = wrappingAdd(game.tick, 1);
    canvas.setColour(palette::red);
    canvas.drawText("SCORE: " + std::to_string(score(game)), scoreX, scoreY);
    canvas.setColour(palette::white);
}

void handleSnowballButton(Game& game)
{
    if (game.platform.mouseDown(MouseButton::left)) {
        if (game.heldBall == nullptr) {
            SnowBall::Create(game);
        } else {
            game.heldBall->expand(game);
        }
    } else if (game.heldBall != nullptr) {
        game.heldBall->Releas();
        game.heldBall = nullptr;
    }
}

// A carrot or a piece of coal at the pointer. The pointer is read x first, then y, in
// statements of their own: the order of a call's arguments is the compiler's choice, and a
// demo records the questions in the order they were asked.
void dropAtPointer(Game& game, Item* (*create)(Game&, std::int32_t, std::int32_t))
{
    const std::int32_t x = game.platform.mouseX();
    const std::int32_t y = game.platform.mouseY();
    create(game, x, y);
}

}  // namespace

void runFrame(Game& game)
{
    Platform& platform = game.platform;
    drawScenery(game);

    enemy::maybeSpawn(game);
    game.enemyList.pass([&](enemy* spider) {
        spider->draw(game);
        spider->process(game);
    });
    game.snowballList.pass([&](SnowBall* ball) { ball->draw(game); });
    game.itemList.pass([&](Item* piece) { piece->draw(game); });

    handleSnowballButton(game);
    if (platform.keyHit(key::digit1) != 0) {
        dropAtPointer(game, Item::CreateCarrot);
    }
    if (platform.keyHit(key::digit2) != 0) {
        dropAtPointer(game, Item::CreateCoal);
    }

    platform.flip();
    platform.sleep(sleepAfterFlip);
    if (platform.keyHit(key::escape) != 0) {
        platform.end(0);
    }
}

void runFrameLoop(Game& game)
{
    for (;;) {
        runFrame(game);
    }
}

}  // namespace rimeholt
