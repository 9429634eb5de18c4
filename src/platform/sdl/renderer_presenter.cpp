// SDL's renderer: the 800 x 600 area uploaded into a streaming texture each frame and
// scaled by the graphics card, the way the scale rule (viewport.h) shows it:
// - at a whole scale, the texture drawn with nearest sampling: blocks, pixel for pixel as
//   the window surface draws them;
// - at any other size larger than the area, drawn first with nearest sampling into a
//   texture the next whole scale up, and that one drawn at the size that fits with linear
//   sampling: blocks with one softened line where two meet, as the processor draws them
//   where a window pixel lies within one area pixel, and where two meet a linear mix of
//   the two rather than the processor's exact shares;
// - shrunk, the texture drawn with linear sampling.
// Overlays are textures of their own, drawn over it all with their alpha.
//
// With vsync the present waits for the display's next refresh, within the sleep that
// follows the game's flip: the pacer has already held the flip to its target, and the
// refresh shows it whole. Where the display is a hair slower than 60 a second, a flip now
// and then comes after its target and the pacer counts on from there, as it does for any
// late flip. A present that waits longer than a few frames (a window the system stopped
// showing) turns vsync off for good: the game's beat comes first.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sdl/clock.h"
#include "platform/sdl/presenter.h"

namespace rimeholt {

namespace {

constexpr std::int64_t longestWaitForRefresh = 50'000'000;  // nanoseconds: three frames

struct TextureDeleter {
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};
using Texture = std::unique_ptr<SDL_Texture, TextureDeleter>;

class RendererPresenter final : public Presenter {
public:
    RendererPresenter(SDL_Renderer* renderer, bool vsync) : renderer_(renderer), vsync_(vsync)
    {
        SDL_AddEventWatch(noteReset, this);
    }
    ~RendererPresenter() override
    {
        SDL_DelEventWatch(noteReset, this);
        overlays_.clear();
        upscaled_.reset();
        area_.reset();
        SDL_DestroyRenderer(renderer_);
    }
    RendererPresenter(const RendererPresenter&) = delete;
    RendererPresenter& operator=(const RendererPresenter&) = delete;

    // The area's texture, made here so that a renderer that cannot hold it is refused.
    bool makeAreaTexture(int width, int height)
    {
        area_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height));
        areaWidth_ = width;
        areaHeight_ = height;
        return area_ != nullptr;
    }

    std::string name() const override { return "renderer"; }
    bool inStepWithTheDisplay() const override { return vsync_; }

    std::optional<WindowSize> pixelSize() override
    {
        WindowSize size{};
        if (SDL_GetRendererOutputSize(renderer_, &size.width, &size.height) != 0) {
            return std::nullopt;
        }
        return size;
    }

    bool show(const Frame& frame) override
    {
        if (resetDue_) {
            // The device was lost, and every texture with it.
            resetDue_ = false;
            upscaled_.reset();
            overlays_.clear();
            if (!makeAreaTexture(areaWidth_, areaHeight_)) {
                return false;
            }
        }
        const Viewport& viewport = frame.viewport;
        if (SDL_UpdateTexture(area_.get(), nullptr, frame.area, areaWidth_ * 4) != 0 ||
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255) != 0 || SDL_RenderClear(renderer_) != 0) {
            return false;
        }
        if (!viewport.empty() && !drawArea(viewport)) {
            return false;
        }
        for (std::size_t i = 0; i < frame.overlays.size(); ++i) {
            if (!drawOverlay(i, frame.overlays[i])) {
                return false;
            }
        }
        const std::int64_t before = monotonicNanoseconds();
        SDL_RenderPresent(renderer_);
        if (vsync_ && monotonicNanoseconds() - before > longestWaitForRefresh) {
            vsync_ = false;
            SDL_RenderSetVSync(renderer_, 0);
        }
        return true;
    }

private:
    static int SDLCALL noteReset(void* presenter, SDL_Event* event)
    {
        if (event->type == SDL_RENDER_DEVICE_RESET) {
            static_cast<RendererPresenter*>(presenter)->resetDue_ = true;
        }
        return 0;
    }

    bool drawArea(const Viewport& viewport)
    {
        const SDL_Rect shown{viewport.left, viewport.top, viewport.width, viewport.height};
        SDL_Texture* area = area_.get();
        const bool larger = viewport.width > viewport.areaWidth && viewport.height > viewport.areaHeight;
        if (viewport.wholeScale() || !larger || SDL_RenderTargetSupported(renderer_) != SDL_TRUE) {
            SDL_SetTextureScaleMode(area, viewport.wholeScale() ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
            return SDL_RenderCopy(renderer_, area, nullptr, &shown) == 0;
        }
        // The next whole scale up, each way the same.
        const int scale = std::max((viewport.width + viewport.areaWidth - 1) / viewport.areaWidth,
                                   (viewport.height + viewport.areaHeight - 1) / viewport.areaHeight);
        SDL_Texture* upscaled = upscaledTexture(scale);
        if (upscaled == nullptr) {
            return false;
        }
        SDL_SetTextureScaleMode(area, SDL_ScaleModeNearest);
        if (SDL_SetRenderTarget(renderer_, upscaled) != 0 || SDL_RenderCopy(renderer_, area, nullptr, nullptr) != 0 ||
            SDL_SetRenderTarget(renderer_, nullptr) != 0) {
            return false;
        }
        return SDL_RenderCopy(renderer_, upscaled, nullptr, &shown) == 0;
    }

    SDL_Texture* upscaledTexture(int scale)
    {
        if (upscaled_ == nullptr || upscaledScale_ != scale) {
            upscaled_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                              areaWidth_ * scale, areaHeight_ * scale));
            upscaledScale_ = scale;
            if (upscaled_ != nullptr) {
                SDL_SetTextureScaleMode(upscaled_.get(), SDL_ScaleModeLinear);
            }
        }
        return upscaled_.get();
    }

    bool drawOverlay(std::size_t index, const Overlay& overlay)
    {
        if (overlay.pixels == nullptr || overlay.width <= 0 || overlay.height <= 0) {
            return true;
        }
        if (overlays_.size() <= index) {
            overlays_.resize(index + 1);
        }
        Texture& texture = overlays_[index];
        int width = 0;
        int height = 0;
        if (texture == nullptr || SDL_QueryTexture(texture.get(), nullptr, nullptr, &width, &height) != 0 ||
            width != overlay.width || height != overlay.height) {
            texture.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                            overlay.width, overlay.height));
            if (texture == nullptr || SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND) != 0) {
                return false;
            }
            SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeNearest);
        }
        const SDL_Rect place{overlay.x, overlay.y, overlay.width, overlay.height};
        return SDL_UpdateTexture(texture.get(), nullptr, overlay.pixels, overlay.width * 4) == 0 &&
               SDL_RenderCopy(renderer_, texture.get(), nullptr, &place) == 0;
    }

    SDL_Renderer* renderer_;
    bool vsync_;
    bool resetDue_ = false;
    Texture area_;
    int areaWidth_ = 0;
    int areaHeight_ = 0;
    Texture upscaled_;
    int upscaledScale_ = 0;
    std::vector<Texture> overlays_;
};

}  // namespace

std::unique_ptr<Presenter> makeRendererPresenter(SDL_Window* window, bool vsync, int areaWidth, int areaHeight)
{
    // SDL_RENDER_VSYNC in the environment, SDL's own, has the last word.
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (renderer == nullptr) {
        return nullptr;
    }
    SDL_RendererInfo info{};
    const bool inStep = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    auto presenter = std::make_unique<RendererPresenter>(renderer, inStep);
    if (!presenter->makeAreaTexture(areaWidth, areaHeight)) {
        return nullptr;
    }
    return presenter;
}

}  // namespace rimeholt
