// The command line: what is understood, and what is refused with a reason.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"

namespace rimeholt {
namespace {

// Feeds tables of argument lists to the command-line parser and compares what comes back. A result
// carries either filled options and an empty error, or no options and a reason on one line; the
// tests for accepted lines assert the options before reading them, the one for refusals looks only
// at the reason. Separate tables cover general options, the presenter, demos and keyboard play, so
// a new option needs a row where it is accepted, rows where it is refused and an entry in the
// usage check.
ParsedOptions parse(std::vector<std::string_view> arguments)
{
    // The vector is a copy that is gone once the caller has its result, so the result must not
    // refer to the vector itself. The characters the views point at are string literals and live
    // on.
    return parseOptions(arguments);
}

// Puts brackets round each argument for the failure messages, so that empty ones and spaces show:
// {"--scale", ""} becomes "[--scale] [] ".
std::string shown(const std::vector<std::string_view>& arguments)
{
    std::string text;
    for (std::string_view argument : arguments) {
        text.append("[").append(argument).append("] ");
    }
    return text;
}

TEST(Options, Understood)
{
    using Action = Options::Action;
    struct Case {
        std::vector<std::string_view> arguments;
        Action action;
        int scale;
        bool fullscreen;
    };
    // Digits are read as decimal, leading zeros included, so "007" is 7. Options that were read
    // are kept even when help or version wins: "--scale 2 --help" shows help and still reports
    // scale 2.
    const Case cases[] = {
        {{}, Action::play, 1, false},
        {{"--scale", "1"}, Action::play, 1, false},
        {{"--scale", "2"}, Action::play, 2, false},
        {{"--scale=3"}, Action::play, 3, false},
        {{"--scale", "12"}, Action::play, 12, false},
        {{"--scale", "007"}, Action::play, 7, false},
        {{"--fullscreen"}, Action::play, 1, true},
        {{"--help"}, Action::showHelp, 1, false},
        {{"-h"}, Action::showHelp, 1, false},
        {{"--version"}, Action::showVersion, 1, false},
        // "--" ends the options, here with nothing after it.
        {{"--"}, Action::play, 1, false},
        {{"--fullscreen", "--"}, Action::play, 1, true},
        // Help and version win over playing, help over version, in any order.
        {{"--scale", "2", "--help"}, Action::showHelp, 2, false},
        {{"--version", "--help"}, Action::showHelp, 1, false},
        {{"--fullscreen", "--version"}, Action::showVersion, 1, true},
    };
    for (const Case& c : cases) {
        const ParsedOptions parsed = parse(c.arguments);
        // ASSERT leaves the test at the first refused line, because the checks below dereference
        // the options. Rows after it are then not tried.
        ASSERT_TRUE(parsed.options.has_value()) << shown(c.arguments) << parsed.error;
        EXPECT_EQ(parsed.options->action, c.action) << shown(c.arguments);
        EXPECT_EQ(parsed.options->scale, c.scale) << shown(c.arguments);
        EXPECT_EQ(parsed.options->fullscreen, c.fullscreen) << shown(c.arguments);
        // Success must leave the error empty, so that a caller can't find a reason beside usable
        // options.
        EXPECT_EQ(parsed.error, "") << shown(c.arguments);
    }
}

TEST(Options, HowTheWindowShowsThePicture)
{
    using Presenter = Options::Presenter;
    struct Case {
        std::vector<std::string_view> arguments;
        bool wholeScalesOnly;
        Presenter presenter;
    };
    // With no --presenter the choice stays automatic. --whole-scales goes together with
    // --fullscreen and with --scale, although those two refuse each other.
    const Case cases[] = {
        {{}, false, Presenter::automatic},
        {{"--whole-scales"}, true, Presenter::automatic},
        {{"--presenter", "surface"}, false, Presenter::surface},
        {{"--presenter=renderer"}, false, Presenter::renderer},
        {{"--fullscreen", "--whole-scales", "--presenter", "renderer"}, true, Presenter::renderer},
        {{"--scale", "2", "--whole-scales"}, true, Presenter::automatic},
    };
    for (const Case& c : cases) {
        const ParsedOptions parsed = parse(c.arguments);
        ASSERT_TRUE(parsed.options.has_value()) << shown(c.arguments) << parsed.error;
        EXPECT_EQ(parsed.options->wholeScalesOnly, c.wholeScalesOnly) << shown(c.arguments);
        EXPECT_EQ(parsed.options->presenter, c.presenter) << shown(c.arguments);
    }
}

TEST(Options, RefusedWithTheCauseNamed)
{
    struct Case {
        std::vector<std::string_view> arguments;
        // Searched for as a part of the message, so a row can pin a whole phrase or just the
        // offending text in quotes, and the rest of the wording stays free to change.
        std::string_view named;  // what the one-line reason must mention
    };
    // A scale has to be digits from end to end: a sign, a space, a fraction or a trailing letter
    // is refused. 99999999999999999999 is above 2^64, about 1.8 * 10^19, and must be refused
    // instead of wrapping to some small number. Options that exclude each other are refused in
    // either order, even where the value given is the default, as in "--fullscreen --scale 1".
    // "-h" and "--help" count as the same option when repeats are looked for.
    const Case cases[] = {
        {{"--scale"}, "--scale"},
        {{"--scale", "0"}, "'0'"},
        {{"--scale", "x"}, "'x'"},
        {{"--scale", "2x"}, "'2x'"},
        {{"--scale", "-1"}, "'-1'"},
        {{"--scale", "+2"}, "'+2'"},
        {{"--scale", " 2"}, "' 2'"},
        {{"--scale", ""}, "''"},
        {{"--scale="}, "''"},
        {{"--scale", "2.5"}, "'2.5'"},
        {{"--scale", "99999999999999999999"}, "'99999999999999999999'"},
        // Each option once at most, the same value again or not.
        {{"--scale", "2", "--scale", "3"}, "--scale is given more than once"},
        {{"--scale", "1", "--scale=1"}, "--scale is given more than once"},
        {{"--fullscreen", "--fullscreen"}, "--fullscreen is given more than once"},
        {{"--help", "-h"}, "--help is given more than once"},
        {{"--timedemo", "a.demo", "--headless", "--headless"}, "--headless is given more than once"},
        {{"--scale", "2", "--fullscreen"}, "--fullscreen"},
        {{"--fullscreen", "--scale", "1"}, "--scale"},
        {{"--fullscreen=yes"}, "--fullscreen"},
        {{"--help=me"}, "--help"},
        {{"--keyboard=on"}, "--keyboard takes no value"},
        {{"--keyboard", "--keyboard"}, "--keyboard is given more than once"},
        {{"--scales", "2"}, "'--scales'"},
        {{"-s", "2"}, "'-s'"},
        {{"--SCALE", "2"}, "'--SCALE'"},
        {{"-"}, "'-'"},
        {{"-h=yes"}, "'-h=yes'"},
        // After "--" even "--" is a file.
        {{"--", "a.demo", "--"}, "only one demo"},
        // A bad option is refused even next to --help: the player mistyped something.
        {{"--help", "--bogus"}, "'--bogus'"},
        // Demos: one file, one way.
        {{"--record"}, "--record needs a file"},
        {{"--play="}, "--play needs a file"},
        // A missing file is not taken from the option that follows.
        {{"--record", "--fullscreen"}, "--record needs a file, not '--fullscreen'"},
        {{"--timedemo", "--headless"}, "--timedemo needs a file, not '--headless'"},
        {{"--play", "--scale", "2"}, "--play needs a file, not '--scale'"},
        {{"--record=-x"}, "./-x"},
        {{"--play", "-"}, "--play needs a file, not '-'"},
        {{"--record", "a.demo", "--play", "b.demo"}, "only one demo"},
        {{"--timedemo", "a.demo", "--timedemo", "a.demo"}, "only one demo"},
        // A file named alone is a demo to play, and there is one demo at most.
        {{"a.demo", "b.demo"}, "only one demo"},
        {{"--record", "a.demo", "b.demo"}, "only one demo"},
        {{"b.demo", "--timedemo", "a.demo"}, "only one demo"},
        {{"--", "a.demo", "b.demo"}, "only one demo"},
        {{""}, "empty"},
        {{"a.demo", "--headless"}, "--headless goes only with --timedemo"},
        {{"--headless"}, "--headless goes only with --timedemo"},
        {{"--play", "a.demo", "--headless"}, "--headless goes only with --timedemo"},
        {{"--timedemo", "a.demo", "--headless", "--scale", "2"}, "takes no --scale"},
        {{"--timedemo", "a.demo", "--headless=yes"}, "--headless"},
        // How the window shows the picture.
        {{"--presenter"}, "'surface' or 'renderer'"},
        {{"--presenter", "gpu"}, "not 'gpu'"},
        {{"--presenter="}, "not ''"},
        {{"--presenter", "surface", "--presenter", "renderer"}, "more than once"},
        {{"--whole-scales=yes"}, "--whole-scales takes no value"},
        {{"--timedemo", "a.demo", "--headless", "--whole-scales"}, "takes no"},
        {{"--timedemo", "a.demo", "--headless", "--presenter", "surface"}, "takes no"},
    };
    for (const Case& c : cases) {
        const ParsedOptions parsed = parse(c.arguments);
        EXPECT_FALSE(parsed.options.has_value()) << shown(c.arguments);
        // The views in named are compared with the text of the error alone; the program name and
        // the hint that usageError adds are not part of it.
        EXPECT_NE(parsed.error.find(c.named), std::string::npos) << shown(c.arguments) << "-> " << parsed.error;
        // usageError sets the reason in the middle of its own line, so a line break in it would
        // split the message.
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << shown(c.arguments) << "-> " << parsed.error;
    }
}

TEST(Options, DemosTakeTheirFile)
{
    using Demo = Options::Demo;
    struct Case {
        std::vector<std::string_view> arguments;
        Demo demo;
        std::string_view file;
        bool headless;
        int scale;
    };
    // --headless is accepted before or after --timedemo, so whether it is allowed can only be
    // settled once the whole line has been read. A bare word is a file even when it resembles an
    // option's name, as "play" does. In "--scale 2 -- --scale" the first --scale sets the scale to
    // 2 and the second, coming after "--", is the file.
    const Case cases[] = {
        {{"--record", "game.demo"}, Demo::record, "game.demo", false, 1},
        {{"--record=my game.demo", "--scale", "2"}, Demo::record, "my game.demo", false, 2},
        // A file may be named anything; one that starts with '-' is given with its folder.
        {{"--play", "./-"}, Demo::play, "./-", false, 1},
        {{"--play", "./--scale"}, Demo::play, "./--scale", false, 1},
        {{"--timedemo", "ref.demo"}, Demo::timedemo, "ref.demo", false, 1},
        {{"--headless", "--timedemo", "ref.demo"}, Demo::timedemo, "ref.demo", true, 1},
        {{"--timedemo=ref.demo", "--headless"}, Demo::timedemo, "ref.demo", true, 1},
        // A file named alone is played, as a file manager or a drop on the program gives it.
        {{"game.demo"}, Demo::play, "game.demo", false, 1},
        {{"play"}, Demo::play, "play", false, 1},
        {{"/home/me/my game.demo"}, Demo::play, "/home/me/my game.demo", false, 1},
        {{"C:\\Users\\me\\game.demo"}, Demo::play, "C:\\Users\\me\\game.demo", false, 1},
        {{"--scale", "2", "game.demo"}, Demo::play, "game.demo", false, 2},
        {{"game.demo", "--scale=3"}, Demo::play, "game.demo", false, 3},
        // After "--", a file whose name starts with '-'.
        {{"--", "-odd.demo"}, Demo::play, "-odd.demo", false, 1},
        {{"--scale", "2", "--", "--scale"}, Demo::play, "--scale", false, 2},
    };
    for (const Case& c : cases) {
        const ParsedOptions parsed = parse(c.arguments);
        ASSERT_TRUE(parsed.options.has_value()) << shown(c.arguments) << parsed.error;
        // The action stays play for recording and timing too; which of the three it is stands in
        // demo, so code that starts a game has to look at both.
        EXPECT_EQ(parsed.options->action, Options::Action::play) << shown(c.arguments);
        EXPECT_EQ(parsed.options->demo, c.demo) << shown(c.arguments);
        EXPECT_EQ(parsed.options->demoFile, c.file) << shown(c.arguments);
        EXPECT_EQ(parsed.options->headless, c.headless) << shown(c.arguments);
        EXPECT_EQ(parsed.options->scale, c.scale) << shown(c.arguments);
    }
}

TEST(Options, AnErrorIsOneLineThatSaysWhereToReadMore)
{
    const std::string line = usageError("unknown option '--bogus'");
    // The reason is wrapped as "rimeholt: " + reason + "; see rimeholt --help". Reasons therefore
    // carry no program name and no closing full stop of their own.
    EXPECT_EQ(line, "rimeholt: unknown option '--bogus'; see rimeholt --help");
}

// Keyboard play is off unless the option is given, and recording a demo does not switch it on. It
// may be combined with --scale, --fullscreen and --record, in any position.
TEST(Options, KeyboardPlayIsOnlyWhereAsked)
{
    struct Case {
        std::vector<std::string_view> arguments;
        bool keyboard;
    };
    const Case cases[] = {
        {{}, false},
        {{"--keyboard"}, true},
        {{"--scale", "2", "--keyboard"}, true},
        {{"--keyboard", "--fullscreen", "--record", "game.demo"}, true},
        {{"--record", "game.demo"}, false},
    };
    for (const Case& c : cases) {
        const ParsedOptions parsed = parse(c.arguments);
        ASSERT_TRUE(parsed.options.has_value()) << shown(c.arguments) << parsed.error;
        EXPECT_EQ(parsed.options->keyboard, c.keyboard) << shown(c.arguments);
    }
}

TEST(Options, UsageNamesEveryOption)
{
    const std::string text = usage();
    // The entries include the value's name, such as "--scale N", so the text must show that a
    // value is expected. "| FILE]" stands for a demo named alone. "--" is looked for with two
    // spaces on each side, since the bare dashes would be found inside any long option.
    for (std::string_view option :
         {"--scale N", "--fullscreen", "-h, --help", "--version", "--record FILE", "--play FILE", "--timedemo FILE",
          "--headless", "| FILE]", "  --  ", "--keyboard", "--whole-scales", "--presenter KIND"}) {
        EXPECT_NE(text.find(option), std::string::npos) << option;
    }
    // rfind with position 0 can match only at the very start, so this tests that the text begins
    // with the phrase. A plain find would accept it further down.
    EXPECT_EQ(text.rfind("usage: rimeholt", 0), 0u) << text;
    // The usage text brings its own final line break, unlike the line from usageError, so whoever
    // prints the two has to treat them differently.
    EXPECT_EQ(text.back(), '\n');
}

}  // namespace
}  // namespace rimeholt
