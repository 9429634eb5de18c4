// A game reduced to one number, to tell whether two runs of it went the same way: the
// counters, the random generator, every object a later frame can read (the live ones, the
// held snowball, and the killed ones a snowman still carries) and the picture on show. Demos carry
// these values so that playing one back can prove it shows what was recorded.
#pragma once

#include <cstdint>

namespace rimeholt {

class Canvas;
struct Game;

// The state of the play field and the shell, without the picture; cheap enough for
// every frame (it grows with the number of live objects).
std::uint64_t stateCheck(const Game& game);

// The state and the picture on the canvas together.
std::uint64_t fullCheck(const Game& game, const Canvas& canvas);

}  // namespace rimeholt
