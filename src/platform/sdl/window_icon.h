// The window's icon in title bars, task bars and window lists: the game's own icon, the
// picture the desktop's menu shows, so that the running window looks like its entry.
#pragma once

#include <string>

struct SDL_Window;

namespace rimeholt {

// Gives `window` the icon in the PNG file at `path`, decoded as the game's pictures are.
// Without a readable file the window keeps the system's own icon: the game plays as well
// without one, so nothing is said.
void showWindowIcon(SDL_Window* window, const std::string& path);

}  // namespace rimeholt
