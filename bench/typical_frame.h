// The typical frame the benchmarks compose: the background, the tiled snow, 20 spiders,
// 30 snowballs and 10 carrots and 10 pieces of coal, spread the way a busy game spreads them.
#pragma once

#include <vector>

#include "draw/canvas.h"

namespace rimeholt::bench {

struct Placed {
    int x;
    int y;
};

struct Disc {
    int x;
    int y;
    int radius;
    std::uint8_t grey;
};

struct TypicalScene {
    TypicalScene();

    std::vector<Placed> spiders;
    std::vector<Disc> discs;
    std::vector<Placed> coal;
    std::vector<Placed> carrots;
    int snowOffset = 37;
};

// The game's pictures, read from the source tree, with the game's handles.
struct GamePictures {
    GamePictures();

    Image background;
    Image snow;
    Image coal;
    Image carrot;
    Image spider;
};

// Composes the scene the way the frame loop draws it.
void composeTypicalFrame(Canvas& canvas, const GamePictures& pictures, const TypicalScene& scene);

}  // namespace rimeholt::bench
