// Pacing and CPU in a real window: 600 frames of the frame loop's rhythm (compose the
// typical frame, flip with pacing, sleep 15 ms) on the real SDL platform, in the window the
// game's own options ask for (none, --scale N, --fullscreen, --whole-scales, --presenter).
// With --still the frame is composed once and flipped 600 times: the platform's presenting
// alone, to set beside the floor of presenting (rimeholt_bench_floor). Reports the window's
// layout, the frame rate, the intervals between flips and the CPU the process used per wall
// second. Run it under a display (tools/measure-pacing starts a private Xvfb for it).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string_view>
#include <vector>

#include "app/options.h"
#include "figures.h"
#include "platform/sdl/sdl_platform.h"
#include "typical_frame.h"

int main(int argc, char** argv)
{
    using Clock = std::chrono::steady_clock;
    constexpr int frames = 600;
    // Played before measuring: time for a window manager (or the measuring script, under Xvfb,
    // which has none) to give a full-screen window the whole screen.
    constexpr int warmUpFrames = 120;

    std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
    const auto stillOption = std::find(arguments.begin(), arguments.end(), "--still");
    const bool still = stillOption != arguments.end();
    if (still) {
        arguments.erase(stillOption);
    }
    const rimeholt::ParsedOptions parsed = rimeholt::parseOptions(arguments);
    if (!parsed.options || parsed.options->action != rimeholt::Options::Action::play ||
        parsed.options->demo != rimeholt::Options::Demo::none) {
        std::fprintf(stderr,
                     "usage: rimeholt_bench_pacing [--scale N | --fullscreen] [--whole-scales] "
                     "[--presenter surface|renderer]\n");
        return 2;
    }

    const rimeholt::Options& options = *parsed.options;
    const auto presenter = options.presenter == rimeholt::Options::Presenter::surface ? rimeholt::PresenterKind::surface
                           : options.presenter == rimeholt::Options::Presenter::renderer
                               ? rimeholt::PresenterKind::renderer
                               : rimeholt::PresenterKind::automatic;
    rimeholt::SdlPlatform platform(
        rimeholt::WindowMode{options.scale, options.fullscreen, true, options.wholeScalesOnly, presenter});
    platform.openWindow(rimeholt::Canvas::width, rimeholt::Canvas::height, 60, "Rimeholt pacing");
    const rimeholt::bench::GamePictures pictures;
    rimeholt::bench::TypicalScene scene;
    for (int frame = 0; frame < warmUpFrames; ++frame) {
        scene.snowOffset = frame;
        rimeholt::bench::composeTypicalFrame(platform.canvas(), pictures, scene);
        platform.flip();
        platform.sleep(15);
    }

    std::vector<Clock::time_point> flips;
    // How far past its 15 ms each sleep ended: what the system's timers cost the frame,
    // whose budget after its sleep is 1.7 ms.
    std::vector<double> overruns;
    const double cpuBefore = rimeholt::bench::cpuSeconds();
    const Clock::time_point start = Clock::now();
    for (int frame = 0; frame < frames; ++frame) {
        if (!still) {
            scene.snowOffset = frame;
            rimeholt::bench::composeTypicalFrame(platform.canvas(), pictures, scene);
        }
        platform.flip();
        flips.push_back(Clock::now());
        platform.sleep(15);
        overruns.push_back(std::chrono::duration<double, std::milli>(Clock::now() - flips.back()).count() - 15);
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = rimeholt::bench::cpuSeconds() - cpuBefore;

    std::vector<double> intervals;
    for (std::size_t i = 1; i < flips.size(); ++i) {
        intervals.push_back(std::chrono::duration<double, std::milli>(flips[i] - flips[i - 1]).count());
    }
    const double span = std::chrono::duration<double>(flips.back() - flips.front()).count();
    const rimeholt::Viewport& view = platform.viewport();
    std::printf("window              %d x %d, the area %d x %d at (%d, %d), %s\n", view.windowWidth, view.windowHeight,
                view.width, view.height, view.left, view.top, platform.presenterName().c_str());
    std::printf("frames per second   %.2f\n", static_cast<double>(intervals.size()) / span);
    std::printf("interval median     %.2f ms\n", rimeholt::bench::percentile(intervals, 0.5));
    std::printf("interval p95        %.2f ms\n", rimeholt::bench::percentile(intervals, 0.95));
    std::printf("interval p99        %.2f ms\n", rimeholt::bench::percentile(intervals, 0.99));
    std::printf("interval maximum    %.2f ms\n", *std::max_element(intervals.begin(), intervals.end()));
    std::printf("sleep past its end  median %.2f ms, p99 %.2f ms\n", rimeholt::bench::percentile(overruns, 0.5),
                rimeholt::bench::percentile(overruns, 0.99));
    std::printf("CPU per wall second %.4f (%.2f%% of a core)\n", cpu / wall, 100 * cpu / wall);
    std::fflush(stdout);
    platform.end(0);
}
