// The five pictures of Rimeholt, drawn from code. Every function is deterministic.
#pragma once

#include "raster.h"

namespace picgen {

// 800 x 600 dusk scene: the ice wall of Rimeholt along the left edge, a calm snowfield.
Canvas drawBackground();
// A seamless tile of falling snowflakes on a transparent ground.
Canvas drawSnow();
// 50 x 50 lump of coal centred on pixel (25, 25).
Canvas drawCoal();
// 50 x 100 carrot, its thick end at pixel (0, 50), pointing right.
Canvas drawCarrot();
// 100 x 100 Frostweaver, an ice spider walking left.
Canvas drawSpider();
// The application icon, size x size: a snowman's head on the dusk sky. Sizes from 16 up.
Canvas drawIcon(int size);
// The icon for a phone's home screen, which cuts it to its own shape: opaque to the edges.
Canvas drawMaskableIcon(int size);

}  // namespace picgen
