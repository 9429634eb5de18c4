// The colours of the game's screens.
#pragma once

#include "draw/canvas.h"

namespace rimeholt {

namespace palette {
inline constexpr Colour sky{114, 170, 255};  // every screen clear of the game
inline constexpr Colour red{255, 0, 0};      // title, score and game-over texts
inline constexpr Colour white{255, 255, 255};
}  // namespace palette

}  // namespace rimeholt
