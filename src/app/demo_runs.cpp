#include "app/demo_runs.h"

#include <cstdlib>
#include <iostream>

#include "demo/player.h"
#include "demo/recorder.h"
#include "game/game.h"
#include "game/startup.h"

namespace rimeholt {

void runRecorded(Platform& machine, std::ostream& out)
{
    demo::Recorder recorder(machine, out);
    runGame(recorder, [&](const Game& game) { recorder.watch(game); });
}

demo::Demo readDemoOrExit(const std::string& path)
{
    try {
        return demo::readDemo(path);
    } catch (const demo::DemoError& error) {
        std::cerr << "rimeholt: " << error.what() << std::endl;
        std::exit(1);
    }
}

void runDemo(Platform& machine, const demo::Demo& demo, const std::string& name, bool fastest)
{
    const auto pace = fastest ? demo::Player::Pace::fastest : demo::Player::Pace::game;
    demo::Player player(machine, demo, name, pace, std::cout, std::cerr);
    runGame(player, [&](const Game& game) { player.watch(game); });
}

}  // namespace rimeholt
