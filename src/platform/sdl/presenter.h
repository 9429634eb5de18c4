// How the window shows a frame: the one seam between the SDL platform and the ways of
// putting pixels on the screen.
//
// Two presenters stand behind it. The window surface (surface_presenter.cpp) scales the
// area on the processor straight into the window's own pixels, which SDL sends to the
// display through shared memory: the cheapest way where graphics are drawn in software.
// SDL's renderer (renderer_presenter.cpp) uploads the 800 x 600 area into a texture and
// lets the graphics card scale it, in step with the display's refresh where that keeps
// the game's beat. presenter_choice.h says which one a machine gets.
//
// Both draw the same picture at whole scales, pixel for pixel. Overlays are drawn after
// scaling, in window pixels, over the picture and the black around it: they are the
// platform's, never part of the game's canvas, its frames or its demos.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/overlay.h"
#include "platform/viewport.h"

struct SDL_Window;

namespace rimeholt {

// One frame as the presenter gets it.
struct Frame {
    const std::uint32_t* area = nullptr;  // the canvas's packed 0x00RRGGBB rows
    Viewport viewport;                    // laid out in the size pixelSize() gave
    std::span<const Overlay> overlays;
    // The window may have lost its pixels (resized, uncovered, taken full screen): all of
    // it is drawn, the black around the area too.
    bool wholeWindow = false;
};

class Presenter {
public:
    virtual ~Presenter() = default;

    // "surface" or "renderer", for messages and measurements.
    virtual std::string name() const = 0;
    // The window's size in pixels now, which the frame is laid out in; nothing when the
    // window has no pixels to draw into at the moment.
    virtual std::optional<WindowSize> pixelSize() = 0;
    // Shows the frame; false when it could not be shown (the reason is SDL's error).
    virtual bool show(const Frame& frame) = 0;
    // Whether a frame shown waits for the display's refresh, so that it shows whole.
    virtual bool inStepWithTheDisplay() const = 0;
};

// The window surface: fails (null, with SDL's error) where the video driver gives windows
// no surface of their own, as on Wayland.
std::unique_ptr<Presenter> makeSurfacePresenter(SDL_Window* window);

// SDL's renderer for an area of areaWidth x areaHeight, waiting for the display's refresh
// when `vsync` is true: fails (null, with SDL's error) where no renderer can draw into the
// window.
std::unique_ptr<Presenter> makeRendererPresenter(SDL_Window* window, bool vsync, int areaWidth, int areaHeight);

}  // namespace rimeholt
