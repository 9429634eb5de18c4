// How long one typical frame takes to compose: the background, the tiled snow, 20 spiders,
// 30 snowballs and 20 carrots and pieces of coal. Composed by the game's canvas, by SDL's
// own surface blitter (alpha thresholded so that it follows the same mask rule), and as
// the memory floor: a clear and two full-frame copies. Ends with the canvas's ratios. The
// browser build (cmake/web.cmake) has no SDL: it composes the canvas and the floor, and
// turns the frame into the page's bytes.
#ifdef __EMSCRIPTEN__
#include "platform/web/page_pixels.h"
#else
#include <SDL.h>
#endif
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "draw/canvas.h"
#include "png/png.h"
#include "typical_frame.h"

namespace rimeholt {
namespace {

using bench::Disc;
using bench::Placed;

// Shared and const, so the canvas and SDL variants draw the same things at the same places.
const bench::TypicalScene scene;

void composeWithCanvas(benchmark::State& state)
{
    Canvas canvas;
    const bench::GamePictures pictures;
    for (auto _ : state) {
        bench::composeTypicalFrame(canvas, pictures, scene);
        benchmark::DoNotOptimize(canvas.pixels());
        benchmark::ClobberMemory();
    }
}

// The snow alone, tiled over the whole area: many spans of one or two pixels.
void tileSnow(benchmark::State& state)
{
    Canvas canvas;
    const bench::GamePictures pictures;
    for (auto _ : state) {
        canvas.tileImage(pictures.snow, scene.snowOffset, scene.snowOffset);
        benchmark::DoNotOptimize(canvas.pixels());
        benchmark::ClobberMemory();
    }
}

#ifdef __EMSCRIPTEN__
// The composed frame turned into the bytes the page's canvas takes, as each flip does.
void pagePixels(benchmark::State& state)
{
    Canvas canvas;
    const bench::GamePictures pictures;
    bench::composeTypicalFrame(canvas, pictures, scene);
    std::vector<std::uint32_t> page(static_cast<std::size_t>(Canvas::width) * Canvas::height);
    for (auto _ : state) {
        toPagePixels(canvas.pixels(), page.data(), page.size());
        benchmark::DoNotOptimize(page.data());
        benchmark::ClobberMemory();
    }
}
#else
Image loadAsset(const char* name)
{
    return loadPng(std::string(RIMEHOLT_ASSETS_DIR) + "/" + name);
}

// A picture as an SDL surface whose alpha is 0 or 255, so that blending equals the mask.
SDL_Surface* loadSurface(const char* name)
{
    const Image image = loadAsset(name);
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, image.width(), image.height(), 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < image.height(); ++y) {
        // The pitch counts bytes and may exceed four times the width, so the row is found in bytes
        // before the cast to 32-bit pixels.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < image.width(); ++x) {
            // Masked-out pixels become all zero, alpha included, and the rest get alpha 255;
            // blending then either keeps the target or replaces it.
            row[x] = image.opaque(x, y) ? (0xFF000000u | image.colour(x, y)) : 0u;
        }
    }
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
    return surface;
}

void blitAt(SDL_Surface* source, SDL_Surface* target, int x, int y)
{
    // SDL writes the clipped rectangle back into its argument, so each call uses a rectangle of
    // its own.
    SDL_Rect where{x, y, source->w, source->h};
    SDL_BlitSurface(source, nullptr, target, &where);
}

// Repeats the steps and drawing order of bench::composeTypicalFrame with SDL calls; a change to
// one needs the same change in the other, or the ratio compares different frames.
void composeWithSdl(benchmark::State& state)
{
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, Canvas::width, Canvas::height, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Surface* background = loadSurface("bg.png");
    SDL_Surface* snow = loadSurface("snow.png");
    SDL_Surface* coal = loadSurface("coal.png");
    SDL_Surface* carrot = loadSurface("carrot.png");
    SDL_Surface* spider = loadSurface("spider.png");
    const Uint32 sky = SDL_MapRGB(frame->format, 114, 170, 255);

    for (auto _ : state) {
        SDL_FillRect(frame, nullptr, sky);
        blitAt(background, frame, 0, 0);
        // Starts one tile early so that the left and top edges are covered. With an offset of 37
        // and a tile 100 wide, columns start at -63, 37, 137 and so on.
        const int startX = scene.snowOffset % snow->w - snow->w;
        const int startY = scene.snowOffset % snow->h - snow->h;
        for (int y = startY; y < Canvas::height; y += snow->h) {
            for (int x = startX; x < Canvas::width; x += snow->w) {
                blitAt(snow, frame, x, y);
            }
        }
        for (const Placed& p : scene.spiders) {
            blitAt(spider, frame, p.x, p.y);
        }
        for (const Disc& d : scene.discs) {
            const Uint32 grey = SDL_MapRGB(frame->format, d.grey, d.grey, d.grey);
            for (int dy = -d.radius; dy < d.radius; ++dy) {
                // Measured at the middle of the pixel row, so its distance from the centre stays
                // below the radius and the root is of a positive number. For radius 10, the top
                // row has 100 - 90.25 = 9.75, half 3, a span 6 pixels wide.
                const double rowCentre = dy + 0.5;
                const int half = static_cast<int>(std::sqrt(d.radius * d.radius - rowCentre * rowCentre));
                SDL_Rect span{d.x - half, d.y + dy, 2 * half, 1};
                SDL_FillRect(frame, &span, grey);
            }
        }
        for (const Placed& p : scene.carrots) {
            // The 50 here and the 25s for the coal repeat the handles set in bench::GamePictures,
            // since a surface has none.
            blitAt(carrot, frame, p.x, p.y - 50);
        }
        for (const Placed& p : scene.coal) {
            blitAt(coal, frame, p.x - 25, p.y - 25);
        }
        benchmark::DoNotOptimize(frame->pixels);
        benchmark::ClobberMemory();
    }
    for (SDL_Surface* surface : {frame, background, snow, coal, carrot, spider}) {
        SDL_FreeSurface(surface);
    }
}

#endif

// Touches every pixel three times and computes nothing. The buffers are allocated and filled
// before timing starts.
void memoryFloor(benchmark::State& state)
{
    const std::size_t pixels = static_cast<std::size_t>(Canvas::width) * Canvas::height;
    std::vector<std::uint32_t> frame(pixels);
    std::vector<std::uint32_t> layer(pixels, 0x00123456u);
    for (auto _ : state) {
        std::fill(frame.begin(), frame.end(), 0x0072AAFFu);
        std::memcpy(frame.data(), layer.data(), pixels * sizeof(std::uint32_t));
        std::memcpy(frame.data(), layer.data(), pixels * sizeof(std::uint32_t));
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(composeWithCanvas)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(tileSnow)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
#ifdef __EMSCRIPTEN__
BENCHMARK(pagePixels)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
#else
BENCHMARK(composeWithSdl)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
#endif
BENCHMARK(memoryFloor)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// Prints the usual table, and remembers each variant's time per frame for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Called with finished runs, possibly several times. Aggregates such as means are skipped, as
    // are runs without iterations, which would divide by zero; with repetitions the last one
    // stays.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                // Accumulated time is in seconds whatever unit the table shows: 1.2 s over 4000
                // iterations is 0.0003, printed by main as 0.300 ms. The bare function name is the
                // key, without the minimum-time suffix of the full name.
                timePerFrame[run.run_name.function_name] = run.real_accumulated_time / run.iterations;
            }
        }
    }

    std::map<std::string, double> timePerFrame;
};

}  // namespace
}  // namespace rimeholt

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    rimeholt::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& t = reporter.timePerFrame;
    // A filter on the command line can leave variants out, so presence is checked before at(),
    // which throws on a missing key. Without the canvas or the floor no ratios are printed.
    if (t.count("composeWithCanvas") && t.count("memoryFloor") && !t.count("composeWithSdl")) {
        std::printf("\ncanvas %.3f ms, floor %.3f ms per frame; canvas / floor = %.2f\n",
                    t.at("composeWithCanvas") * 1e3, t.at("memoryFloor") * 1e3,
                    t.at("composeWithCanvas") / t.at("memoryFloor"));
    }
    if (t.count("composeWithCanvas") && t.count("composeWithSdl") && t.count("memoryFloor")) {
        const double canvas = t.at("composeWithCanvas");
        std::printf("\ncanvas %.3f ms, SDL %.3f ms, floor %.3f ms per frame\n", canvas * 1e3,
                    t.at("composeWithSdl") * 1e3, t.at("memoryFloor") * 1e3);
        std::printf("canvas / SDL = %.2f, canvas / floor = %.2f\n", canvas / t.at("composeWithSdl"),
                    canvas / t.at("memoryFloor"));
    }
    benchmark::Shutdown();
}
