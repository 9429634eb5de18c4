// The browser's keys in the game's key code set (the Windows virtual-key codes). No
// browser header here, so the table is tested on every build.
#pragma once

#include <string_view>

namespace rimeholt {

// The code of a key from its KeyboardEvent.code, the key's place on the keyboard, as the
// desktop takes keys by their place: the 1 and 2 of the top row are 49 and 50 whatever
// the layout. From 1 to 255 for every key: 255 for a key without a code of its own. A
// key with no name at all (some on-screen keyboards send none) falls back to the
// browser's own KeyboardEvent.keyCode, which follows the same code set.
int webKeyCode(std::string_view code, int keyCode);

}  // namespace rimeholt
