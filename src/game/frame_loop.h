#pragma once

namespace rimeholt {

struct Game;

// One frame of play: draw everything afresh, let every object act, turn the mouse and
// keys into snowballs, carrots and coal, flip and sleep. Ends the program on Escape,
// after the flip; a spider that gets through ends it from inside the spider pass.
void runFrame(Game& game);

// Frames until the program ends.
[[noreturn]] void runFrameLoop(Game& game);

}  // namespace rimeholt
