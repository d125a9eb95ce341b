// What a zoom step costs: the full paint of the view at a zoom it has not been painted at, where every text
// is measured and laid out again, against a paint of the same view at a zoom it was just painted at. Each
// step goes a keypad step out or back in, so no two steps in a row share a zoom; the counters give the
// medians in milliseconds and their ratio.
#include "BenchModel.h"
#include "BenchTiming.h"

#include <benchmark/benchmark.h>
#include <wx/dcmemory.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace
{

constexpr int kWidth = 1400;
constexpr int kHeight = 1000;

void BM_ZoomStep(benchmark::State& state)
{
    const int total = int(state.range(0));
    const double zoom = state.range(1) / 1000.0;
    bench_model::CanvasHost host;
    VelunarCanvas* canvas = host.canvas;
    bench_model::ShowModel(host, total, zoom);
    wxBitmap bitmap(kWidth, kHeight, 24);
    wxMemoryDC dc(bitmap);
    canvas->PaintTo(dc);
    std::vector<double> steps, settled;
    int step = 0;
    for (auto _ : state)
    {
        // Out, in, out, in: the in step comes back to the zoom of two steps before.
        bench_model::ViewMiddle(canvas, step++ % 2 ? zoom : zoom / 1.2);
        auto start = std::chrono::steady_clock::now();
        canvas->PaintTo(dc);
        steps.push_back(bench_timing::Seconds(start) * 1000.0);
        start = std::chrono::steady_clock::now();
        canvas->PaintTo(dc);
        settled.push_back(bench_timing::Seconds(start) * 1000.0);
    }
    dc.SelectObject(wxNullBitmap);
    const double stepMs = bench_timing::Median(steps), settledMs = bench_timing::Median(settled);
    state.counters["step_ms"] = stepMs;
    state.counters["settled_ms"] = settledMs;
    state.counters["ratio"] = settledMs > 0 ? stepMs / settledMs : 0.0;
    std::printf("%6d elements, zoom %.3f: a paint at a new zoom %.1f ms, at the same zoom %.1f ms (%.2fx)\n",
                total, zoom, stepMs, settledMs, settledMs > 0 ? stepMs / settledMs : 0.0);
}

} // namespace

// Arguments: about how many elements, and the zoom in thousandths.
BENCHMARK(BM_ZoomStep)
    ->ArgsProduct({{10000}, {1000, 500, 200, 110, 50, 20}})
    ->Args({100000, 110})
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);
