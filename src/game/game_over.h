#pragma once

namespace rimeholt {

struct Game;

// Replaces the frame being drawn with the final score, waits for a fresh key and ends
// the program. Shown by the first spider found past the left edge.
[[noreturn]] void showGameOver(Game& game);

}  // namespace rimeholt
