// The keys that switch full screen: what of a run of key events reaches the game, and when
// full screen switches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl/full_screen_keys.h"

namespace rimeholt {
namespace {

constexpr int alt = FullScreenKeys::alt;
constexpr int enter = FullScreenKeys::enter;
constexpr int f11 = FullScreenKeys::f11;
constexpr int one = 49;

// One key event with the modifier state the window reports beside it. The two are given apart
// because they can disagree: Alt's own release comes with altHeld false, and Enter may come with
// it true though no press of Alt was seen.
struct Step {
    KeyEvent event;
    bool altHeld;  // the window's modifiers with the event
};

Step down(int code, bool altHeld = false)
{
    return {{code, true, false}, altHeld};
}
Step repeat(int code, bool altHeld = false)
{
    return {{code, true, true}, altHeld};
}
Step up(int code, bool altHeld = false)
{
    return {{code, false, false}, altHeld};
}

// What the game gets, written "+13" for a press, "*13" for a repeat, "-13" for a release,
// and "F" where full screen switches.
std::string run(const std::vector<Step>& steps)
{
    // One object takes the whole run, since what becomes of a key depends on the keys before it.
    FullScreenKeys keys;
    std::string seen;
    for (const Step& step : steps) {
        const FullScreenKeys::Result result = keys.key(step.event, step.altHeld);
        // One event can give none, one or two for the game: Alt let go alone brings its held-back
        // press and its release at once, seen as "+18 -18 ".
        for (const KeyEvent& event : result.passed()) {
            seen += event.down ? (event.repeat ? '*' : '+') : '-';
            seen += std::to_string(event.code);
            seen += ' ';
        }
        if (result.switchFullScreen) {
            seen += "F ";
        }
    }
    return seen;
}

TEST(FullScreenKeys, WhatReachesTheGame)
{
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::string seen;
    };
    // Alt's press is held back, with its repeats, until it is known what it is for. Enter pressed
    // then switches, and Alt's press is dropped; another key's press lets Alt's out first; another
    // key's release does not, so in the last case "-13" comes before "+18". Once Alt's press has
    // been passed, its later repeats and release pass too, even when Enter switches in between.
    const Case cases[] = {
        {"other keys pass as they come",
         {down(one), repeat(one), up(one), down(enter), up(enter)},
         "+49 *49 -49 +13 -13 "},
        {"F11 switches, its repeats and release with it", {down(f11), repeat(f11), up(f11)}, "F "},
        {"F11 with Alt held switches too", {down(f11, true), up(f11, true)}, "F "},
        {"Alt+Enter switches, and nothing of it reaches the game",
         {down(alt, true), repeat(alt, true), down(enter, true), repeat(enter, true), up(enter, true), up(alt)},
         "F "},
        {"Alt+Enter twice with Alt held: back again",
         {down(alt, true), down(enter, true), up(enter, true), down(enter, true), up(enter, true), up(alt)},
         "F F "},
        {"Alt alone reaches the game when let go", {down(alt, true), repeat(alt, true), up(alt)}, "+18 -18 "},
        {"Alt then another key: Alt first, then the key",
         {down(alt, true), down(one, true), up(one, true), repeat(alt, true), up(alt)},
         "+18 +49 -49 *18 -18 "},
        {"Enter after Alt+1 while Alt is still held switches",
         {down(alt, true), down(one, true), down(enter, true), up(enter, true), up(alt)},
         "+18 +49 F -18 "},
        {"Enter with Alt held down before the window had the focus", {down(enter, true), up(enter)}, "F "},
        {"a repeat of Enter is not a new press", {down(enter), repeat(enter, true), up(enter)}, "+13 *13 -13 "},
        {"Enter's release after Alt came on does not switch",
         {down(enter), down(alt, true), up(enter, true), up(alt)},
         "+13 -13 +18 -18 "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.steps), c.seen) << c.what;
    }
}

TEST(FullScreenKeys, LosingTheFocusForgetsWhatWasHeldBack)
{
    FullScreenKeys keys;
    EXPECT_EQ(keys.key({alt, true, false}, true).count, 0);
    keys.forget();
    // Alt+Tab took the focus: Alt's release when it comes back is the game's, the press not.
    const FullScreenKeys::Result release = keys.key({alt, false, false}, false);
    // Ends the test here if nothing was passed, before passed()[0] is read.
    ASSERT_EQ(release.count, 1);
    EXPECT_EQ(release.passed()[0], (KeyEvent{alt, false, false}));
    EXPECT_EQ(keys.key({enter, true, false}, false).passed().size(), 1U) << "Enter alone is the game's";

    // Without forget() the release would be swallowed along with the switch, as in the F11 case of
    // the table.
    keys.key({f11, true, false}, false);
    keys.forget();
    EXPECT_EQ(keys.key({f11, false, false}, false).count, 1) << "a release after the focus came back";
}

}  // namespace
}  // namespace rimeholt
