/*
 * Turns the command line into either an Options value or a one-line refusal. parseOptions walks
 * the arguments once, left to right, and returns at the first one it cannot accept; positiveNumber
 * and demoOption judge single pieces of text, and refuse builds the failing result. Rules about
 * which options go together are checked after the walk, so they hold whatever order the options
 * came in. The usage and version texts are built here too and depend on nothing parsed.
 */
#include "app/options.h"

#include <charconv>

#ifndef RIMEHOLT_VERSION
#error "RIMEHOLT_VERSION must be defined by the build (the project's version)"
#endif

namespace rimeholt {

namespace {

// A whole number from 1 up, in plain digits: "2x", "+2", "0x2" and " 2" are not.
std::optional<int> positiveNumber(std::string_view text)
{
    // The empty test must come first, since front() needs a character. The digit test turns away
    // "-2", which from_chars would otherwise read as a number.
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return std::nullopt;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use: "2x" yields 2 with `end` at the x, so
    // `end` must reach the end of the text. A number too large for int sets `error`; "0" fails the
    // last test, while "007" passes as 7.
    if (error != std::errc() || end != text.data() + text.size() || value < 1) {
        return std::nullopt;
    }
    return value;
}

// An empty result means only that the name is no demo option, so parseOptions goes on to its next
// branch.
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

// The empty optional is what marks the result as a refusal.
ParsedOptions refuse(std::string error)
{
    return {std::nullopt, std::move(error)};
}

}  // namespace

// Asking for help does not excuse the rest: "--help --bogus" is refused like "--bogus" alone.
ParsedOptions parseOptions(std::span<const std::string_view> arguments)
{
    Options options;
    // Kept apart from options.scale because 1 is both the default and a legal value: "--scale 1
    // --fullscreen" must still be refused.
    bool scaleGiven = false;
    bool showHelp = false;
    bool showVersion = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // An option's value follows it, or comes after "=" in the same argument.
        const std::size_t equals = argument.find('=');
        // Without "=", `equals` is npos and the name is the whole argument. The split is at the
        // first "=", so "--play=a=b" names the file "a=b".
        const std::string_view name = argument.substr(0, equals);
        const bool attached = equals != std::string_view::npos;
        auto takesNoValue = [&]() { return !attached; };
        // The option's value: after "=", or else the next argument, which it then uses up.
        auto value = [&]() -> std::optional<std::string_view> {
            // "--scale=" gives an empty value here and does not reach for the next argument.
            if (attached) {
                return argument.substr(equals + 1);
            }
            if (i + 1 < arguments.size()) {
                // This moves the loop's own index, so the value is not parsed again as an option.
                // Call value() at most once for an argument, or it uses up a further one.
                return arguments[++i];
            }
            return std::nullopt;
        };

        if (name == "--help" && takesNoValue()) {
            showHelp = true;
        } else if (name == "--version" && takesNoValue()) {
            showVersion = true;
        } else if (name == "--fullscreen" && takesNoValue()) {
            options.fullscreen = true;
        } else if (name == "--headless" && takesNoValue()) {
            options.headless = true;
        } else if (const std::optional<Options::Demo> demo = demoOption(name)) {
            // This also refuses the same option twice, as in "--play a --play b".
            if (options.demo != Options::Demo::none) {
                return refuse("only one of --record, --play and --timedemo can be given");
            }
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
            options.demo = *demo;
            options.demoFile = std::string(*file);
        } else if (name == "--scale") {
            if (scaleGiven) {
                return refuse("--scale is given more than once");
            }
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
        } else if (attached &&
                   (name == "--help" || name == "--version" || name == "--fullscreen" || name == "--headless")) {
            // Without "=" these names were taken by the branches above, so only forms like
            // "--help=x" arrive here.
            return refuse(std::string(name) + " takes no value");
        } else if (argument.starts_with('-')) {
            return refuse("unknown option '" + std::string(argument) + "'");
        } else {
            // An empty argument ends up here as well, since it has no leading dash.
            return refuse("unexpected argument '" + std::string(argument) + "': the game takes only options");
        }
    }
    // Tested after the loop so that "--headless --timedemo FILE" is as good as the other order.
    if (options.headless && options.demo != Options::Demo::timedemo) {
        return refuse("--headless goes only with --timedemo");
    }
    if (options.headless && (scaleGiven || options.fullscreen)) {
        return refuse("--headless opens no window, so it takes no --scale or --fullscreen");
    }
    if (options.fullscreen && scaleGiven) {
        return refuse("--scale and --fullscreen cannot be used together: full screen takes the largest scale");
    }
    // With both given, help wins over the version.
    if (showHelp) {
        options.action = Options::Action::showHelp;
    } else if (showVersion) {
        options.action = Options::Action::showVersion;
    }
    return {options, {}};
}

std::string usage()
{
    // The text is written by hand beside parseOptions, so a changed option or rule has to be
    // changed in both.
    return "usage: rimeholt [--scale N | --fullscreen] [--record FILE | --play FILE]\n"
           "       rimeholt --timedemo FILE [--headless]\n"
           "Defend the ice kingdom with snowmen.\n"
           "\n"
           "  --scale N        a window N times the 800 x 600 drawing area (N = 1, 2, 3, ...,\n"
           "                   as large as fits the screen)\n"
           "  --fullscreen     the whole screen, the drawing area at the largest whole scale\n"
           "                   that fits, black around it\n"
           "  --record FILE    play, and record the game into FILE as a demo\n"
           "  --play FILE      watch the demo in FILE at the game's pace; Escape stops it\n"
           "  --timedemo FILE  play the demo in FILE as fast as the machine can, then print\n"
           "                   its frames, seconds, frames per second and slowest frame\n"
           "  --headless       with --timedemo: draw every frame, but open no window\n"
           "  --help           show this and quit\n"
           "  --version        show the version and quit\n";
}

std::string versionLine()
{
    // The std::string comes first because two string literals cannot be joined with +.
    return std::string("rimeholt ") + RIMEHOLT_VERSION;
}

}  // namespace rimeholt
