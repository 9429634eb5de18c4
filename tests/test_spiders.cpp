// Spiders: when they appear, how they creep, the loss, and the game-over screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/frame_loop.h"
#include "game/game.h"
#include "game/startup.h"
#include "support/expected_text.h"
#include "support/field.h"
#include "support/scripted_platform.h"

namespace rimeholt {
namespace {

using testing::ExpectedScreen;
using testing::Field;
using testing::ScriptedPlatform;
using testing::ScriptExhausted;
using testing::statusOfEnd;

// Checks spiders against the random draws that steer them. Most tests search for a seed whose
// first draws come out as needed, seed the game with it, and then run one frame or one process
// call. Some replay the same draws in a second generator and compare the final states, so a draw
// too many, too few or out of order shows up. A loss ends the program from inside the frame, so
// statusOfEnd takes the exit status, and what happens on the way is observed through the
// platform's callbacks.
constexpr std::uint32_t sky = 0x0072AAFF;
constexpr std::uint32_t red = 0x00FF0000;
constexpr std::uint32_t purple = 0x005A005A;  // the fixture spider (90, 0, 90)

// The first seed after which the generator's next draws satisfy `wanted`.
std::uint32_t firstSeedWhere(const std::function<bool(Random&)>& wanted)
{
    // Seeds are tried upwards from 1, so the same condition gives the same seed on each run. The
    // limit turns a condition that cannot be met into an error instead of an endless search.
    for (std::uint32_t seed = 1; seed < 50'000'000; ++seed) {
        Random probe;
        probe.seed(seed);
        // The condition may take as many draws as it needs, because the probe is made afresh for
        // each seed. It must take them in the order the game does, or the seed found will not
        // steer the game as intended.
        if (wanted(probe)) {
            return seed;
        }
    }
    throw std::logic_error("no seed gives the wanted draws");
}

// Lets the game-over screen end the program with a fresh key.
void answerTheWaitWithAKey(ScriptedPlatform& platform)
{
    // The key is tapped while the screen is already waiting, because presses made before that are
    // discarded. The callback keeps a reference, so the platform must outlive it.
    platform.duringWait = [&platform] { platform.tapKey('Q'); };
}

// What the game-over screen must show for this score.
ExpectedScreen gameOverScreen(std::int32_t score)
{
    ExpectedScreen screen(sky);
    screen.text("YOU LOST! SCORE: " + std::to_string(score), 100, 200, 3, red);
    screen.text("Press any key to exit", 100, 300, 2, red);
    return screen;
}

TEST(SpiderSpawn, ChanceFallsByOneEveryFiftyFramesAndRestsAtFifty)
{
    // A spider appears when random(0, n) gives 0. For each n two seeds pin it down: one
    // whose draw is 0 with n but not with n + 1, one whose draw is 0 with n - 1 but not n.
    struct Case {
        std::int32_t tick;  // the tick of the frame, counted in that frame before the draw
        int n;
    };
    // The bound is 100 less one for each full 50 ticks, and not below 50. Tick 49 gives 100, tick
    // 50 gives 99, and tick 2499 has 49 full steps and gives 51. Tick 5000 would come down to 0
    // without the floor.
    for (const Case c : {Case{1, 100}, Case{49, 100}, Case{50, 99}, Case{2499, 51}, Case{2500, 50}, Case{5000, 50},
                         Case{1'000'000, 50}}) {
        const std::uint32_t spawnsAtN = firstSeedWhere([&](Random& random) {
            // The copy has to be taken before the first draw, so that both bounds are tried on the
            // same generator state.
            Random wider = random;
            return random.between(0, c.n) == 0 && wider.between(0, c.n + 1) != 0;
        });
        const std::uint32_t spawnsOnlyBelowN = firstSeedWhere([&](Random& random) {
            Random narrower = random;
            return random.between(0, c.n) != 0 && narrower.between(0, c.n - 1) == 0;
        });
        for (const auto& [seed, spiders] : {std::pair{spawnsAtN, 1u}, std::pair{spawnsOnlyBelowN, 0u}}) {
            Field field;
            // The frame adds one to the tick before it draws, so the game starts one short of the
            // tick under test.
            field.game.tick = c.tick - 1;
            field.game.random.seed(seed);
            runFrame(field.game);
            EXPECT_EQ(field.game.enemyList.snapshot().size(), spiders) << "tick " << c.tick << ", seed " << seed;
        }
    }
}

TEST(SpiderSpawn, AFrameDrawsTheSpawnThenTheNewSpidersPlaceThenOneJerkPerSpiderInOrder)
{
    std::vector<std::uint32_t> seeds{1, 2, 3, 4};
    // Seeds that make a spider appear at tick 1, the first of them also making it move at once.
    seeds.push_back(firstSeedWhere([](Random& random) {
        if (random.between(0, 100) != 0) {
            return false;
        }
        // The results of these draws do not matter, but they must be taken: they stand for the new
        // spider's x and y and the jerks of the three existing spiders, which come before the new
        // one's own jerk.
        random.between(700, 750);
        random.between(100, 450);
        for (int existing = 0; existing < 3; ++existing) {
            random.between(0, 3);
        }
        return random.between(0, 3) == 0;
    }));
    seeds.push_back(firstSeedWhere([](Random& random) { return random.between(0, 100) == 0; }));
    int framesWithASpawn = 0;
    for (const std::uint32_t seed : seeds) {
        Field field;
        Game& game = field.game;
        // A braced list is evaluated from left to right, so the spiders are created in the order
        // written. Their x values are not sorted, which tells list order apart from order by
        // position.
        std::vector<enemy*> before{field.spider(300, 100), field.spider(200, 300), field.spider(450, 450)};
        game.random.seed(seed);

        // The same draws, replayed beside the game.
        Random mirror;
        mirror.seed(seed);
        const bool spawns = mirror.between(0, 100) == 0;
        std::int32_t newX = 0;
        std::int32_t newY = 0;
        if (spawns) {
            // x is drawn before y. Taking them the other way round would give a different place
            // from the same seed.
            newX = mirror.between(700, 750);
            newY = mirror.between(100, 450);
        }
        std::vector<std::int32_t> startX{300, 200, 450};
        if (spawns) {
            startX.push_back(newX);
        }
        std::vector<std::int32_t> expectedX = startX;
        // Each spider uses up one draw whether it moves or not, and the new one comes last. At
        // tick 1 a jerk is a single pixel.
        for (std::int32_t& x : expectedX) {
            if (mirror.between(0, 3) == 0) {
                x -= 1;
            }
        }

        runFrame(game);

        const std::vector<enemy*> after = game.enemyList.snapshot();
        ASSERT_EQ(after.size(), expectedX.size()) << "seed " << seed;
        for (std::size_t index = 0; index < after.size(); ++index) {
            EXPECT_EQ(after[index]->x, expectedX[index]) << "seed " << seed << ", spider " << index;
        }
        // Equal states show that the frame took no further draws, even ones that would have
        // changed nothing visible.
        EXPECT_EQ(game.random.state(), mirror.state()) << "seed " << seed;
        if (spawns) {
            ++framesWithASpawn;
            enemy* fresh = after.back();
            EXPECT_EQ(std::vector<enemy*>(after.begin(), after.end() - 1), before);
            EXPECT_EQ(fresh->y, newY);
            EXPECT_EQ(fresh->width, 100);
            EXPECT_EQ(fresh->height, 100);
            // Drawn in its first frame, where it stood before its jerk.
            const Canvas& canvas = field.platform.canvas();
            // The picture is checked at newX even if the spider has since jerked to newX - 1,
            // because drawing comes before the jerk. The fixture spiders reach no further right
            // than about 550 and new ones start at 700 or beyond, so none of the three can colour
            // these pixels.
            EXPECT_EQ(canvas.pixel(newX, newY), purple) << "seed " << seed;
            EXPECT_EQ(canvas.pixel(newX, newY + 99), purple);
            EXPECT_NE(canvas.pixel(newX - 1, newY + 50), purple);
            EXPECT_NE(canvas.pixel(newX, newY - 1), purple);
            EXPECT_NE(canvas.pixel(newX, newY + 100), purple);
        }
    }
    // The two searched seeds each make a spider appear, so a lower count would mean that the
    // checks on new spiders were skipped.
    EXPECT_GE(framesWithASpawn, 2);
}

TEST(SpiderCreep, AJerkIsOnePixelMoreEveryThreeHundredFramesAndTenAtMost)
{
    struct Case {
        std::int32_t tick;
        int draw;
        std::int32_t expectedX;
    };
    // A jerk is 1 pixel plus one for each full 300 ticks, up to 10. Tick 299 moves the spider to
    // 399, tick 300 to 398, tick 2699 to 391 and tick 2700 to 390, where the cap holds even at
    // tick 100,000. Draws 1, 2 and 3 leave it standing.
    for (const Case c : {Case{0, 0, 399}, Case{299, 0, 399}, Case{300, 0, 398}, Case{2699, 0, 391}, Case{2700, 0, 390},
                         Case{100'000, 0, 390}, Case{2700, 1, 400}, Case{2700, 2, 400}, Case{2700, 3, 400}}) {
        Field field;
        enemy* spider = field.spider(400, 200);
        field.game.tick = c.tick;
        field.game.random.seed(firstSeedWhere([&](Random& random) { return random.between(0, 3) == c.draw; }));
        // process is called without a frame around it, so no spawn draw comes first and the first
        // draw of the seed is the jerk itself.
        spider->process(field.game);
        EXPECT_EQ(spider->x, c.expectedX) << "tick " << c.tick << ", draw " << c.draw;
        EXPECT_EQ(spider->y, 200);
    }
}

TEST(SpiderCreep, ASpiderWhoseLeftEdgeIsPastMinus49LosesWhetherItMovedOrNot)
{
    struct Case {
        std::int32_t x;
        int draw;  // 0 moves it one pixel (tick 0)
        bool lost;
    };
    // The edge is tested after the jerk, and -49 itself is still in play. From -48 a jerk ends on
    // -49 and the game goes on, while from -49 it ends on -50 and loses. A spider already at -50
    // loses without moving.
    for (const Case c :
         {Case{-48, 0, false}, Case{-49, 1, false}, Case{-49, 0, true}, Case{-50, 3, true}, Case{-2000, 2, true}}) {
        Field field;
        enemy* spider = field.spider(c.x, 200);
        field.game.random.seed(firstSeedWhere([&](Random& random) { return random.between(0, 3) == c.draw; }));
        answerTheWaitWithAKey(field.platform);
        if (c.lost) {
            EXPECT_EQ(statusOfEnd([&] { spider->process(field.game); }), 0) << "x " << c.x;
            EXPECT_EQ(field.platform.flips(), 1);
        } else {
            spider->process(field.game);
            EXPECT_EQ(spider->x, c.x - (c.draw == 0 ? 1 : 0));
            // No flip means that the game-over screen was not shown; process does not flip the
            // canvas by itself.
            EXPECT_EQ(field.platform.flips(), 0) << "x " << c.x;
        }
    }
}

TEST(SpiderKill, TakesTheSpiderOutOnceAndASecondKillChangesNothing)
{
    Field field;
    enemy* first = field.spider(500, 100);
    enemy* second = field.spider(500, 200);
    enemy* third = field.spider(500, 300);
    second->Kill(field.game);
    EXPECT_EQ(field.game.enemyList.snapshot(), (std::vector<enemy*>{first, third}));
    // The spider can still be used after its first Kill, but it is no longer in the list, so this
    // call must not take out one of its neighbours.
    second->Kill(field.game);
    EXPECT_EQ(field.game.enemyList.snapshot(), (std::vector<enemy*>{first, third}));
    first->Kill(field.game);
    EXPECT_EQ(field.game.enemyList.snapshot(), std::vector<enemy*>{third});
}

TEST(SpiderLoss, NothingOfTheFrameRunsAfterTheLosingSpider)
{
    Field field;
    Game& game = field.game;
    enemy* ahead = field.spider(300, 300);
    // At -60 this spider loses whatever it draws. Its place in the middle shows both sides: the
    // one ahead gets its jerk and the one behind does not.
    enemy* losing = field.spider(-60, 200);
    enemy* behind = field.spider(400, 100);
    SnowBall* ball = SnowBall::New(game);
    ball->x = 600;
    ball->y = 500;
    ball->radius = 30;
    // Input that the rest of the frame would turn into a snowball, a carrot and coal.
    field.platform.moveMouse(600, 500);
    field.platform.pressButton(MouseButton::left);
    field.platform.tapKey(key::digit1);
    field.platform.tapKey(key::digit2);
    // The seed must not make a spider appear, since the draws for its place would come between the
    // spawn draw and the jerks and upset the replay below.
    const std::uint32_t seed = firstSeedWhere([](Random& random) { return random.between(0, 100) != 0; });
    game.random.seed(seed);
    std::vector<int> sleeps;
    field.platform.duringSleep = [&](int milliseconds) { sleeps.push_back(milliseconds); };
    answerTheWaitWithAKey(field.platform);

    EXPECT_EQ(statusOfEnd([&] { runFrame(game); }), 0);

    // Draws: the spawn, then one for each of the two spiders up to the losing one; none after.
    Random mirror;
    mirror.seed(seed);
    mirror.between(0, 100);
    const std::int32_t aheadX = mirror.between(0, 3) == 0 ? 299 : 300;
    const std::int32_t losingX = mirror.between(0, 3) == 0 ? -61 : -60;
    EXPECT_EQ(game.random.state(), mirror.state());
    EXPECT_EQ(ahead->x, aheadX);
    EXPECT_EQ(losing->x, losingX);
    EXPECT_EQ(behind->x, 400);
    EXPECT_EQ(game.snowballList.snapshot(), std::vector<SnowBall*>{ball});
    EXPECT_EQ(game.heldBall, nullptr);
    EXPECT_TRUE(ball->items->snapshot().empty());
    EXPECT_TRUE(game.itemList.snapshot().empty());
    EXPECT_EQ(field.platform.flips(), 1);       // the game-over screen's only
    EXPECT_EQ(sleeps, std::vector<int>{1000});  // no 15 ms frame sleep
}

TEST(GameOverScreen, ShowsTheScoreInRedOnTheClearColourAndNothingOfTheField)
{
    struct Case {
        std::int32_t tick;
        std::int32_t score;
    };
    // The score is the tick divided by 10 with the remainder dropped: 1234 gives 123 and 3009
    // gives 300.
    for (const Case c : {Case{1234, 123}, Case{3009, 300}}) {
        Field field;
        Game& game = field.game;
        field.spider(300, 300);  // drawn before the loss: the screen must wipe it
        field.spider(-100, 100);
        field.ball(400, 250, 60);
        Item::CreateCoal(game, 400, 250);
        game.tick = c.tick - 1;
        const ExpectedScreen expected = gameOverScreen(c.score);
        // Guards the comparison itself: the expected screen does carry the two lines.
        ASSERT_GT(expected.count(red), 1000u);
        // Starts with an entry, so a screen that is never flipped fails the test instead of
        // passing as free of differences.
        std::vector<std::string> differences{"never flipped"};
        // The canvas is compared at the moment of the flip, because runFrame does not return
        // normally after a loss.
        field.platform.afterFlip = [&](int) { differences = expected.differences(field.platform.canvas()); };
        answerTheWaitWithAKey(field.platform);

        EXPECT_EQ(statusOfEnd([&] { runFrame(game); }), 0);
        EXPECT_EQ(differences, std::vector<std::string>{}) << "score " << c.score;
    }
}

TEST(GameOverScreen, OnlyAKeyPressedAfterThePauseEndsTheProgram)
{
    struct Case {
        const char* what;
        std::function<void(ScriptedPlatform&)> duringWait;
        bool ends;
    };
    const std::vector<Case> cases{
        {"nothing", [](ScriptedPlatform&) {}, false},
        {"mouse buttons",
         [](ScriptedPlatform& platform) {
             platform.pressButton(MouseButton::left);
             platform.pressButton(MouseButton::right);
             platform.releaseButton(MouseButton::left);
         },
         false},
        {"a letter", [](ScriptedPlatform& platform) { platform.tapKey('Q'); }, true},
        {"Escape", [](ScriptedPlatform& platform) { platform.tapKey(key::escape); }, true},
        {"the key held since play, pressed anew",
         [](ScriptedPlatform& platform) {
             platform.releaseKey('C');
             platform.pressKey('C');
         },
         true},
    };
    // The spider starts at -50 and so loses on any draw, which is why no seed is needed here. The
    // cases differ only in what happens during the wait.
    for (const Case& c : cases) {
        Field field;
        ScriptedPlatform& platform = field.platform;
        field.spider(-50, 200);
        platform.pressKey('C');  // held from play, never let go before the wait
        platform.duringSleep = [&](int milliseconds) {
            // Only the pause of the game-over screen is this long. One key is tapped and another
            // stays down, so neither a finished press nor one still held may end the program.
            if (milliseconds == 1000) {
                platform.tapKey('A');
                platform.pressKey('B');
            }
        };
        platform.duringWait = [&] { c.duringWait(platform); };
        if (c.ends) {
            EXPECT_EQ(statusOfEnd([&] { runFrame(field.game); }), 0) << c.what;
        } else {
            // When the input is not a fresh key press the wait goes on until the script runs out,
            // and that exception is how the test sees that the program did not end.
            EXPECT_THROW(runFrame(field.game), ScriptExhausted) << c.what;
        }
        // The presses made during the pause were discarded before the wait.
        EXPECT_EQ(platform.keyHit('A'), 0) << c.what;
        EXPECT_EQ(platform.keyHit('B'), 0) << c.what;
    }
}

}  // namespace
}  // namespace rimeholt
