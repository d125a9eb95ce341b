// Saving and loading mixed models of 1,000 and 10,000 elements, each against a floor measured in the same
// run: for loading, parsing the same file into a wxXmlDocument and nothing else; for saving, writing an
// already built document to a file. The "ratio" counter is the operation's time over its floor's (targets:
// load <= 2, save
// <= 2).
#include "BenchModel.h"

#include <benchmark/benchmark.h>
#include <wx/xml/xml.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace
{

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// Makes a private folder under /tmp on the first call and keeps it in the static for every later
// call, so both benchmarks and both sizes write into one folder; the process aborts if it cannot
// be made.
wxString TempFolder()
{
    static wxString folder;
    if (folder.empty())
    {
        char name[] = "/tmp/velunar-bench.XXXXXX";
        if (!mkdtemp(name))
            std::abort();
        folder = name;
    }
    return folder;
}

// floor_ms is the mean floor per iteration, and the ratio divides two sums over the same
// iterations, so the count cancels: 300 ms of operation and 100 ms of floor over 10 iterations
// give floor_ms 10 and ratio 3.00. A zero floor gives ratio 0 instead of a division by zero.
void Report(benchmark::State& state, double total, double floor, const char* what)
{
    const double n = double(state.iterations());
    state.counters["floor_ms"] = 1000.0 * floor / n;
    state.counters["ratio"] = floor > 0 ? total / floor : 0.0;
    std::printf("%s of %lld elements: %.1f ms, floor %.1f ms, ratio %.2f\n", what,
                static_cast<long long>(state.range(0)), 1000.0 * total / n, 1000.0 * floor / n,
                floor > 0 ? total / floor : 0.0);
}

void BM_LoadModel(benchmark::State& state)
{
    const wxString path = TempFolder() + wxString::Format("/load-%d.vlm", int(state.range(0)));
    {
        // The file is written once, untimed, by a host of its own that ends with this block, and
        // the timed loads use a second canvas.
        bench_model::CanvasHost source;
        bench_model::Build(source.canvas, int(state.range(0)));
        if (!source.canvas->SaveModel(path))
            std::abort();
    }
    bench_model::CanvasHost host;
    double total = 0, floor = 0;
    for (auto _ : state)
    {
        // Emptying the canvas comes before t0, so clearing the previous load is never timed.
        host.canvas->ClearModel();
        const auto t0 = Clock::now();
        {
            // The document is destroyed inside the braces, so freeing it counts toward the floor
            // too.
            wxXmlDocument document;
            benchmark::DoNotOptimize(document.Load(path));
        }
        const auto t1 = Clock::now();
        const bool loaded = host.canvas->LoadModel(path, false);
        const auto t2 = Clock::now();
        if (!loaded || host.canvas->m_shapes.empty())
            state.SkipWithError("the model did not load");
        floor += Seconds(t0, t1);
        total += Seconds(t1, t2);
        // With manual time, only the load is the reported time; the floor reaches the output only
        // through Report.
        state.SetIterationTime(Seconds(t1, t2));
    }
    Report(state, total, floor, "load");
}

void BM_SaveModel(benchmark::State& state)
{
    bench_model::CanvasHost host;
    bench_model::Build(host.canvas, int(state.range(0)));
    const wxString path = TempFolder() + wxString::Format("/save-%d.vlm", int(state.range(0)));
    const wxString floorPath = TempFolder() + wxString::Format("/floor-%d.vlm", int(state.range(0)));
    if (!host.canvas->SaveModel(path))
        std::abort();
    // The floor document is parsed from the model's own saved file, so both sides write the same
    // content.
    wxXmlDocument built;
    if (!built.Load(path))
        std::abort();
    double total = 0, floor = 0;
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        // Written with an indent step of 2 to a file of its own, so the floor never overwrites the
        // model's file.
        benchmark::DoNotOptimize(built.Save(floorPath, 2));
        const auto t1 = Clock::now();
        const bool saved = host.canvas->SaveModel(path);
        const auto t2 = Clock::now();
        if (!saved)
            state.SkipWithError("the model was not saved");
        floor += Seconds(t0, t1);
        total += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t1, t2));
    }
    Report(state, total, floor, "save");
}

} // namespace

BENCHMARK(BM_LoadModel)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveModel)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
