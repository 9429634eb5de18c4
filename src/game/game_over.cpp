/*
 * Shows the final score on a cleared canvas, waits for a key and ends the program, never returning
 * to the frame that was being drawn.
 */
#include "game/game_over.h"

#include <string>

#include "game/game.h"
#include "game/palette.h"

namespace rimeholt {

namespace {

constexpr int pauseBeforeKeyWait = 1000;  // ms: keys still held from play must not end it

}  // namespace

void showGameOver(Game& game)
{
    Canvas& canvas = game.canvas;
    canvas.clear();
    canvas.setColour(palette::red);
    canvas.setScale(3, 3);
    canvas.drawText("YOU LOST! SCORE: " + std::to_string(score(game)), 100, 200);
    canvas.setScale(2, 2);
    canvas.drawText("Press any key to exit", 100, 300);
    game.platform.flip();
    game.platform.sleep(pauseBeforeKeyWait);
    // Drops what was pressed before and during the pause.
    game.platform.flushKeys();
    game.platform.waitKey();
    game.platform.end(0);
}

}  // namespace rimeholt
