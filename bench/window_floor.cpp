// The floor of presenting in a real window: an SDL2 program that does nothing but show one
// picture of the game 60 times a second, the way the game's presenters show it: scaled by
// the scale rule into the window surface (the same AreaScaler), or uploaded to SDL's
// renderer (the same renderer presenter). No game, no events beyond draining the queue, no
// frame composed after the first. tools/measure-pacing runs it beside the game's own
// window (rimeholt_bench_pacing) on the same server: the game's CPU over this is what the
// game adds to presenting.
//     rimeholt_bench_floor [--scale N | --fullscreen] [--whole-scales] [--presenter surface|renderer]
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "app/options.h"
#include "figures.h"
#include "platform/area_scaler.h"
#include "platform/pacer.h"
#include "platform/sdl/clock.h"
#include "platform/sdl/presenter.h"
#include "platform/viewport.h"
#include "typical_frame.h"

namespace {

using namespace rimeholt;

// The window surface, written as the game's surface presenter writes it: the black around
// the area when the surface is new or the area moved, the area every frame.
class SurfaceFloor {
public:
    explicit SurfaceFloor(SDL_Window* window, ScaleRule rule) : window_(window), rule_(rule) {}

    Viewport show(const Canvas& canvas)
    {
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (surface == nullptr) {
            return {};
        }
        const Viewport viewport = layoutViewport(surface->w, surface->h, Canvas::width, Canvas::height, rule_);
        const bool whole = surface != lastSurface_ || !(viewport == lastViewport_);
        lastSurface_ = surface;
        lastViewport_ = viewport;
        if (whole) {
            drawAround(viewport, surface->pixels, surface->pitch);
        }
        scaler_.drawArea(viewport, canvas.pixels(), surface->pixels, surface->pitch);
        if (whole || viewport.empty()) {
            SDL_UpdateWindowSurface(window_);
        } else {
            const SDL_Rect part{viewport.left, viewport.top, viewport.width, viewport.height};
            SDL_UpdateWindowSurfaceRects(window_, &part, 1);
        }
        return viewport;
    }

private:
    SDL_Window* window_;
    ScaleRule rule_;
    const SDL_Surface* lastSurface_ = nullptr;
    Viewport lastViewport_;
    AreaScaler scaler_;
};

}  // namespace

int main(int argc, char** argv)
{
    using Clock = std::chrono::steady_clock;
    constexpr int frames = 600;
    constexpr int warmUpFrames = 120;

    const std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
    const ParsedOptions parsed = parseOptions(arguments);
    if (!parsed.options || parsed.options->action != Options::Action::play ||
        parsed.options->demo != Options::Demo::none) {
        std::fprintf(stderr,
                     "usage: rimeholt_bench_floor [--scale N | --fullscreen] [--whole-scales] "
                     "[--presenter surface|renderer]\n");
        return 2;
    }
    const Options& options = *parsed.options;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "rimeholt_bench_floor: %s\n", SDL_GetError());
        return 1;
    }
    const int scale = options.fullscreen ? 1 : options.scale;
    const bool renderer = options.presenter == Options::Presenter::renderer;
    Uint32 flags = options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    flags |= renderer ? SDL_WINDOW_OPENGL : 0;
    SDL_Window* window = SDL_CreateWindow("Rimeholt floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          Canvas::width * scale, Canvas::height * scale, flags);
    if (window == nullptr) {
        std::fprintf(stderr, "rimeholt_bench_floor: %s\n", SDL_GetError());
        return 1;
    }
    const ScaleRule rule{options.wholeScalesOnly};
    SurfaceFloor surface(window, rule);
    std::unique_ptr<Presenter> presenter;
    if (renderer) {
        presenter = makeRendererPresenter(window, false, Canvas::width, Canvas::height);
        if (presenter == nullptr) {
            std::fprintf(stderr, "rimeholt_bench_floor: %s\n", SDL_GetError());
            return 1;
        }
    }

    Canvas canvas;
    const bench::GamePictures pictures;
    bench::composeTypicalFrame(canvas, pictures, bench::TypicalScene());
    Viewport shown;
    auto show = [&]() {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
        }
        if (presenter == nullptr) {
            shown = surface.show(canvas);
            return;
        }
        if (const std::optional<WindowSize> size = presenter->pixelSize()) {
            shown = layoutViewport(size->width, size->height, Canvas::width, Canvas::height, rule);
            presenter->show(Frame{canvas.pixels(), shown, {}, false});
        }
    };

    FramePacer pacer;
    auto paced = [&]() { sleepUntil(pacer.showTime(monotonicNanoseconds() / 1'000'000) * 1'000'000); };
    for (int frame = 0; frame < warmUpFrames; ++frame) {
        paced();
        show();
    }
    std::vector<Clock::time_point> shows;
    const double cpuBefore = bench::cpuSeconds();
    const Clock::time_point start = Clock::now();
    for (int frame = 0; frame < frames; ++frame) {
        paced();
        shows.push_back(Clock::now());
        show();
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = bench::cpuSeconds() - cpuBefore;

    std::vector<double> intervals;
    for (std::size_t i = 1; i < shows.size(); ++i) {
        intervals.push_back(std::chrono::duration<double, std::milli>(shows[i] - shows[i - 1]).count());
    }
    const double span = std::chrono::duration<double>(shows.back() - shows.front()).count();
    std::printf("window              %d x %d, the area %d x %d at (%d, %d), %s\n", shown.windowWidth,
                shown.windowHeight, shown.width, shown.height, shown.left, shown.top,
                renderer ? "renderer" : "surface");
    std::printf("frames per second   %.2f\n", static_cast<double>(intervals.size()) / span);
    std::printf("interval p99        %.2f ms\n", bench::percentile(intervals, 0.99));
    std::printf("CPU per wall second %.4f (%.2f%% of a core)\n", cpu / wall, 100 * cpu / wall);
    return 0;
}
