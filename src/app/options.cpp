/*
 * Turns the command line into an Options value or a one-line error, and supplies the texts for
 * usage, errors and version. parseOptions walks the arguments once, left to right, filling in the
 * options and stopping at the first mistake. Rules about combinations wait until the loop is over,
 * so the order of the options does not matter to them. Nothing is printed and no file is opened
 * here; the caller does both.
 */
#include "app/options.h"

#include <charconv>
#include <set>

#ifndef RIMEHOLT_VERSION
#error "RIMEHOLT_VERSION must be defined by the build (the project's version)"
#endif

namespace rimeholt {

namespace {

// A whole number from 1 up, in plain digits: "2x", "+2", "0x2" and " 2" are not.
std::optional<int> positiveNumber(std::string_view text)
{
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return std::nullopt;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so "2x" gives 2 with `end` short
    // of the text's end. A number too large for an int sets `error`, and "0" fails the last test.
    if (error != std::errc() || end != text.data() + text.size() || value < 1) {
        return std::nullopt;
    }
    return value;
}

// Doubles as the test for whether a name is a demo option at all: any other name gives nullopt.
std::optional<Options::Demo> demoOption(std::string_view name)
{
    if (name == "--record") {
        return Options::Demo::record;
    }
    if (name == "--play") {
        return Options::Demo::play;
    }
    if (name == "--timedemo") {
        return Options::Demo::timedemo;
    }
    return std::nullopt;
}

// The empty optional is what marks the failure for the caller; the text only explains it.
ParsedOptions refuse(std::string error)
{
    return {std::nullopt, std::move(error)};
}

}  // namespace

ParsedOptions parseOptions(std::span<const std::string_view> arguments)
{
    Options options;
    // Every option is given once at most, so that a command line reads one way only.
    std::set<std::string_view> given;
    // Kept apart from options.scale, since `--scale 1` leaves the same value as the default and
    // must still clash with --fullscreen and --headless.
    bool scaleGiven = false;
    bool presenterGiven = false;
    bool showHelp = false;
    bool showVersion = false;
    bool optionsEnded = false;
    // A demo comes from one option or one file named alone, which is played.
    auto takeDemo = [&](Options::Demo demo, std::string_view file) -> std::optional<std::string> {
        // The result is the error, so nullopt means the demo was taken. With `--record a.demo
        // b.demo` the first sets `demo` to record, and the second then finds it set and is
        // refused.
        if (options.demo != Options::Demo::none) {
            return "only one demo can be given: one of --record, --play, --timedemo or a file to play";
        }
        options.demo = demo;
        options.demoFile = std::string(file);
        return std::nullopt;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // A file named alone (a file manager's "Open with", a file dropped on the program)
        // is played; after "--" every argument is such a file, whatever it starts with.
        if (optionsEnded || argument.empty() || argument.front() != '-') {
            if (argument.empty()) {
                return refuse("an empty argument is not a demo file");
            }
            if (const auto error = takeDemo(Options::Demo::play, argument)) {
                return refuse(*error);
            }
            continue;
        }
        // Only the first "--" comes this far; a later one is already taken above as a file name.
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // An option's value follows it, or comes after "=" in the same argument.
        const std::size_t equals = argument.find('=');
        // Without "=" the count is npos and substr keeps the whole argument; `--scale=2` gives
        // "--scale". Since -h becomes --help here, `-h --help` counts as the same option given
        // twice.
        const std::string_view name = argument == "-h" ? "--help" : argument.substr(0, equals);
        const bool attached = equals != std::string_view::npos;
        // The option's value: after "=", or else the next argument, which it then uses up.
        auto value = [&]() -> std::optional<std::string_view> {
            if (attached) {
                return argument.substr(equals + 1);
            }
            if (i + 1 < arguments.size()) {
                // This moves the loop's own index, so an option must call value() once at most, or
                // it would swallow a further argument.
                return arguments[++i];
            }
            return std::nullopt;
        };
        const bool flag = name == "--help" || name == "--version" || name == "--fullscreen" || name == "--headless" ||
                          name == "--keyboard" || name == "--whole-scales";
        const std::optional<Options::Demo> demo = demoOption(name);
        // Past this check, a name that no branch below tests can only be --scale, which is why the
        // last else does not ask. A new option has to be let through here and given its branch
        // before that else.
        if (!flag && !demo && name != "--scale" && name != "--presenter") {
            return refuse("unknown option '" + std::string(argument) + "'");
        }
        if (flag && attached) {
            return refuse(std::string(name) + " takes no value");
        }
        // Demo options stay out of the set because takeDemo already refuses a second one, with a
        // message that names the alternatives.
        if (!demo && !given.insert(name).second) {
            return refuse(std::string(name) + " is given more than once");
        }

        if (name == "--help") {
            showHelp = true;
        } else if (name == "--version") {
            showVersion = true;
        } else if (name == "--fullscreen") {
            options.fullscreen = true;
        } else if (name == "--keyboard") {
            options.keyboard = true;
        } else if (name == "--headless") {
            options.headless = true;
        } else if (name == "--whole-scales") {
            options.wholeScalesOnly = true;
        } else if (name == "--presenter") {
            // A missing value compares unequal to both words, so it ends in the else too, where
            // the message leaves out the "not" part.
            const std::optional<std::string_view> kind = value();
            if (kind == "surface") {
                options.presenter = Options::Presenter::surface;
            } else if (kind == "renderer") {
                options.presenter = Options::Presenter::renderer;
            } else {
                return refuse("--presenter needs 'surface' or 'renderer'" +
                              (kind ? ", not '" + std::string(*kind) + "'" : std::string()));
            }
            presenterGiven = true;
        } else if (demo) {
            const std::optional<std::string_view> file = value();
            if (!file) {
                return refuse(std::string(name) + " needs a file");
            }
            if (file->empty()) {
                return refuse(std::string(name) + " needs a file, not an empty name");
            }
            // Most likely the file was left out and this is the next option; a file that
            // is really named so can be given as ./-name.
            if (file->starts_with('-')) {
                return refuse(std::string(name) + " needs a file, not '" + std::string(*file) +
                              "' (a file named so can be given as ./" + std::string(*file) + ")");
            }
            if (const auto error = takeDemo(*demo, *file)) {
                return refuse(*error);
            }
        } else {
            // The next argument is taken even if it is another option: `--scale --fullscreen`
            // fails as a bad number, quoting "--fullscreen".
            const std::optional<std::string_view> number = value();
            if (!number) {
                return refuse("--scale needs a number (1, 2, 3, ...)");
            }
            const std::optional<int> scale = positiveNumber(*number);
            if (!scale) {
                return refuse("--scale needs a whole number from 1 up, not '" + std::string(*number) + "'");
            }
            options.scale = *scale;
            scaleGiven = true;
        }
    }
    // Checked after the loop, since --headless may stand before the --timedemo it needs.
    if (options.headless && options.demo != Options::Demo::timedemo) {
        return refuse("--headless goes only with --timedemo");
    }
    if (options.headless && (scaleGiven || options.fullscreen || options.wholeScalesOnly || presenterGiven)) {
        return refuse(
            "--headless opens no window, so it takes no --scale, --fullscreen, --whole-scales or --presenter");
    }
    if (options.fullscreen && scaleGiven) {
        return refuse("--scale and --fullscreen cannot be used together: full screen takes the largest scale");
    }
    // Help and version count only once the whole line has passed, so `--help --headless` is still
    // an error. When both are asked for, help wins.
    if (showHelp) {
        options.action = Options::Action::showHelp;
    } else if (showVersion) {
        options.action = Options::Action::showVersion;
    }
    return {options, {}};
}

// The desktop's message box cuts off the ten characters of "rimeholt: ", so the prefix must stay
// the same in both places.
std::string usageError(const std::string& error)
{
    return "rimeholt: " + error + "; see rimeholt --help";
}

// Laid out by hand and not derived from parseOptions, so a change to the options there needs its
// line changed here.
std::string usage()
{
    return "usage: rimeholt [--scale N | --fullscreen] [--whole-scales] [--presenter KIND] [--keyboard]\n"
           "                [--record FILE | --play FILE | FILE]\n"
           "       rimeholt --timedemo FILE [--headless]\n"
           "Defend the ice kingdom with snowmen.\n"
           "\n"
           "  --scale N        a window N times the 800 x 600 drawing area (N = 1, 2, 3, ...),\n"
           "                   or as large as the screen allows where that does not fit\n"
           "  --fullscreen     the whole screen, the drawing area as large as it allows;\n"
           "                   Alt+Enter or F11 switches full screen while the game runs\n"
           "  --whole-scales   only whole scales, every pixel a square block, black around\n"
           "                   the drawing area where the screen has room to spare\n"
           "  --presenter KIND surface: the picture scaled by the processor; renderer: by the\n"
           "                   graphics card (the default with one, and on Wayland)\n"
           "  --keyboard       play without a mouse: the arrows move the pointer (with Shift\n"
           "                   a pixel at a time), Space is the mouse button\n"
           "  --record FILE    play, and record the game into FILE as a demo\n"
           "  --play FILE      watch the demo in FILE at the game's pace; Escape stops it\n"
           "  --timedemo FILE  play the demo in FILE as fast as the machine can, then print\n"
           "                   its frames, seconds, frames per second and slowest frame\n"
           "  FILE             a demo file named alone is played, as with --play FILE\n"
           "  --headless       with --timedemo: draw every frame, but open no window\n"
           "  -h, --help       show this and quit\n"
           "  --version        show the version and quit\n"
           "  --               what follows is a file to play, even one whose name starts with -\n"
           "Each option is given once at most.\n";
}

std::string versionLine()
{
    // Starting from a std::string makes + join the texts; two plain literals cannot be added.
    return std::string("rimeholt ") + RIMEHOLT_VERSION;
}

}  // namespace rimeholt
