// Pacing and CPU in a real window: 600 frames of the frame loop's rhythm (compose the
// typical frame, flip with pacing, sleep 15 ms) on the real SDL platform. Reports the
// frame rate, the intervals between flips and the CPU the process used per wall second.
// Run it under a display (tools/measure-pacing starts a private Xvfb for it).
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/sdl_platform.h"
#include "typical_frame.h"

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[index];
}

}  // namespace

int main()
{
    using Clock = std::chrono::steady_clock;
    constexpr int frames = 600;

    rimeholt::SdlPlatform platform;
    platform.openWindow(rimeholt::Canvas::width, rimeholt::Canvas::height, 60, "Rimeholt pacing");
    const rimeholt::bench::GamePictures pictures;
    rimeholt::bench::TypicalScene scene;

    std::vector<Clock::time_point> flips;
    const double cpuBefore = cpuSeconds();
    const Clock::time_point start = Clock::now();
    for (int frame = 0; frame < frames; ++frame) {
        scene.snowOffset = frame;
        rimeholt::bench::composeTypicalFrame(platform.canvas(), pictures, scene);
        platform.flip();
        flips.push_back(Clock::now());
        platform.sleep(15);
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = cpuSeconds() - cpuBefore;

    std::vector<double> intervals;
    for (std::size_t i = 1; i < flips.size(); ++i) {
        intervals.push_back(std::chrono::duration<double, std::milli>(flips[i] - flips[i - 1]).count());
    }
    const double span = std::chrono::duration<double>(flips.back() - flips.front()).count();
    std::printf("frames per second   %.2f\n", static_cast<double>(intervals.size()) / span);
    std::printf("interval median     %.2f ms\n", percentile(intervals, 0.5));
    std::printf("interval p95        %.2f ms\n", percentile(intervals, 0.95));
    std::printf("interval p99        %.2f ms\n", percentile(intervals, 0.99));
    std::printf("interval maximum    %.2f ms\n", *std::max_element(intervals.begin(), intervals.end()));
    std::printf("CPU per wall second %.3f (%.1f%% of a core)\n", cpu / wall, 100 * cpu / wall);
    std::fflush(stdout);
    platform.end(0);
}
