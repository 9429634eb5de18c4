// Start-up, the title screen and the first frames of play, on the scripted platform.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/frame_loop.h"
#include "game/game.h"
#include "game/startup.h"
#include "support/expected_text.h"
#include "support/scripted_platform.h"

namespace rimeholt {
namespace {

using testing::ExpectedScreen;
using testing::ProgramEnded;
using testing::ScriptedPlatform;
using testing::ScriptExhausted;
using testing::showsText;
using testing::statusOfEnd;

// Canvas pixels hold red, green and blue from the high byte down: 0x72AAFF is (114, 170, 255).
constexpr std::uint32_t sky = 0x0072AAFF;
constexpr std::uint32_t red = 0x00FF0000;
constexpr std::uint32_t fixtureBackground = 0x00283C50;  // (40, 60, 80)
constexpr std::uint32_t fixtureFlake = 0x00FAFAFA;

class ShellTest : public ::testing::Test {
protected:
    // The platform is declared before the game because the game is built on it: members are
    // constructed in this order and destroyed in reverse.
    ScriptedPlatform platform;
    Game game{platform};
};

TEST_F(ShellTest, StartUpPlacesTheFirstSpiderOpensTheWindowAndLoadsThePictures)
{
    // The clock has to be set before startUp, which seeds the generator from it.
    platform.setClock(987654);
    startUp(game);

    const std::vector<enemy*> spiders = game.enemyList.snapshot();
    ASSERT_EQ(spiders.size(), 1u);
    EXPECT_EQ(spiders[0]->x, 721);
    EXPECT_EQ(spiders[0]->y, 174);
    EXPECT_EQ(spiders[0]->width, 100);
    EXPECT_EQ(spiders[0]->height, 100);

    EXPECT_TRUE(platform.windowOpen());
    EXPECT_EQ(platform.caption(), "Rimeholt");
    EXPECT_EQ(platform.loadedPaths(),
              (std::vector<std::string>{"bg.png", "snow.png", "coal.png", "carrot.png", "spider.png"}));
    EXPECT_EQ(game.coalImage.handleX(), 25);
    EXPECT_EQ(game.coalImage.handleY(), 25);
    EXPECT_EQ(game.carrotImage.handleX(), 0);
    EXPECT_EQ(game.carrotImage.handleY(), 50);
    EXPECT_EQ(game.bgImage.handleX(), 0);

    Random seededFromTheClock;
    seededFromTheClock.seed(987654);
    // Equal states also show that start-up leaves the generator as seeding does. A random draw
    // added after the seeding would move the state and fail here.
    EXPECT_EQ(game.random.state(), seededFromTheClock.state());
    EXPECT_EQ(game.tick, 0);
    EXPECT_EQ(game.heldBall, nullptr);
}

TEST_F(ShellTest, TitleScreenShowsRedLinesOnTheClearColourOnly)
{
    startUp(game);
    // Exactly the seven red lines on the clear colour: no background, snow or spider.
    ExpectedScreen expected(sky);
    const std::vector<std::pair<int, std::string>> lines{
        {200, "Frostweavers are invading the ice kingdom! Build snowmen to protect your realm"},
        {240, "Hold left mouse button to create a snowball"},
        {254, "Press [1] to put a carrot on a snowball, press [2] to put a coal."},
        {268, "A snowball with two coals and a carrot becomes a snowman."},
        {282, "Snowmen will attempt to destroy ice spiders in melee (often unsuccessfully)"},
        {296, "but if you give them snowballs, they'll throw them, dealing devastating damage"},
        {350, "Click anywhere to start. Good luck!"},
    };
    for (const auto& [top, text] : lines) {
        expected.text(text, 100, top, 1, red);
    }
    // Without this check, an expected screen whose text drew nothing would match a title that drew
    // nothing.
    ASSERT_GT(expected.count(red), 7u * 100);  // the expected screen does carry the lines
    // The comparison runs only inside the flip, so with no flip it would pass unnoticed; the count
    // of flips below rules that out.
    platform.afterFlip = [&](int) { EXPECT_EQ(expected.differences(platform.canvas()), std::vector<std::string>{}); };
    platform.duringWait = [&] { platform.pressButton(MouseButton::left); };
    showTitleScreen(game);
    EXPECT_EQ(platform.flips(), 1);
    EXPECT_EQ(game.canvas.colour(), (Colour{255, 255, 255}));
}

TEST_F(ShellTest, OnlyAMouseButtonPressedAfterTheFlushLeavesTheTitle)
{
    startUp(game);
    // Keys and a click during the pause do not count.
    platform.duringSleep = [&](int) { platform.pressButton(MouseButton::right); };
    platform.duringWait = [&] {
        platform.tapKey(key::escape);
        platform.tapKey('A');
    };
    // The throw means that the title was still waiting when the script had nothing more to give:
    // neither the button pressed in the pause nor the two keys ended the wait.
    EXPECT_THROW(showTitleScreen(game), ScriptExhausted);

    for (const MouseButton button : {MouseButton::left, MouseButton::right, MouseButton::middle}) {
        // A new platform and game for each button, since the script never releases the one it
        // pressed.
        ScriptedPlatform fresh;
        Game another(fresh);
        startUp(another);
        fresh.duringWait = [&] { fresh.pressButton(button); };
        EXPECT_NO_THROW(showTitleScreen(another));
    }
}

TEST_F(ShellTest, FirstFramesDriftTheSnowAndCountTheScore)
{
    startUp(game);
    game.enemyList.remove(game.enemyList.snapshot()[0]);  // keep the view clear of the spider
    for (int frame = 1; frame <= 10; ++frame) {
        runFrame(game);
        EXPECT_EQ(game.tick, frame);
        EXPECT_EQ(game.snowScroll, frame);
        // The snow is drawn before its scroll steps, so frame n shows offset n - 1. In frame 6 the
        // offset is 5: x has wrapped back to 1 + 5 % 5 = 1, while y is 1 + 5 % 3 = 3.
        const Canvas& canvas = platform.canvas();
        // The 5 x 3 fixture tile has its flake at (1, 1); it drifts one pixel right and down.
        const int offset = frame - 1;
        EXPECT_EQ(canvas.pixel(1 + offset % 5, 1 + offset % 3), fixtureFlake) << "frame " << frame;
        EXPECT_EQ(canvas.pixel(2 + offset % 5, 1 + offset % 3), fixtureBackground);
        // The first point shows in frame 10 itself, although the snow of that frame is still at
        // offset 9.
        const char digit = frame < 10 ? '0' : '1';
        EXPECT_TRUE(showsText(canvas, std::string("SCORE: ") + digit, 50, 50, red)) << "frame " << frame;
    }
}

TEST_F(ShellTest, KeysPressedOnTheTitleAreReadInTheFirstFrame)
{
    platform.moveMouse(300, 200);
    platform.duringWait = [&] {
        platform.tapKey(key::digit1);
        platform.tapKey(key::escape);
        platform.pressButton(MouseButton::left);
    };
    // runGame gets only the platform, so the fixture's own game plays no part. Were the keys
    // dropped after the click, Escape would be lost and play would go on past the second flip.
    const int status = statusOfEnd([&] { runGame(platform); });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(platform.flips(), 2);  // the title, then one frame
}

TEST_F(ShellTest, EscapeEndsTheProgramOnlyAfterTheFlipAndTheSleep)
{
    startUp(game);
    // One ordinary frame goes by before the hooks are set, so the events recorded belong to the
    // frame that reads Escape alone.
    runFrame(game);
    std::vector<std::string> events;
    platform.afterFlip = [&](int) { events.push_back("flip"); };
    platform.duringSleep = [&](int milliseconds) { events.push_back("sleep " + std::to_string(milliseconds)); };
    platform.tapKey(key::escape);
    EXPECT_EQ(statusOfEnd([&] { runFrame(game); }), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"flip", "sleep 15"}));
}

TEST_F(ShellTest, AButtonHeldIntoTheFirstFrameStartsASnowball)
{
    startUp(game);
    platform.pressButton(MouseButton::left);
    runFrame(game);
    ASSERT_NE(game.heldBall, nullptr);
    // The ball being formed is in the list of snowballs already, as the same object that heldBall
    // points to.
    EXPECT_EQ(game.snowballList.snapshot(), std::vector<SnowBall*>{game.heldBall});
    platform.loseFocus();  // a snowball being formed is let go when the window loses the focus
    runFrame(game);
    EXPECT_EQ(game.heldBall, nullptr);
}

TEST(FramePacer, FlipsShowSixtyTimesASecondAndLateOnesAtOnce)
{
    FramePacer pacer(60);
    // A frame lasts 16 2/3 ms and the due time is rounded down: after 1000 come 1016.67, 1033.33,
    // 1050 and 1066.67, shown at 1016, 1033, 1050 and 1066. The next is due at 1083, which makes
    // 1084 late.
    EXPECT_EQ(pacer.showTime(1000), 1000);
    EXPECT_EQ(pacer.showTime(1001), 1016);
    EXPECT_EQ(pacer.showTime(1016), 1033);
    EXPECT_EQ(pacer.showTime(1033), 1050);
    EXPECT_EQ(pacer.showTime(1066), 1066);  // exactly on time is not late
    // Late by a millisecond: shown at once, and the cadence starts again from there.
    EXPECT_EQ(pacer.showTime(1084), 1084);
    EXPECT_EQ(pacer.showTime(1085), 1100);
    std::int64_t previous = 1100;
    std::int64_t shown = 0;
    for (int frame = 0; frame < 60; ++frame) {
        // Asking at the moment of the previous flip is never late, so the cadence from 1084 holds:
        // 61 frames on is 2100.67, shown at 2100. Were the fraction dropped at each frame, sixty
        // steps of 16 ms would reach only 2060.
        shown = pacer.showTime(previous);
        previous = shown;
    }
    EXPECT_EQ(shown, 2100);  // sixty frames to the second
}

TEST(FramePacer, TheGameHoldsSixtyFramesASecondOnTheScriptedClock)
{
    ScriptedPlatform platform;
    Game game(platform);
    startUp(game);
    for (int frame = 0; frame < 120; ++frame) {
        // Put back before each frame, every spider in the list stays far from the left edge
        // however long the loop runs.
        game.enemyList.pass([&](enemy* spider) { spider->x = 700; });  // nobody gets through
        runFrame(game);
    }
    const std::vector<std::int64_t>& times = platform.flipTimes();
    // Sixty intervals lie between 61 flips, hence the 61 from the end. The 15 ms sleep of each
    // frame would add up to only 900 ms, so the pacing of the flips has to supply the rest.
    EXPECT_EQ(times.back() - times[times.size() - 61], 1000);
}

}  // namespace
}  // namespace rimeholt
