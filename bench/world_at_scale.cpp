// What one frame of play costs as the world grows: the whole frame loop (spawn decision,
// spider pass, snowball pass with walking snowmen and their spider tests, item pass,
// input) on the scripted platform.
#include <benchmark/benchmark.h>

#include "game/frame_loop.h"
#include "game/game.h"
#include "game/startup.h"
#include "png/png.h"
#include "support/scripted_platform.h"

namespace rimeholt {
namespace {

std::map<std::string, Image> gamePictures()
{
    std::map<std::string, Image> pictures;
    for (const char* name : {"bg.png", "snow.png", "coal.png", "carrot.png", "spider.png"}) {
        pictures[name] = loadPng(std::string(RIMEHOLT_ASSETS_DIR) + "/" + name);
    }
    return pictures;
}

// A game after start-up with the game's own pictures, its first spider out of the way.
struct World {
    testing::ScriptedPlatform platform{gamePictures()};
    Game game{platform};

    World()
    {
        startUp(game);
        game.enemyList.remove(game.enemyList.snapshot()[0]);
    }

    void addSpiders(int count)
    {
        for (int i = 0; i < count; ++i) {
            enemy* spider = enemy::New(game);
            spider->y = 100 + i % 350;
        }
    }

    // Spiders creep left a quarter of a pixel per frame on average; put them back at the
    // right edge now and then so that none ever gets through.
    void holdSpidersBack()
    {
        game.tick = 0;
        game.enemyList.pass([](enemy* spider) { spider->x = 700; });
    }

    void addSnowballs(int count)
    {
        for (int i = 0; i < count; ++i) {
            SnowBall* ball = SnowBall::New(game);
            ball->x = (i * 37) % 800;
            ball->y = (i * 53) % 600;
            ball->radius = static_cast<float>(2 + i % 40);
        }
    }

    // A walking snowman whose children list holds `entries` entries of `distinct`
    // snowballs, every tenth of them killed; they walk below the spiders and hit none.
    void addSnowman(int entries, int distinct)
    {
        SnowBall* snowman = SnowBall::New(game);
        snowman->x = 200;
        snowman->y = 700;
        snowman->snowman = 1;
        std::vector<SnowBall*> stacked;
        for (int i = 0; i < distinct; ++i) {
            SnowBall* ball = SnowBall::New(game);
            ball->y = 700;
            ball->parent = snowman;
            stacked.push_back(ball);
        }
        for (int i = 0; i < entries; ++i) {
            snowman->children->append(stacked[static_cast<std::size_t>(i % distinct)]);
        }
        for (int i = 0; i < distinct; i += 10) {
            stacked[static_cast<std::size_t>(i)]->Kill(game);
        }
    }

    void runFrames(benchmark::State& state)
    {
        std::int64_t frames = 0;
        for (auto _ : state) {
            if (++frames % 1000 == 0) {
                holdSpidersBack();
            }
            runFrame(game);
        }
        state.SetItemsProcessed(frames);
    }
};

void spiders(benchmark::State& state)
{
    World world;
    world.addSpiders(static_cast<int>(state.range(0)));
    world.holdSpidersBack();
    world.runFrames(state);
    state.SetComplexityN(state.range(0));
}

void snowballs(benchmark::State& state)
{
    World world;
    world.addSpiders(10);
    world.addSnowballs(static_cast<int>(state.range(0)));
    world.holdSpidersBack();
    world.runFrames(state);
    state.SetComplexityN(state.range(0));
}

// Spider tests grow with children entries times spiders: both are varied.
void snowmanChildren(benchmark::State& state)
{
    World world;
    world.addSpiders(static_cast<int>(state.range(1)));
    world.addSnowman(static_cast<int>(state.range(0)), 100);
    world.holdSpidersBack();
    world.runFrames(state);
    state.SetComplexityN(state.range(0) * state.range(1));
}

BENCHMARK(spiders)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(snowballs)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(snowmanChildren)
    ->ArgsProduct({{1000, 10000, 100000}, {10, 100}})
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
}  // namespace rimeholt

BENCHMARK_MAIN();
