// Rimeholt: defend the ice kingdom with snowmen.
// The message box alone: SDL.h would rename main() on Windows (SDL_main.h).
#include <SDL_messagebox.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/demo_runs.h"
#include "app/options.h"
#include "app/record_file.h"
#include "game/startup.h"
#include "platform/headless/headless_platform.h"
#include "platform/sdl/sdl_platform.h"
#include "system/system.h"

namespace {

using rimeholt::Options;

// A command line or a file that cannot be used, before any window: one line on standard
// error, and the same in a box where nobody may read it (a file dropped on the program in
// Explorer, a desktop's "Open With").
[[noreturn]] void refuse(const std::string& line, int status)
{
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    if (rimeholt::errorsShownInABox()) {
        const std::string shown = line.starts_with("rimeholt: ") ? line.substr(10) : line;
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Rimeholt", shown.c_str(), nullptr);
    }
    std::exit(status);
}

// Files named on the command line are opened before the platform starts, since it makes
// the game's own folder the working directory; and a bad one opens no window. A file to
// record into is not emptied until the recording's first second is written.
struct DemoFiles {
    std::ifstream played;
    std::unique_ptr<rimeholt::RecordFile> recordFile;
    std::unique_ptr<std::ostream> recorded;
};

DemoFiles openDemoFiles(const Options& options)
{
    DemoFiles files;
    switch (options.demo) {
    case Options::Demo::none: break;
    case Options::Demo::play:
    case Options::Demo::timedemo: try { files.played = rimeholt::openCheckedDemo(options.demoFile);
        } catch (const rimeholt::demo::DemoError& error) {
            refuse(std::string("rimeholt: ") + error.what(), 1);
        }
        break;
    case Options::Demo::record:
        files.recordFile = std::make_unique<rimeholt::RecordFile>(options.demoFile);
        if (!files.recordFile->opened()) {
            refuse("rimeholt: " + options.demoFile + ": cannot be created (" +
                       std::strerror(files.recordFile->openError()) + ")",
                   1);
        }
        files.recorded = std::make_unique<std::ostream>(files.recordFile.get());
        break;
    }
    return files;
}

rimeholt::PresenterKind presenterKind(Options::Presenter presenter)
{
    switch (presenter) {
    case Options::Presenter::surface: return rimeholt::PresenterKind::surface;
    case Options::Presenter::renderer: return rimeholt::PresenterKind::renderer;
    case Options::Presenter::automatic: break;
    }
    return rimeholt::PresenterKind::automatic;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> given = rimeholt::commandLineArguments(argc, argv);
    const std::vector<std::string_view> arguments(given.begin(), given.end());
    const rimeholt::ParsedOptions parsed = rimeholt::parseOptions(arguments);
    if (!parsed.options) {
        refuse(rimeholt::usageError(parsed.error), 2);
    }
    const Options& options = *parsed.options;
    switch (options.action) {
    case Options::Action::showHelp: std::fputs(rimeholt::usage().c_str(), stdout); return 0;
    case Options::Action::showVersion: std::puts(rimeholt::versionLine().c_str()); return 0;
    case Options::Action::play: break;
    }

    DemoFiles demo = openDemoFiles(options);
    if (options.headless) {
        rimeholt::HeadlessPlatform platform(rimeholt::HeadlessPlatform::executableFolder());
        rimeholt::runDemo(platform, demo.played, options.demoFile, true);
    }

    const bool timed = options.demo == Options::Demo::timedemo;
    rimeholt::SdlPlatform platform(rimeholt::WindowMode{options.scale, options.fullscreen, !timed,
                                                        options.wholeScalesOnly, presenterKind(options.presenter)});
    platform.steerWithKeys(options.keyboard);
    switch (options.demo) {
    case Options::Demo::none: rimeholt::runGame(platform);
    case Options::Demo::record: rimeholt::runRecorded(platform, *demo.recorded, options.demoFile);
    case Options::Demo::play: rimeholt::runDemo(platform, demo.played, options.demoFile, false);
    case Options::Demo::timedemo: rimeholt::runDemo(platform, demo.played, options.demoFile, true);
    }
}
