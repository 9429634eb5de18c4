// Which presenter (presenter.h) a machine gets, and whether it waits for the display's
// refresh. Pure rules, so that every case can be tested without a display.
//
// The renderer goes where the graphics card can scale the picture for nothing, and where
// the video driver gives windows no surface of their own (Wayland). Where the only GL is
// drawn in software (Mesa's llvmpipe, as under Xvfb or in a virtual machine without 3D),
// the window surface costs less: the renderer would scale on the processor all the same,
// through more copies. The player can ask for either.
#pragma once

#include <functional>
#include <string_view>

namespace rimeholt {

enum class PresenterKind { automatic, surface, renderer };

// The presenter for a machine. `hardwareGraphics` is asked only when the choice depends on
// it, since finding out costs a GL context.
PresenterKind choosePresenter(PresenterKind asked, bool driverGivesSurfaces,
                              const std::function<bool()>& hardwareGraphics);

// Whether a GL renderer's name (glGetString(GL_RENDERER)) is one drawn on the processor.
bool isSoftwareRenderer(std::string_view glRenderer);

// Whether presenting waits for the display's refresh. Only for paced play: a timed demo
// shows each frame at once. Only where the display refreshes 60 times a second or more
// (refreshRate in whole hertz, 0 when unknown), since a wait per frame on a slower one
// would slow the game below its 60 frames. Not on Wayland, whose compositor never shows
// half a frame and may hold back a hidden window's frames for long.
bool presentsInStep(bool paced, int refreshRate, std::string_view videoDriver);

}  // namespace rimeholt
