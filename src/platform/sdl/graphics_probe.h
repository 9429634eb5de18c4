// What the machine draws GL with, found out without showing anything: for the choice of
// presenter (presenter_choice.h).
#pragma once

#include <string>

namespace rimeholt {

// True when GL here may be drawn by a graphics card: GL's own name for its renderer, from
// a context made on a hidden window, is not a software one. Under X, a server that offers
// its clients no direct rendering (no DRI2 or DRI3, no NVIDIA GLX), such as Xvfb, is known
// to give software GL without a context: a context costs tens of milliseconds, and
// Mesa's llvmpipe leaves a few dozen threads behind it. False when no context can be made.
bool hardwareGraphics();

}  // namespace rimeholt
