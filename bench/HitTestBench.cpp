// Cost of the canvas's hit test at 10,000 elements against a plain loop of rectangle containment over the
// same rectangles, measured alternately in the same run; the counters give both times per query and their
// ratio.
#include "BenchModel.h"
#include "BenchTiming.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <vector>

namespace
{

using bench_timing::Seconds;

constexpr int kQueries = 2000;

// Arguments: how many shapes, and whether the model also has arrows, lines, titles and clusters (1) or only
// rectangles, hexagons and circles (0).
void BM_HitTest(benchmark::State& state)
{
    const int total = int(state.range(0));
    const bool mixed = state.range(1) != 0;
    bench_model::CanvasHost host;
    VelunarCanvas* canvas = host.canvas;
    if (mixed)
    {
        bench_model::Build(canvas, total);
    }
    else
    {
        const int columns = 100;
        for (int i = 0; i < total; ++i)
        {
            const wxPoint centre((i % columns) * bench_model::kCellWidth + bench_model::kCellWidth / 2,
                                 (i / columns) * bench_model::kCellHeight + bench_model::kCellHeight / 2);
            canvas->m_shapes.push_back(bench_model::MakeShape(i % 5, centre, canvas));
        }
        bench_model::TakeIntoIndex(canvas);
    }

    std::vector<wxRect> rects;
    for (const Shape* shape : canvas->m_shapes)
        rects.push_back(shape->m_rect);
    for (const Cluster* cluster : canvas->m_clusters)
        rects.push_back(cluster->m_rect);
    wxRect bounds = rects.front();
    for (const wxRect& r : rects)
        bounds.Union(r);

    std::mt19937 random(7);
    std::uniform_int_distribution<int> xs(bounds.x, bounds.GetRight()), ys(bounds.y, bounds.GetBottom());
    std::vector<wxPoint> queries;
    for (int i = 0; i < kQueries; ++i)
        queries.emplace_back(xs(random), ys(random));

    double canvasSeconds = 0.0, loopSeconds = 0.0;
    long hits = 0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        for (const wxPoint& q : queries)
            hits += canvas->HitTest(q) != nullptr;
        canvasSeconds += Seconds(start);

        start = std::chrono::steady_clock::now();
        for (const wxPoint& q : queries)
        {
            const wxRect* found = nullptr;
            for (const wxRect& r : rects)
                if (r.Contains(q))
                {
                    found = &r;
                    break;
                }
            benchmark::DoNotOptimize(found);
            hits += found != nullptr;
        }
        loopSeconds += Seconds(start);
    }
    const double perQuery = double(state.iterations()) * kQueries;
    state.counters["elements"] =
        double(canvas->m_shapes.size() + canvas->m_clusters.size() + canvas->m_arrows.size());
    state.counters["canvas_us"] = 1e6 * canvasSeconds / perQuery;
    state.counters["loop_us"] = 1e6 * loopSeconds / perQuery;
    state.counters["ratio"] = loopSeconds > 0.0 ? canvasSeconds / loopSeconds : 0.0;
    benchmark::DoNotOptimize(hits);
}

} // namespace

BENCHMARK(BM_HitTest)->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond);
