// libFuzzer target for demos. Any input must either be refused with a DemoError that
// names the file in one line, or be read as a demo; a demo read is then played back as
// fast as it goes on the scripted platform, and must end the program with status 0 (it
// played through) or 1 (it differs from the game, or runs out), never any other way.
// Built with checksums off (FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION), so that the
// mutations reach the records behind them.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "demo/demo_file.h"
#include "demo/player.h"
#include "game/game.h"
#include "game/startup.h"
#include "support/scripted_platform.h"

namespace {

// Playing costs a little per frame; longer demos are only read.
constexpr std::size_t mostFramesPlayed = 400;

[[noreturn]] void broken(const std::string& what)
{
    std::fprintf(stderr, "demo_fuzzer: %s\n", what.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace rimeholt;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    demo::DemoSummary read;
    try {
        std::istringstream in(bytes);
        read = demo::checkDemo(in, "fuzz.demo");
    } catch (const demo::DemoError& error) {
        const std::string message = error.what();
        if (message.rfind("fuzz.demo: ", 0) != 0 || message.find('\n') != std::string::npos) {
            broken("a message that does not name the file in one line: " + message);
        }
        return 0;
    }
    if (read.frames > mostFramesPlayed) {
        return 0;
    }
    testing::ScriptedPlatform machine;
    std::ostringstream report;
    std::ostringstream messages;
    std::istringstream in(bytes);
    demo::DemoReader reader(in, "fuzz.demo");
    demo::Player player(machine, reader, "fuzz.demo", demo::Player::Pace::fastest, report, messages);
    try {
        runGame(player, [&](const Game& game) { player.watch(game); });
    } catch (const testing::ProgramEnded& ended) {
        if (ended.status != 0 && ended.status != 1) {
            broken("playback ended with status " + std::to_string(ended.status));
        }
        if (ended.status == 1 && messages.str().rfind("rimeholt: fuzz.demo: ", 0) != 0) {
            broken("playback failed without saying why: " + messages.str());
        }
        return 0;
    }
    broken("the game returned");
}
