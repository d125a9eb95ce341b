// Cost of storing an undo moment of a 10,000-element model against the floor of cloning the same elements
// once with a plain loop of Clone, measured alternately in the same run. A second pair compares a store with
// a full history (the oldest moment is deleted too) against a clone loop that also deletes the previous
// copies. The counters give the times and their ratios; undo and redo are timed for reference. A third
// measures the moment stored after one element moved, on 10,000 and 100,000 elements, against a full copy in
// time and memory, and what a full history adds to the model's own memory.
#include "BenchModel.h"
#include "BenchTiming.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace
{

using bench_timing::Median;
using bench_timing::Seconds;

constexpr int kRounds = 7;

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

            // A full history: each store also deletes the oldest moment. A moment like the newest is not
            // stored again, so one element moves before each.
            Shape* moving = canvas->m_shapes.front();
            int step = 0;
            while (canvas->m_undoHistory.size() < 10)
            {
                moving->MoveBy(wxPoint(++step % 2 ? 10 : -10, 0));
                canvas->MarkChanged(moving); // as the canvas's own moves do
                canvas->SaveUndoState();
            }
            moving->MoveBy(wxPoint(++step % 2 ? 10 : -10, 0));
            canvas->MarkChanged(moving); // as the canvas's own moves do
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

double HeapBytes()
{
    return double(mallinfo2().uordblks);
}

// The moment stored after one element moved, against a full copy of the model (a clone loop), in time and in
// memory; and what a full history of such moments adds to the memory of the model itself.
void BM_MomentAfterOneMove(benchmark::State& state)
{
    const int total = int(state.range(0));
    malloc_trim(0);
    const double heapEmpty = HeapBytes();
    bench_model::CanvasHost host;
    VelunarCanvas* canvas = host.canvas;
    bench_model::Build(canvas, total);
    const double modelBytes = HeapBytes() - heapEmpty;
    std::size_t elements = canvas->m_shapes.size() + canvas->m_clusters.size() + canvas->m_arrows.size();
    for (const Cluster* cluster : canvas->m_clusters)
        elements += cluster->m_shapes.size();
    // A free shape no arrow follows, moved between moments.
    Shape* moved = nullptr;
    for (Shape* shape : canvas->m_shapes)
        if (!shape->m_isClustered && shape->m_arrows.empty() && !IsLine(shape))
            moved = shape;

    std::vector<double> clone, moment, undo, redo;
    double cloneBytes = 0.0, momentBytes = 0.0, historyBytes = 0.0;
    for (auto _ : state)
    {
        for (int round = 0; round < kRounds; ++round)
        {
            canvas->ClearHistory(canvas->m_undoHistory);
            canvas->ClearHistory(canvas->m_redoHistory);
            double before = HeapBytes();
            auto start = std::chrono::steady_clock::now();
            std::vector<Shape*> copies = CloneAll(*canvas);
            clone.push_back(Seconds(start));
            cloneBytes = HeapBytes() - before;
            DeleteAll(copies);

            const double historyStart = HeapBytes();
            canvas->SaveUndoState(); // the first moment of a history holds every element
            moved->MoveBy(wxPoint(10, 0));
            canvas->MarkChanged(moved); // as the canvas's own moves do
            before = HeapBytes();
            start = std::chrono::steady_clock::now();
            canvas->SaveUndoState();
            moment.push_back(Seconds(start));
            momentBytes = HeapBytes() - before;
            for (int k = 0; k < 12; ++k)
            {
                moved->MoveBy(wxPoint(k % 2 ? -10 : 10, 0));
                canvas->MarkChanged(moved); // as the canvas's own moves do
                canvas->SaveUndoState();
            }
            historyBytes = HeapBytes() - historyStart;

            start = std::chrono::steady_clock::now();
            canvas->Undo();
            undo.push_back(Seconds(start));
            start = std::chrono::steady_clock::now();
            canvas->Redo();
            redo.push_back(Seconds(start));
            for (Shape* shape : canvas->m_shapes)
                if (!shape->m_isClustered && shape->m_arrows.empty() && !IsLine(shape))
                    moved = shape;
        }
        state.SetIterationTime(Median(moment));
    }
    const double cloneMs = Median(clone) * 1000, momentMs = Median(moment) * 1000;
    state.counters["elements"] = double(elements);
    state.counters["clone_ms"] = cloneMs;
    state.counters["moment_ms"] = momentMs;
    state.counters["time_ratio"] = momentMs / cloneMs;
    state.counters["clone_MiB"] = cloneBytes / 1048576.0;
    state.counters["moment_MiB"] = momentBytes / 1048576.0;
    state.counters["memory_ratio"] = momentBytes / cloneBytes;
    state.counters["model_MiB"] = modelBytes / 1048576.0;
    state.counters["history_MiB"] = historyBytes / 1048576.0;
    state.counters["history_ratio"] = historyBytes / modelBytes;
    std::printf("moment after one move, %zu elements: full copy %.2f ms %.1f MiB; moment %.3f ms %.3f MiB "
                "(time %.4fx, memory %.4fx); model %.1f MiB, full history %.1f MiB (%.3fx the model); "
                "undo %.1f ms, redo %.1f ms\n",
                elements, cloneMs, cloneBytes / 1048576.0, momentMs, momentBytes / 1048576.0,
                momentMs / cloneMs, momentBytes / cloneBytes, modelBytes / 1048576.0,
                historyBytes / 1048576.0, historyBytes / modelBytes, Median(undo) * 1000,
                Median(redo) * 1000);
    // The figures the targets name, on a line of their own.
    std::printf("  %zu elements, one element moved: moment time %.4fx a full copy (target at most 0.05x), "
                "moment memory %.4fx (target at most 0.05x), full history %.3fx the model (target at most "
                "0.20x)\n",
                elements, momentMs / cloneMs, momentBytes / cloneBytes, historyBytes / modelBytes);
}

BENCHMARK(BM_MomentAfterOneMove)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
