// Records the reference demo: a game of a few minutes with the real pictures, played by
// a scripted defender who watches the spiders and builds snowmen to throw snowballs at
// them. CI times it on the desktop and in the browser build, and both must end with the
// demo's final check value. The pictures are part of what the demo checks: after
// `make pictures` changes them, record it again:
//     build/tests/rimeholt_make_reference_demo assets tests/demo/reference.demo
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "demo/recorder.h"
#include "game/game.h"
#include "game/startup.h"
#include "png/png.h"
#include "support/scripted_platform.h"

namespace {

using namespace rimeholt;
using testing::ScriptedPlatform;

constexpr std::int64_t seedClock = 20261215;
constexpr int playFrames = 8000;  // some two minutes and a quarter at 60 frames a second

// The defender throws at one spider at a time: a small snowball rolled by the wall in the
// spider's line, a smaller one stacked on it for three frames, two coal and a carrot. The
// snowman walks off and throws the small one along the line at 6 pixels a frame.
class Defender {
public:
    void act(ScriptedPlatform& machine, const Game& game)
    {
        constexpr int wallX = 60;
        switch (step_) {
        case 0: {
            const enemy* target = nearestUnaimed(game);
            if (target == nullptr) {
                return;  // nothing to throw at: wait
            }
            aimed_.push_back(target);
            lineY_ = target->y + target->height / 2;
            machine.moveMouse(wallX, lineY_);
            machine.pressButton(MouseButton::left);
            break;
        }
        case 10: machine.releaseButton(MouseButton::left); break;
        case 11:
            machine.moveMouse(wallX + 3, lineY_);
            machine.pressButton(MouseButton::left);
            break;
        case 15: machine.releaseButton(MouseButton::left); break;
        case 16:
            machine.moveMouse(wallX, lineY_ - 2);
            machine.tapKey(key::digit2);
            break;
        case 18: machine.tapKey(key::digit2); break;
        case 20: machine.tapKey(key::digit1); break;
        default: break;
        }
        step_ = (step_ + 1) % 24;
    }

private:
    // The spider nearest the wall that no snowball has been thrown at yet.
    const enemy* nearestUnaimed(const Game& game) const
    {
        const enemy* nearest = nullptr;
        for (const enemy* spider : game.enemyList.snapshot()) {
            const bool aimed = std::find(aimed_.begin(), aimed_.end(), spider) != aimed_.end();
            if (!aimed && (nearest == nullptr || spider->x < nearest->x)) {
                nearest = spider;
            }
        }
        return nearest;
    }

    int step_ = 0;
    int lineY_ = 0;
    std::vector<const enemy*> aimed_;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: rimeholt_make_reference_demo PICTURE_FOLDER DEMO\n");
        return 2;
    }
    std::map<std::string, Image> pictures;
    for (const char* name : {"bg.png", "snow.png", "coal.png", "carrot.png", "spider.png"}) {
        pictures[name] = loadPng(std::string(argv[1]) + "/" + name);
    }
    ScriptedPlatform machine(pictures);
    machine.setClock(seedClock);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    if (!out) {
        std::fprintf(stderr, "rimeholt_make_reference_demo: cannot write %s\n", argv[2]);
        return 1;
    }
    demo::Recorder recorder(machine, out);
    const Game* game = nullptr;
    Defender defender;
    std::string summary;
    machine.duringWait = [&] {
        machine.moveMouse(400, 300);
        machine.pressButton(MouseButton::left);
        machine.releaseButton(MouseButton::left);
        machine.tapKey('Q');  // the final screen's key, should the wall fall
    };
    int frames = 0;
    machine.afterFlip = [&](int flip) {
        if (flip == 1) {
            return;  // the title
        }
        defender.act(machine, *game);
        if (++frames == playFrames) {
            machine.tapKey(key::escape);
        }
        int snowmen = 0;
        for (const SnowBall* ball : game->snowballList.snapshot()) {
            snowmen += ball->snowman;
        }
        summary = "score " + std::to_string(game->tick / 10) + ", " + std::to_string(game->enemies.made()) +
                  " spiders came, " + std::to_string(game->enemyList.snapshot().size()) + " left, " +
                  std::to_string(snowmen) + " snowmen";
    };
    try {
        runGame(recorder, [&](const Game& watched) {
            game = &watched;
            recorder.watch(watched);
        });
    } catch (const testing::ProgramEnded& ended) {
        std::printf("recorded %d frames of play (%s), status %d\n", frames, summary.c_str(), ended.status);
        return ended.status;
    }
    return 1;
}
