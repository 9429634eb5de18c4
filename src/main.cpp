// Rimeholt: defend the ice kingdom with snowmen.
#include <cstdio>
#include <string_view>
#include <vector>

#include "app/options.h"
#include "game/startup.h"
#include "platform/sdl_platform.h"

// Exit status 2 marks a bad option or a scale too large for the screen; help and version return 0
// before the platform is created.
int main(int argc, char** argv)
{
    // The views point into argv, which outlives them.
    std::vector<std::string_view> arguments;
    // argv[0] is the program's name, not an option.
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
    }
    const rimeholt::ParsedOptions parsed = rimeholt::parseOptions(arguments);
    if (!parsed.options) {
        std::fprintf(stderr, "rimeholt: %s\n%s", parsed.error.c_str(), rimeholt::usage().c_str());
        return 2;
    }
    const rimeholt::Options& options = *parsed.options;
    switch (options.action) {
    case rimeholt::Options::Action::showHelp:
        std::fputs(rimeholt::usage().c_str(), stdout);
        return 0;
    case rimeholt::Options::Action::showVersion:
        std::puts(rimeholt::versionLine().c_str());
        return 0;
    case rimeholt::Options::Action::play:
        break;
    }

    rimeholt::SdlPlatform platform(rimeholt::WindowMode{options.scale, options.fullscreen});
    // Only a window that fits can be played in; the size of the screen is known once SDL runs.
    if (options.scale > 1) {
        const int largest = platform.largestScale();
        // With --scale 3 and a largest of 2, the message names both and the program ends before
        // runGame.
        if (options.scale > largest) {
            std::fprintf(stderr, "rimeholt: --scale %d does not fit on this screen; the largest that fits is %d\n",
                         options.scale, largest);
            platform.end(2);
        }
    }
    // Never returns: the process ends from inside the game, so nothing placed after this would
    // run.
    rimeholt::runGame(platform);
}
