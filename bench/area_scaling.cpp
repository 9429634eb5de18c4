// What drawing the area into a window costs by the scale rule, at the sizes players meet:
// whole scales (blocks only), the sizes that fit 1920 x 1080, 2560 x 1440 and 3840 x 2160
// (pixels mixed where blocks meet), and a window smaller than the area. Reported with the
// window's pixels a second at 60 frames, beside a plain copy of as many bytes: the floor
// any way of writing that window pays.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "draw/canvas.h"
#include "platform/area_scaler.h"
#include "platform/viewport.h"
#include "typical_frame.h"

namespace rimeholt {
namespace {

const Canvas& typicalCanvas()
{
    static const Canvas canvas = [] {
        Canvas composed;
        const bench::GamePictures pictures;
        bench::composeTypicalFrame(composed, pictures, bench::TypicalScene());
        return composed;
    }();
    return canvas;
}

void drawArea(benchmark::State& state)
{
    const auto width = static_cast<int>(state.range(0));
    const auto height = static_cast<int>(state.range(1));
    const Viewport viewport = layoutViewport(width, height, Canvas::width, Canvas::height);
    std::vector<std::uint32_t> window(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    AreaScaler scaler;
    for (auto _ : state) {
        scaler.drawArea(viewport, typicalCanvas().pixels(), window.data(), width * 4);
        benchmark::DoNotOptimize(window.data());
        benchmark::ClobberMemory();
    }
    state.counters["area"] = viewport.width * 1000 + viewport.height;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * viewport.width * viewport.height * 4);
}

void copyAsManyBytes(benchmark::State& state)
{
    const auto width = static_cast<int>(state.range(0));
    const auto height = static_cast<int>(state.range(1));
    const Viewport viewport = layoutViewport(width, height, Canvas::width, Canvas::height);
    const std::size_t bytes = static_cast<std::size_t>(viewport.width) * static_cast<std::size_t>(viewport.height) * 4;
    std::vector<std::uint8_t> from(bytes, 7);
    std::vector<std::uint8_t> to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

void windows(benchmark::internal::Benchmark* benchmark)
{
    for (const auto& [width, height] :
         {std::pair{1600, 1200}, std::pair{2400, 1800}, std::pair{1920, 1080}, std::pair{2560, 1440},
          std::pair{3840, 2160}, std::pair{799, 600}, std::pair{772, 579}}) {
        benchmark->Args({width, height});
    }
    benchmark->Unit(benchmark::kMillisecond);
}

BENCHMARK(drawArea)->Apply(windows);
BENCHMARK(copyAsManyBytes)->Apply(windows);

}  // namespace
}  // namespace rimeholt

BENCHMARK_MAIN();
