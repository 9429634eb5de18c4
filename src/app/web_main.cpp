// Rimeholt in a web page: the game on the web platform, always recorded, so that the page
// can offer the recording when the game ends; or, when the page was given a demo, that
// demo played back at the game's pace.
//
// The page puts the pictures (and a demo) into the program's file system before main runs,
// and passes `--play NAME` for a demo.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string_view>

#include "app/demo_runs.h"
#include "demo/recorder.h"
#include "game/game.h"
#include "game/startup.h"
#include "platform/web/web_platform.h"

#include <emscripten.h>

namespace {

// The game, once made; it outlives main's suspensions and the end of the program alike.
const rimeholt::Game* game = nullptr;

}  // namespace

// Called by the page, while the game sleeps or waits, for the score it says to a screen
// reader: the score the game shows now, -1 before there is a game.
extern "C" EMSCRIPTEN_KEEPALIVE int rimeholt_score()
{
    return game != nullptr ? static_cast<int>(rimeholt::score(*game)) : -1;
}

int main(int argc, char** argv)
{
    // Outlive main's suspensions and the end of the program alike.
    static rimeholt::WebPlatform platform;
    static std::ostringstream recording;
    static bool recorded = false;
    platform.atEnd([] {
        // The end panel covers the game, so the page says its score: the final screen's, or
        // the running score when Escape ended it or a demo came to its end. The game is still
        // there: the program ends from within it.
        if (game != nullptr) {
            rimeholt::WebPlatform::tellFinalScore(static_cast<int>(rimeholt::score(*game)));
        }
        if (recorded) {
            rimeholt::WebPlatform::offerDownload("rimeholt.demo", recording.str());
        }
    });
    const auto watch = [](const rimeholt::Game& played) { game = &played; };
    if (argc == 3 && std::string_view(argv[1]) == "--play") {
        std::ifstream demo = rimeholt::openDemoOrExit(argv[2]);
        rimeholt::runDemo(platform, demo, argv[2], false, watch);
    }
    if (argc != 1) {
        std::fprintf(stderr, "rimeholt: the page runs the game with no arguments, or --play FILE\n");
        return 2;
    }
    recorded = true;
    rimeholt::demo::Recorder recorder(platform, recording, "rimeholt.demo");
    rimeholt::runGame(recorder, [&recorder, &watch](const rimeholt::Game& played) {
        recorder.watch(played);
        watch(played);
    });
}
