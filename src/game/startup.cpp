/*
 * Carries the program from a fresh Game into endless play. runGame owns the Game and hands it by
 * reference to startUp, then showTitleScreen, then runFrameLoop, which never returns. That order
 * matters: the title screen clears with the colour startUp sets, and the frames draw the pictures
 * it loads.
 */
#include "game/startup.h"

#include <array>
#include <string_view>

#include "game/frame_loop.h"
#include "game/game.h"
#include "game/palette.h"

namespace rimeholt {

namespace {

constexpr int refreshRate = 60;
constexpr int pauseBeforeClickWait = 100;  // ms

struct TitleLine {
    int y;
    std::string_view text;
};

constexpr int titleX = 100;
// Fewer entries than the size would leave empty lines at y 0; more would not compile.
constexpr std::array<TitleLine, 7> titleLines{{
    {200, "Frostweavers are invading the ice kingdom! Build snowmen to protect your realm"},
    {240, "Hold left mouse button to create a snowball"},
    {254, "Press [1] to put a carrot on a snowball, press [2] to put a coal."},
    {268, "A snowball with two coals and a carrot becomes a snowman."},
    {282, "Snowmen will attempt to destroy ice spiders in melee (often unsuccessfully)"},
    {296, "but if you give them snowballs, they'll throw them, dealing devastating damage"},
    {350, "Click anywhere to start. Good luck!"},
}};

}  // namespace

void startUp(Game& game)
{
    // Drawn before the seed, so the first spider stands at the same place on every run.
    enemy::New(game);

    Platform& platform = game.platform;
    platform.openWindow(Canvas::width, Canvas::height, refreshRate, "Rimeholt");

    // Bare file names: where they are looked up is the platform's choice.
    game.bgImage = platform.loadImage("bg.png");
    game.snowImage = platform.loadImage("snow.png");
    game.coalImage = platform.loadImage("coal.png");
    game.carrotImage = platform.loadImage("carrot.png");
    game.spiderImage = platform.loadImage("spider.png");
    game.coalImage.setHandle(25, 25);
    game.carrotImage.setHandle(0, 50);

    game.canvas.setClearColour(palette::sky);
    game.random.seed(platform.milliseconds());
}

void showTitleScreen(Game& game)
{
    Canvas& canvas = game.canvas;
    canvas.clear();
    canvas.setColour(palette::red);
    for (const TitleLine& line : titleLines) {
        canvas.drawText(line.text, titleX, line.y);
    }
    canvas.setColour(palette::white);
    game.platform.flip();
    game.platform.sleep(pauseBeforeClickWait);
    // Forgets a button held since before the title, ahead of the wait.
    game.platform.flushMouse();
    game.platform.waitMouse();
}

void runGame(Platform& platform, const std::function<void(const Game&)>& watch)
{
    // Lives until the process ends, so a reference kept by watch stays valid through every frame.
    Game game(platform);
    // Calling an empty std::function would throw.
    if (watch) {
        watch(game);
    }
    startUp(game);
    showTitleScreen(game);
    runFrameLoop(game);
}

}  // namespace rimeholt
