#pragma once

#include <functional>

namespace rimeholt {

class Platform;
struct Game;

// The whole program after the platform has started: start-up, the title screen and then
// the frame loop, which ends the process. Never returns. `watch`, when given, is shown the
// game before start-up begins (a demo recorder reads its check values from it).
[[noreturn]] void runGame(Platform& platform, const std::function<void(const Game&)>& watch = {});

// Start-up on a fresh game: the first spider, the window, the pictures and the seed.
void startUp(Game& game);

// Shows the instructions and waits for a mouse button.
void showTitleScreen(Game& game);

}  // namespace rimeholt
