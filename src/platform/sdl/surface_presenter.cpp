// The window surface: the area scaled on the processor into the window's own pixels, and
// the changed part sent to the display. Under X, SDL sends it through shared memory.
#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/area_scaler.h"
#include "platform/overlay.h"
#include "platform/sdl/presenter.h"

namespace rimeholt {

namespace {

// Whether an overlay lies wholly over the area's rectangle (or has no pixels).
bool within(const Overlay& overlay, const Viewport& viewport)
{
    return overlay.pixels == nullptr || overlay.width <= 0 || overlay.height <= 0 ||
           (overlay.x >= viewport.left && overlay.y >= viewport.top &&
            overlay.x + overlay.width <= viewport.left + viewport.width &&
            overlay.y + overlay.height <= viewport.top + viewport.height);
}

class SurfacePresenter final : public Presenter {
public:
    explicit SurfacePresenter(SDL_Window* window) : window_(window) {}

    std::string name() const override { return "surface"; }
    bool inStepWithTheDisplay() const override { return false; }

    std::optional<WindowSize> pixelSize() override
    {
        // SDL makes a new surface when the window was resized.
        surface_ = SDL_GetWindowSurface(window_);
        if (surface_ == nullptr) {
            return std::nullopt;
        }
        return WindowSize{surface_->w, surface_->h};
    }

    bool show(const Frame& frame) override
    {
        if (surface_ == nullptr || frame.viewport.windowWidth != surface_->w ||
            frame.viewport.windowHeight != surface_->h) {
            SDL_SetError("the window changed size while its frame was laid out");
            return false;
        }
        // The black around the area stays from one frame to the next in the same surface; a
        // new surface, one the system may have drawn over, or one with an overlay over the
        // black or one just taken off it, gets all of it again. An overlay within the area is
        // drawn over with the area the next frame.
        const bool overBlack = std::any_of(frame.overlays.begin(), frame.overlays.end(),
                                           [&](const Overlay& overlay) { return !within(overlay, frame.viewport); });
        const bool whole = frame.wholeWindow || surface_ != lastSurface_ || !(frame.viewport == lastViewport_) ||
                           overBlack || hadOverlayOverBlack_;
        lastSurface_ = surface_;
        lastViewport_ = frame.viewport;
        hadOverlayOverBlack_ = overBlack;

        if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) {
            return false;
        }
        if (surface_->format->format == SDL_PIXELFORMAT_RGB888) {
            draw(frame, whole, surface_->pixels, surface_->pitch);
        } else {
            // Rare (X at depth 24 gives 32-bit XRGB), so converted whole, every frame.
            staging_.resize(static_cast<std::size_t>(surface_->w) * static_cast<std::size_t>(surface_->h));
            draw(frame, true, staging_.data(), surface_->w * 4);
            SDL_ConvertPixels(surface_->w, surface_->h, SDL_PIXELFORMAT_RGB888, staging_.data(), surface_->w * 4,
                              surface_->format->format, surface_->pixels, surface_->pitch);
        }
        if (SDL_MUSTLOCK(surface_)) {
            SDL_UnlockSurface(surface_);
        }
        const Viewport& viewport = frame.viewport;
        if (whole || viewport.empty()) {
            return SDL_UpdateWindowSurface(window_) == 0;
        }
        const SDL_Rect part{viewport.left, viewport.top, viewport.width, viewport.height};
        return SDL_UpdateWindowSurfaceRects(window_, &part, 1) == 0;
    }

private:
    void draw(const Frame& frame, bool whole, void* pixels, int pitch)
    {
        if (whole) {
            drawAround(frame.viewport, pixels, pitch);
        }
        scaler_.drawArea(frame.viewport, frame.area, pixels, pitch);
        for (const Overlay& overlay : frame.overlays) {
            blendOverlay(overlay, pixels, pitch, frame.viewport.windowWidth, frame.viewport.windowHeight);
        }
    }

    SDL_Window* window_;
    SDL_Surface* surface_ = nullptr;
    const SDL_Surface* lastSurface_ = nullptr;
    Viewport lastViewport_;
    bool hadOverlayOverBlack_ = false;
    AreaScaler scaler_;
    // For windows whose pixels are not 32-bit XRGB: the frame before conversion.
    std::vector<std::uint32_t> staging_;
};

}  // namespace

std::unique_ptr<Presenter> makeSurfacePresenter(SDL_Window* window)
{
    // Asked for once here, so that a driver without surfaces is known before play.
    if (SDL_GetWindowSurface(window) == nullptr) {
        return nullptr;
    }
    return std::make_unique<SurfacePresenter>(window);
}

}  // namespace rimeholt
