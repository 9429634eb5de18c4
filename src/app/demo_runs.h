// The ways a demo runs, shared by every front end: recorded while the player plays,
// played back at the game's pace, or timed as fast as the machine goes.
#pragma once

#include <fstream>
#include <functional>
#include <istream>
#include <ostream>
#include <string>

#include "demo/demo_file.h"
#include "game/game.h"
#include "platform/platform.h"

namespace rimeholt {

// Plays the game on `machine` and records it into `out`, which names the file `name` if it
// cannot be written. Never returns.
[[noreturn]] void runRecorded(Platform& machine, std::ostream& out, const std::string& name);

// Opens the demo at `path` and reads it through; a file that is no demo to play throws
// demo::DemoError, whose what() is the line to show. Front ends call it before they open
// anything, so a bad file opens no window. The file comes back at its start, to be played.
std::ifstream openCheckedDemo(const std::string& path);

// The same, but a bad file ends the program with its message on standard error and status 1.
std::ifstream openDemoOrExit(const std::string& path);

// Plays the demo in `demo` (named `name` in messages) on `machine`, at the game's pace or
// as fast as it goes; the fastest run ends with one line of figures on standard output.
// `watch`, if given, is handed the game once it is made (the page tells its final score).
// Never returns.
[[noreturn]] void runDemo(Platform& machine, std::istream& demo, const std::string& name, bool fastest,
                          const std::function<void(const Game&)>& watch = {});

}  // namespace rimeholt
