// These names and spellings are the game's own, kept as they are on purpose.
//
// A spider. It appears near the right edge at a random height and creeps left in random
// jerks that grow with the score; the first one past the left edge loses the game.
#pragma once

#include <cstdint>

namespace rimeholt {

struct Game;

class enemy {
public:
    // Left and top edge of the picture and of the hit box, in window pixels.
    std::int32_t x = 0;
    std::int32_t y = 0;
    // The hit box: the closed rectangle from (x, y) to (x + width, y + height).
    std::int32_t width = 0;
    std::int32_t height = 0;

    // Makes a spider, joins it to enemyList, then draws its x and after that its y.
    static enemy* New(Game& game);
    // Called once per frame by the frame loop, before the spider pass: draws one number
    // and makes a new spider when it is 0; the chance grows with tick.
    static void maybeSpawn(Game& game);

    // Takes the spider out of enemyList; called by the snowball that touches it.
    void Kill(Game& game);

    // Called by the frame loop's spider pass, draw and then process, spider by spider.
    void draw(Game& game) const;
    // One step left, maybe, and the loss check, which shows the game-over screen and
    // never returns when the spider is past the left edge.
    void process(Game& game);
};

}  // namespace rimeholt
