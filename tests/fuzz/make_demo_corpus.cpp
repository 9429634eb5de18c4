// Writes the demo fuzzer's seeds: short games recorded on the scripted platform, each
// asking every kind of question (buttons, keys, the pointer, both waits).
//   demo_make_corpus FOLDER
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "demo/recorder.h"
#include "game/game.h"
#include "game/startup.h"
#include "support/scripted_platform.h"

namespace {

using namespace rimeholt;

void recordGame(const std::string& path, const std::function<void(testing::ScriptedPlatform&)>& script)
{
    testing::ScriptedPlatform machine;
    machine.setClock(77);
    script(machine);
    std::ofstream out(path, std::ios::binary);
    demo::Recorder recorder(machine, out);
    try {
        runGame(recorder, [&](const Game& game) { recorder.watch(game); });
    } catch (const testing::ProgramEnded&) {
    }
    std::printf("%s\n", path.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: demo_make_corpus FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    // Escape in the first frame.
    recordGame(folder + "/escape_at_once.demo", [](testing::ScriptedPlatform& machine) {
        machine.duringWait = [&machine] {
            machine.pressButton(MouseButton::middle);
            machine.tapKey(key::escape);
        };
    });
    // A snowball rolled, a second stacked on it, two coal and a carrot: a snowman that
    // throws; then Escape after a little more than a block.
    recordGame(folder + "/snowman.demo", [](testing::ScriptedPlatform& machine) {
        machine.moveMouse(300, 300);
        machine.duringWait = [&machine] { machine.pressButton(MouseButton::left); };
        machine.afterFlip = [&machine](int flip) {
            switch (flip) {
            case 20: machine.releaseButton(MouseButton::left); break;
            case 22: machine.moveMouse(310, 300); break;
            case 23: machine.pressButton(MouseButton::left); break;
            case 27: machine.releaseButton(MouseButton::left); break;
            case 30: machine.tapKey(key::digit2); break;
            case 31: machine.tapKey(key::digit2); break;
            case 32: machine.tapKey(key::digit1); break;
            case 70: machine.tapKey(key::escape); break;
            default: break;
            }
        };
    });
    // Nobody plays: the first spider gets through, and a key ends the game-over screen.
    recordGame(folder + "/lost.demo", [](testing::ScriptedPlatform& machine) {
        machine.duringWait = [&machine] {
            machine.pressButton(MouseButton::right);
            machine.tapKey('Q');
        };
    });
    return 0;
}
