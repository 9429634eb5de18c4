// One whole game on the scripted platform: the title click, a snowball made into a
// snowman with two coal and a carrot, a small snowball stacked on it four times and
// thrown into the first spider, then Escape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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

constexpr std::int64_t clockAtStart = 5000;  // the seed: no second spider appears before the end
constexpr std::uint32_t purple = 0x005A005A;
constexpr std::uint32_t white = 0x00FFFFFF;
constexpr std::uint32_t stackedGrey = 0x00E6E6E6;

constexpr int throwY = 224;  // through the middle of the first spider, which stands at y = 174
constexpr int stacks = 4;
constexpr int escapeFrame = 110;

// The player's hand: what is done before each frame of play (frame 1 is the first).
void play(ScriptedPlatform& platform, int frame)
{
    switch (frame) {
    case 1: platform.moveMouse(150, throwY); break;
    case 2: platform.pressButton(MouseButton::left); break;     // a snowball at the pointer...
    case 22: platform.releaseButton(MouseButton::left); break;  // ...formed for 19 frames: radius 21
    case 23:
        platform.moveMouse(165, throwY);  // a little right of its centre, to leave it visible
        platform.tapKey(key::digit2);
        break;
    case 24: platform.tapKey(key::digit2); break;
    case 25: platform.tapKey(key::digit1); break;  // the snowman, walking from the next frame
    case 26: platform.moveMouse(170, throwY); break;
    case 27: platform.pressButton(MouseButton::left); break;             // a small snowball, stacked
    case 28 + stacks: platform.releaseButton(MouseButton::left); break;  // in frames 28 to 31
    case escapeFrame: platform.tapKey(key::escape); break;
    default: break;
    }
}

// A cheap fingerprint of the canvas, to tell two runs apart flip by flip.
std::uint64_t fingerprint(const Canvas& canvas)
{
    std::uint64_t hash = 14695981039346656037ull;
    const std::uint32_t* pixels = canvas.pixels();
    for (int index = 0; index < Canvas::width * Canvas::height; ++index) {
        hash = (hash ^ pixels[index]) * 1099511628211ull;
    }
    return hash;
}

// Sets the platform up to play the script, recording every flip's fingerprint, and
// calls `watch` after each frame of play with its number.
void prepare(ScriptedPlatform& platform, std::vector<std::uint64_t>& shown, const std::function<void(int)>& watch)
{
    platform.setClock(clockAtStart);
    platform.duringWait = [&platform] {
        platform.pressButton(MouseButton::left);
        platform.releaseButton(MouseButton::left);
    };
    platform.afterFlip = [&platform, &shown, watch](int flips) {
        shown.push_back(fingerprint(platform.canvas()));
        const int framesDone = flips - 1;  // the first flip is the title's
        if (framesDone >= 1) {
            watch(framesDone);
        }
        play(platform, framesDone + 1);
    };
}

int count(const Canvas& canvas, std::uint32_t colour)
{
    const std::uint32_t* pixels = canvas.pixels();
    return static_cast<int>(std::count(pixels, pixels + Canvas::width * Canvas::height, colour));
}

TEST(ScriptedGame, ASnowmanThrowsAStackedSnowballIntoTheFirstSpider)
{
    // The game as the program runs it.
    ScriptedPlatform platform;
    std::vector<std::uint64_t> shownByTheProgram;
    prepare(platform, shownByTheProgram, [](int) {});
    EXPECT_EQ(statusOfEnd([&] { runGame(platform); }), 0);
    // The title's flip and one per frame; Escape, tapped just after the flip of the frame
    // before escapeFrame, is read at the end of that very frame.
    EXPECT_EQ(platform.flips(), escapeFrame);

    // The same game step by step, with its state in view.
    ScriptedPlatform twin;
    Game game(twin);
    std::vector<std::uint64_t> shown;
    SnowBall* snowman = nullptr;
    SnowBall* thrown = nullptr;
    enemy* target = nullptr;
    int killFrame = 0;
    std::int32_t targetX = 0;
    std::int32_t targetY = 0;
    auto watch = [&](int frame) {
        const Canvas& canvas = twin.canvas();
        const std::vector<enemy*> spiders = game.enemyList.snapshot();
        if (frame == 1) {
            ASSERT_EQ(spiders.size(), 1u);
            target = spiders.front();
            ASSERT_EQ(target->y, 174);
        }
        if (frame == 21) {
            snowman = game.heldBall;
            ASSERT_NE(snowman, nullptr);
            EXPECT_EQ(snowman->radius, 21.0f);
            EXPECT_EQ(snowman->x, 150);
        }
        if (frame == 25) {
            EXPECT_EQ(game.heldBall, nullptr);
            EXPECT_EQ(snowman->items->snapshot().size(), 3u);
            EXPECT_EQ(snowman->snowman, 1);
            EXPECT_EQ(snowman->x, 150);
        }
        if (frame >= 25) {
            EXPECT_EQ(snowman->x, 150 + 2 * (frame - 25));
        }
        if (frame == 31) {
            thrown = game.heldBall;
            ASSERT_NE(thrown, nullptr);
            const std::vector<SnowBall*> children = snowman->children->snapshot();
            EXPECT_EQ(std::count(children.begin(), children.end(), thrown), stacks);
            EXPECT_EQ(thrown->parent, snowman);
            EXPECT_EQ(thrown->radius, 2.0f);
        }
        if (frame >= 32 && killFrame == 0) {
            EXPECT_EQ(game.heldBall, nullptr);
            EXPECT_EQ(thrown->x, 170 + 2 * stacks * (frame - 31));
            EXPECT_EQ(thrown->y, throwY);
            if (frame >= 40 && thrown->x < Canvas::width && !spiders.empty()) {
                EXPECT_EQ(canvas.pixel(thrown->x, throwY), stackedGrey) << "frame " << frame;
            }
        }
        if (killFrame == 0 && !spiders.empty()) {
            ASSERT_EQ(spiders, std::vector<enemy*>{target}) << "frame " << frame;
            targetX = target->x;
            targetY = target->y;
            ASSERT_GT(targetX, 600);
        }
        if (killFrame == 0 && spiders.empty()) {
            killFrame = frame;
            EXPECT_LE(thrown->x, targetX + 2 * stacks);
            EXPECT_GE(thrown->x, targetX - 1);  // the spider may have crept a pixel first
            const std::vector<SnowBall*> inPlay = game.snowballList.snapshot();
            EXPECT_EQ(inPlay, std::vector<SnowBall*>{snowman});
        }
        if (killFrame != 0 && frame == killFrame + 1) {
            // The spider is gone from where it stood, and the thrown snowball is not drawn.
            EXPECT_EQ(count(canvas, purple), 0);
            EXPECT_EQ(count(canvas, stackedGrey), 0);
            EXPECT_NE(canvas.pixel(targetX, targetY), purple);
            EXPECT_NE(canvas.pixel(std::min(targetX + 50, 799), targetY + 50), purple);
            // The snowman's white disc, drawn before its step, left of its coal.
            EXPECT_EQ(canvas.pixel(snowman->x - 2 - 15, throwY), white);
            EXPECT_EQ(snowman->items->snapshot().size(), 3u);
            EXPECT_EQ(thrown->x, 170 + 2 * stacks * (frame - 31));  // flying on, unseen
        }
    };
    prepare(twin, shown, watch);
    EXPECT_EQ(statusOfEnd([&] {
                  startUp(game);
                  showTitleScreen(game);
                  runFrameLoop(game);
              }),
              0);

    EXPECT_GT(killFrame, 40);
    EXPECT_LT(killFrame + 1, escapeFrame);
    EXPECT_EQ(shown.size(), shownByTheProgram.size());
    EXPECT_TRUE(shown == shownByTheProgram) << "the program's game and the twin differ";
}

}  // namespace
}  // namespace rimeholt
