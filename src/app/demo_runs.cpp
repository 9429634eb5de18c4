/*
 * Runs the game against a wrapper around the platform: a Recorder that writes a demo, or a Player
 * that feeds one back. A demo from a path is read twice, first through to the end as a check and
 * then again from its start by the run itself.
 */
#include "app/demo_runs.h"

#include <cstdlib>
#include <iostream>
#include <memory>

#include "demo/player.h"
#include "demo/recorder.h"
#include "game/game.h"
#include "game/startup.h"

namespace rimeholt {

namespace {

[[noreturn]] void refuse(const demo::DemoError& error)
{
    std::cerr << "rimeholt: " << error.what() << std::endl;
    std::exit(1);
}

}  // namespace

void runRecorded(Platform& machine, std::ostream& out, const std::string& name)
{
    demo::Recorder recorder(machine, out, name, std::cerr);
    runGame(recorder, [&](const Game& game) { recorder.watch(game); });
}

std::ifstream openCheckedDemo(const std::string& path)
{
    std::ifstream file = demo::openDemo(path);
    demo::checkDemo(file, path);
    // Checking may read to the end and leave the stream's fail bit set, and seekg does nothing on
    // a failed stream, so the state is cleared first.
    file.clear();
    file.seekg(0);
    return file;
}

std::ifstream openDemoOrExit(const std::string& path)
{
    try {
        return openCheckedDemo(path);
    } catch (const demo::DemoError& error) {
        refuse(error);
    }
}

void runDemo(Platform& machine, std::istream& demo, const std::string& name, bool fastest,
             const std::function<void(const Game&)>& watch)
{
    const auto pace = fastest ? demo::Player::Pace::fastest : demo::Player::Pace::game;
    std::unique_ptr<demo::DemoReader> reader;
    try {
        reader = std::make_unique<demo::DemoReader>(demo, name);
    } catch (const demo::DemoError& error) {
        refuse(error);
    }
    demo::Player player(machine, *reader, name, pace, std::cout, std::cerr);
    runGame(player, [&](const Game& game) {
        player.watch(game);
        // Calling an empty std::function throws, and `watch` is empty by default.
        if (watch) {
            watch(game);
        }
    });
}

}  // namespace rimeholt
