// A started game on the scripted platform with no spider, and small helpers to set up the
// play field by hand and to look at it: what the play-field tests share.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/frame_loop.h"
#include "game/game.h"
#include "game/startup.h"
#include "support/scripted_platform.h"

namespace rimeholt::testing {

struct Field {
    Field()
    {
        startUp(game);
        game.enemyList.remove(game.enemyList.snapshot().front());
    }

    // One frame of play in which no spider appears: the generator is stepped until the
    // frame's first draw would not be 0 for any chance from 1 in 51 to 1 in 101.
    void frame()
    {
        for (;;) {
            Random probe = game.random;
            if (probe.between(0, 50) != 0) {
                break;
            }
            game.random.fraction();
        }
        runFrame(game);
    }

    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            frame();
        }
    }

    SnowBall* ball(std::int32_t x, std::int32_t y, float radius)
    {
        SnowBall* made = SnowBall::New(game);
        made->x = x;
        made->y = y;
        made->radius = radius;
        return made;
    }

    enemy* spider(std::int32_t x, std::int32_t y)
    {
        enemy* made = enemy::New(game);
        made->x = x;
        made->y = y;
        return made;
    }

    bool inPlay(const SnowBall* wanted) const
    {
        const std::vector<SnowBall*> all = game.snowballList.snapshot();
        return std::find(all.begin(), all.end(), wanted) != all.end();
    }

    bool alive(const enemy* wanted) const
    {
        const std::vector<enemy*> all = game.enemyList.snapshot();
        return std::find(all.begin(), all.end(), wanted) != all.end();
    }

    // How many pixels of the canvas have this colour.
    int count(std::uint32_t colour)
    {
        const std::uint32_t* pixels = platform.canvas().pixels();
        return static_cast<int>(std::count(pixels, pixels + Canvas::width * Canvas::height, colour));
    }

    std::uint32_t pixel(int x, int y) { return platform.canvas().pixel(x, y); }

    ScriptedPlatform platform;
    Game game{platform};
};

}  // namespace rimeholt::testing
