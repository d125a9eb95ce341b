// Cost of storing an undo moment of a 10,000-element model against the floor of cloning the same elements
// once with a plain loop of Clone, measured alternately in the same run. A second pair compares a store with
// a full history (the oldest moment is deleted too) against a clone loop that also deletes the previous
// copies. The counters give the times and their ratios; undo and redo are timed for reference.
#include "BenchModel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace
{

constexpr int kRounds = 7;

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

std::vector<Shape*> CloneAll(const VelunarCanvas& canvas)
{
    std::vector<Shape*> copies;
    copies.reserve(canvas.m_shapes.size() + canvas.m_clusters.size() + canvas.m_arrows.size());
    for (const Shape* shape : canvas.m_shapes)
        copies.push_back(shape->Clone());
    for (const Cluster* cluster : canvas.m_clusters)
        copies.push_back(cluster->Clone());
    for (const Arrow* arrow : canvas.m_arrows)
        copies.push_back(arrow->Clone());
    return copies;
}

void DeleteAll(std::vector<Shape*>& copies)
{
    for (Shape* copy : copies)
        delete copy;
    copies.clear();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_SaveUndoState(benchmark::State& state)
{
    const int total = int(state.range(0));
    bench_model::CanvasHost host;
    VelunarCanvas* canvas = host.canvas;
    bench_model::Build(canvas, total);
    std::size_t elements = canvas->m_shapes.size() + canvas->m_clusters.size() + canvas->m_arrows.size();
    for (const Cluster* cluster : canvas->m_clusters)
        elements += cluster->m_shapes.size();

    std::vector<double> clone, save, cloneReplace, saveAtCap, undo, redo;
    for (auto _ : state)
    {
        for (int round = 0; round < kRounds; ++round)
        {
            // First store into an empty history against one clone loop.
            canvas->ClearHistory(canvas->m_undoHistory);
            auto start = std::chrono::steady_clock::now();
            std::vector<Shape*> copies = CloneAll(*canvas);
            clone.push_back(Seconds(start));
            DeleteAll(copies);

            start = std::chrono::steady_clock::now();
            canvas->SaveUndoState();
            save.push_back(Seconds(start));

            // A full history: each store also deletes the oldest moment.
            while (canvas->m_undoHistory.size() < 10)
                canvas->SaveUndoState();
            copies = CloneAll(*canvas);
            start = std::chrono::steady_clock::now();
            std::vector<Shape*> fresh = CloneAll(*canvas);
            DeleteAll(copies);
            cloneReplace.push_back(Seconds(start));
            DeleteAll(fresh);

            start = std::chrono::steady_clock::now();
            canvas->SaveUndoState();
            saveAtCap.push_back(Seconds(start));

            start = std::chrono::steady_clock::now();
            canvas->Undo();
            undo.push_back(Seconds(start));
            start = std::chrono::steady_clock::now();
            canvas->Redo();
            redo.push_back(Seconds(start));
        }
        state.SetIterationTime(Median(save));
    }

    const double cloneMs = Median(clone) * 1000, saveMs = Median(save) * 1000;
    const double replaceMs = Median(cloneReplace) * 1000, capMs = Median(saveAtCap) * 1000;
    state.counters["elements"] = double(elements);
    state.counters["clone_ms"] = cloneMs;
    state.counters["save_ms"] = saveMs;
    state.counters["ratio"] = saveMs / cloneMs;
    state.counters["clone_delete_ms"] = replaceMs;
    state.counters["save_at_cap_ms"] = capMs;
    state.counters["ratio_at_cap"] = capMs / replaceMs;
    state.counters["undo_ms"] = Median(undo) * 1000;
    state.counters["redo_ms"] = Median(redo) * 1000;
    std::printf("undo moment, %zu elements: clone loop %.2f ms, SaveUndoState %.2f ms, ratio %.2fx; "
                "at the cap: clone+delete %.2f ms, SaveUndoState %.2f ms, ratio %.2fx; undo %.3f ms, "
                "redo %.3f ms\n",
                elements, cloneMs, saveMs, saveMs / cloneMs, replaceMs, capMs, capMs / replaceMs,
                Median(undo) * 1000, Median(redo) * 1000);
}

BENCHMARK(BM_SaveUndoState)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
