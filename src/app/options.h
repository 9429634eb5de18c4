// The command line. Parsing is a pure function of the arguments, so every case is tested
// without starting the game; main() acts on the result.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rimeholt {

struct Options {
    enum class Action { play, showHelp, showVersion };

    Action action = Action::play;
    // The window is `scale` times the drawing area, or as large as the screen allows where
    // that is smaller; 1 is the game as it always was.
    int scale = 1;
    // The whole screen, in the desktop's own mode, the area scaled to fit.
    bool fullscreen = false;
    // Keyboard play: the arrows move the pointer and Space is the left mouse button.
    bool keyboard = false;
    // Only whole scales, every pixel of the area a square block.
    bool wholeScalesOnly = false;
    // How the window shows the picture: whichever suits the machine, the window surface
    // (scaled on the processor), or SDL's renderer (scaled by the graphics card).
    enum class Presenter { automatic, surface, renderer };
    Presenter presenter = Presenter::automatic;

    // What becomes of a demo: none, a game recorded into it, or one played back from it at
    // the game's pace or timed as fast as it goes.
    enum class Demo { none, record, play, timedemo };
    Demo demo = Demo::none;
    std::string demoFile;
    // With a timed demo: no window at all.
    bool headless = false;
};

struct ParsedOptions {
    std::optional<Options> options;  // set when the command line was understood
    std::string error;               // otherwise why not, in one line, without the program's name
};

// The arguments after the program's name.
ParsedOptions parseOptions(std::span<const std::string_view> arguments);

// What the program prints for a command line it does not understand: one line, without
// its newline, naming the cause and where to read more.
std::string usageError(const std::string& error);

// The usage text, several lines ending in a newline.
std::string usage();

// "rimeholt" and the version, one line without its newline.
std::string versionLine();

}  // namespace rimeholt
