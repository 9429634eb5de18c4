// What recording a demo costs the player: the real game in a real window, played by the
// reference demo at the game's own pace, with and without a recorder between the game and
// the platform. Reports the frame rate, the intervals between flips and the CPU the process
// used per wall second over the first 1200 frames (20 seconds) of play.
//     rimeholt_bench_recording DEMO [--record FILE]
// Run it under a display (tools/measure-pacing starts a private Xvfb for it).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "demo/player.h"
#include "demo/recorder.h"
#include "figures.h"
#include "game/game.h"
#include "game/startup.h"
#include "platform/sdl/sdl_platform.h"
#include "png/png.h"

namespace {

using namespace rimeholt;
using Clock = std::chrono::steady_clock;

// Passes everything through, notes the time of every flip, and after `frames` flips of
// play prints the figures and ends the program.
class Meter final : public Platform {
public:
    Meter(Platform& game, SdlPlatform& window, int frames) : game_(game), window_(window), frames_(frames) {}

    void openWindow(int w, int h, int rate, const std::string& caption) override
    {
        game_.openWindow(w, h, rate, caption);
    }
    // The pictures of the source tree: the platform looks beside the executable.
    Image loadImage(const std::string& path) override { return loadPng(std::string(RIMEHOLT_ASSETS_DIR "/") + path); }
    Canvas& canvas() override { return game_.canvas(); }
    std::uint32_t milliseconds() override { return game_.milliseconds(); }
    void sleep(int milliseconds) override { game_.sleep(milliseconds); }
    bool mouseDown(MouseButton button) override { return game_.mouseDown(button); }
    int keyHit(int code) override { return game_.keyHit(code); }
    int mouseX() override { return game_.mouseX(); }
    int mouseY() override { return game_.mouseY(); }
    void flushMouse() override { game_.flushMouse(); }
    void flushKeys() override { game_.flushKeys(); }
    void waitMouse() override { game_.waitMouse(); }
    int waitKey() override { return game_.waitKey(); }

    void flip() override
    {
        game_.flip();
        const Clock::time_point now = Clock::now();
        if (flips_.empty()) {
            cpuAtStart_ = bench::cpuSeconds();
        }
        flips_.push_back(now);
        if (static_cast<int>(flips_.size()) > frames_) {
            report();
            window_.end(0);
        }
    }

protected:
    [[noreturn]] void endProgram(int status) override { game_.end(status); }

private:
    void report() const
    {
        std::vector<double> intervals;
        for (std::size_t i = 2; i < flips_.size(); ++i) {  // from the first frame of play on
            intervals.push_back(std::chrono::duration<double, std::milli>(flips_[i] - flips_[i - 1]).count());
        }
        const double span = std::chrono::duration<double>(flips_.back() - flips_[1]).count();
        const double cpu = bench::cpuSeconds() - cpuAtStart_;
        const double wall = std::chrono::duration<double>(flips_.back() - flips_.front()).count();
        std::printf("frames per second   %.2f\n", static_cast<double>(intervals.size()) / span);
        std::printf("interval median     %.2f ms\n", bench::percentile(intervals, 0.5));
        std::printf("interval p99        %.2f ms\n", bench::percentile(intervals, 0.99));
        std::printf("interval maximum    %.2f ms\n", *std::max_element(intervals.begin(), intervals.end()));
        std::printf("CPU per wall second %.4f (%.2f%% of a core)\n", cpu / wall, 100 * cpu / wall);
        std::fflush(stdout);
    }

    Platform& game_;
    SdlPlatform& window_;
    int frames_;
    std::vector<Clock::time_point> flips_;
    double cpuAtStart_ = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--record")) {
        std::fprintf(stderr, "usage: rimeholt_bench_recording DEMO [--record FILE]\n");
        return 2;
    }
    std::ifstream demoFile;
    std::optional<demo::DemoReader> played;
    try {
        demoFile = demo::openDemo(argv[1]);
        demo::checkDemo(demoFile, argv[1]);
        demoFile.clear();
        demoFile.seekg(0);
        played.emplace(demoFile, argv[1]);
    } catch (const demo::DemoError& error) {
        std::fprintf(stderr, "rimeholt_bench_recording: %s\n", error.what());
        return 1;
    }
    std::optional<std::ofstream> out;
    if (argc == 4) {
        out.emplace(argv[3], std::ios::binary | std::ios::trunc);
    }
    SdlPlatform window;
    demo::Player player(window, *played, argv[1], demo::Player::Pace::game, std::cout, std::cerr);
    std::optional<demo::Recorder> recorder;
    if (out) {
        recorder.emplace(player, *out);
    }
    Meter meter(recorder ? static_cast<Platform&>(*recorder) : player, window, 1200);
    runGame(meter, [&](const Game& game) {
        player.watch(game);
        if (recorder) {
            recorder->watch(game);
        }
    });
}
