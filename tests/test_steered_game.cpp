// Games played without a mouse on the scripted platform: the keys alone, with keyboard
// play on, or a gamepad. The game sees only the pointer and the left button, so the title
// is left, a snowball rolled and a snowman made as with a mouse.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/frame_loop.h"
#include "game/game.h"
#include "game/startup.h"
#include "support/scripted_platform.h"

namespace rimeholt {
namespace {

using testing::ScriptedPlatform;
using testing::statusOfEnd;

// The player's hand before each frame of play (1 for the first), and at the title's wait.
struct Hand {
    std::function<void(ScriptedPlatform&)> atTitle;
    std::function<void(ScriptedPlatform&, int frame)> beforeFrame;
};

// A snowball as it stood after a frame.
struct Seen {
    int x;
    int y;
    float radius;
    bool snowman;
};

struct Outcome {
    int status = -1;
    int flips = 0;
    std::vector<Seen> snowballsAtFrame60;
};

Outcome play(ScriptedPlatform& platform, const Hand& hand)
{
    Game game(platform);
    Outcome outcome;
    platform.setClock(5000);  // a seed with no second spider before the end
    platform.duringWait = [&] { hand.atTitle(platform); };
    platform.afterFlip = [&](int flips) {
        const int frameDone = flips - 1;  // the first flip is the title's
        if (frameDone == 60) {
            for (const SnowBall* ball : game.snowballList.snapshot()) {
                outcome.snowballsAtFrame60.push_back({ball->x, ball->y, ball->radius, ball->snowman != 0});
            }
        }
        hand.beforeFrame(platform, frameDone + 1);
    };
    outcome.status = statusOfEnd([&] {
        startUp(game);
        showTitleScreen(game);
        runFrameLoop(game);
    });
    outcome.flips = platform.flips();
    return outcome;
}

// Both ways: steered for 30 frames, the button held for 20, then two coal and a carrot,
// and Escape at frame 69. The snowman, made at frame 55, walks 2 pixels a frame.
void expectAWalkingSnowman(const Outcome& outcome, int x, int y)
{
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.flips, 69) << "the title's flip and 68 frames: Escape, read in frame 69, ends it unflipped";
    ASSERT_EQ(outcome.snowballsAtFrame60.size(), 1u);
    const Seen& snowman = outcome.snowballsAtFrame60.front();
    EXPECT_TRUE(snowman.snowman);
    EXPECT_EQ(snowman.radius, 21.0f);
    EXPECT_EQ(snowman.x, x + 2 * (60 - 55));
    EXPECT_EQ(snowman.y, y);
}

TEST(SteeredGame, TheKeysAloneLeaveTheTitleAndMakeASnowmanThatWalks)
{
    ScriptedPlatform platform;
    platform.steerWithKeys(true);
    const Hand hand{
        [](ScriptedPlatform& p) { p.tapKey(key::space); },
        [](ScriptedPlatform& p, int frame) {
            switch (frame) {
            case 1:
                p.pressKey(key::right);
                p.pressKey(key::down);
                break;
            case 31:
                p.releaseKey(key::right);
                p.releaseKey(key::down);
                p.pressKey(key::shift);
                p.tapKey(key::left);  // a pixel back
                break;
            case 32:
                p.releaseKey(key::shift);
                p.pressKey(key::space);
                break;
            case 52: p.releaseKey(key::space); break;
            case 53: p.tapKey(key::digit2); break;
            case 54: p.tapKey(key::digit2); break;
            case 55: p.tapKey(key::digit1); break;
            case 69: p.tapKey(key::escape); break;
            default: break;
            }
        },
    };
    // 30 steps from (0, 0): 2, 3, ... 8 pixels four frames each, then 9 twice.
    const int steered = 4 * (2 + 3 + 4 + 5 + 6 + 7 + 8) + 2 * 9;
    expectAWalkingSnowman(play(platform, hand), steered - 1, steered);
}

TEST(SteeredGame, AGamepadLeavesTheTitleAndMakesASnowmanThatWalks)
{
    ScriptedPlatform platform;  // keyboard play off: a pad needs none
    const Hand hand{
        [](ScriptedPlatform& p) {
            p.pressPad(pad::a);
            p.releasePad(pad::a);
        },
        [](ScriptedPlatform& p, int frame) {
            switch (frame) {
            case 1:
                p.tiltStick(pad::stickReach, 0);
                p.pressPad(pad::down);
                break;
            case 31:
                p.tiltStick(0, 0);
                p.releasePad(pad::down);
                break;
            case 32: p.pressPad(pad::a); break;
            case 52: p.releasePad(pad::a); break;
            case 53: p.pressPad(pad::b); break;  // coal
            case 54:
                p.releasePad(pad::b);
                p.pressPad(pad::b);
                break;
            case 55: p.pressPad(pad::x); break;  // the carrot
            case 69: p.pressPad(pad::view); break;
            default: break;
            }
        },
    };
    expectAWalkingSnowman(play(platform, hand), 30 * 12, 4 * (2 + 3 + 4 + 5 + 6 + 7 + 8) + 2 * 9);
}

TEST(SteeredGame, WithoutKeyboardPlayNeitherSpaceNorTheArrowsLeaveTheTitle)
{
    ScriptedPlatform platform;
    platform.duringWait = [&] {
        platform.tapKey(key::space);
        platform.tapKey(key::right);
    };
    Game game(platform);
    EXPECT_THROW(
        {
            startUp(game);
            showTitleScreen(game);
        },
        testing::ScriptExhausted);
}

}  // namespace
}  // namespace rimeholt
