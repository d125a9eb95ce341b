// Importing a 10,000-line text file into a new model, against a floor measured in the same run: loading a
// model file of the same shapes with the same texts. The "ratio" counter is the import's time over the
// load's (target: <= 2).
#include "BenchModel.h"
#include "app/TextOutline.h"
#include "shapes/ShapeChoice.h"

#include <benchmark/benchmark.h>
#include <wx/ffile.h>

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

// What the import command does once its two dialogs are answered.
bool Import(VelunarCanvas& canvas, const wxString& path, int kind)
{
    wxArrayString lines;
    if (!TextOutline::ReadLines(path, lines))
        return false;
    canvas.AddShapesFromList(lines, kind, false);
    return true;
}

void BM_ImportText(benchmark::State& state)
{
    const int count = int(state.range(0));
    const int kind = int(state.range(1));
    const wxString text = TempFolder() + wxString::Format("/ideas-%d-%d.txt", count, kind);
    const wxString model = TempFolder() + wxString::Format("/ideas-%d-%d.vlm", count, kind);
    {
        wxFFile file(text, "w");
        for (int i = 0; i < count; ++i)
            file.Write(wxString::Format("Idea number %d, to be sorted later\n", i));
    }
    {
        bench_model::CanvasHost source;
        if (!Import(*source.canvas, text, kind) || !source.canvas->SaveModel(model))
            std::abort();
    }
    bench_model::CanvasHost host;
    double total = 0, floor = 0;
    for (auto _ : state)
    {
        host.canvas->ClearModel();
        const auto t0 = Clock::now();
        const bool loaded = host.canvas->LoadModel(model, false);
        const auto t1 = Clock::now();
        host.canvas->ClearModel();
        host.canvas->m_undoHistory.clear();
        const auto t2 = Clock::now();
        const bool imported = Import(*host.canvas, text, kind);
        const auto t3 = Clock::now();
        if (!loaded || !imported || int(host.canvas->m_shapes.size()) != count)
            state.SkipWithError("the model did not load or import");
        floor += Seconds(t0, t1);
        total += Seconds(t2, t3);
        state.SetIterationTime(Seconds(t2, t3));
    }
    const double n = double(state.iterations());
    state.counters["floor_ms"] = 1000.0 * floor / n;
    state.counters["ratio"] = floor > 0 ? total / floor : 0.0;
    std::printf("import of %d lines as kind %d: %.1f ms, loading the same model %.1f ms, ratio %.2f\n", count,
                kind, 1000.0 * total / n, 1000.0 * floor / n, floor > 0 ? total / floor : 0.0);
}

} // namespace

BENCHMARK(BM_ImportText)
    ->Args({10000, CHOICE_HEXAGON})
    ->Args({10000, CHOICE_RECTANGLE})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
