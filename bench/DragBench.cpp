// Cost of dragging: one selected hexagon with ten attached arrows dragged across a 10,000-element model, each
// motion handled by the canvas and followed by the window's paint of what the motion refreshed, made into a
// bitmap, against bare full paints of the same model in the same run. The counters give drag_ms and paint_ms
// per 100 steps and their ratio.
#include "BenchModel.h"
#include "BenchTiming.h"
#include "commands/CommandIds.h"

#include <benchmark/benchmark.h>
#include <wx/dcmemory.h>

#include <chrono>
#include <cstdio>

namespace
{

using bench_model::SendMouse;
using bench_timing::Seconds;

constexpr int kWidth = 1400;
constexpr int kHeight = 1000;
constexpr int kSteps = 100;

void BM_Drag(benchmark::State& state)
{
    bench_model::CanvasHost host;
    VelunarCanvas* canvas = host.canvas;
    host.frame->Show();
    bench_model::Build(canvas, int(state.range(0)));
    canvas->SetZoom(1.0);
    canvas->Scroll(0, 0);
    canvas->m_tool = ID_SELECTION;

    // The dragged hexagon sits on top of the visible part of the model, joined to ten shapes around it.
    const wxPoint grab(700, 500);
    Hex* hex = new Hex(grab, HEX_POINTY, canvas);
    canvas->m_shapes.push_back(hex);
    int joined = 0;
    for (Shape* shape : canvas->m_shapes)
    {
        if (joined == 10)
            break;
        if (shape == hex || shape->m_isClustered || IsLine(shape))
            continue;
        Arrow* arrow = new Arrow(hex, shape, joined % 2 ? ARROW_STRAIGHT : ARROW_CURVE);
        arrow->m_canvas = canvas;
        canvas->m_arrows.push_back(arrow);
        ++joined;
    }

    wxBitmap bitmap(kWidth, kHeight, 24);
    wxMemoryDC dc(bitmap);
    canvas->PaintTo(dc); // the first paint lays out every text it meets

    double dragSeconds = 0.0, paintSeconds = 0.0;
    wxPoint at = grab;
    int farthest = 0; // how far the hexagon went: proof that the motions dragged it
    for (auto _ : state)
    {
        SendMouse(canvas, wxEVT_LEFT_DOWN, at, true);
        canvas->PaintWindow(dc, canvas->TakeRepaintArea());
        auto start = std::chrono::steady_clock::now();
        for (int step = 0; step < kSteps; ++step)
        {
            // Fifty steps right, fifty back: the hexagon stays in view.
            at.x += step < kSteps / 2 ? 4 : -4;
            SendMouse(canvas, wxEVT_MOTION, at, true);
            canvas->PaintWindow(dc, canvas->TakeRepaintArea());
            if (step == kSteps / 2 - 1)
                farthest = hex->GetCenter().x - grab.x;
        }
        dragSeconds += Seconds(start);
        SendMouse(canvas, wxEVT_LEFT_UP, at, false);
        canvas->PaintWindow(dc, canvas->TakeRepaintArea());
        // The release takes an undo snapshot of the whole model; that is not part of a motion.
        canvas->ClearHistory(canvas->m_undoHistory);

        start = std::chrono::steady_clock::now();
        for (int step = 0; step < kSteps; ++step)
            canvas->PaintTo(dc);
        paintSeconds += Seconds(start);
    }
    dc.SelectObject(wxNullBitmap);

    const double n = double(state.iterations());
    state.counters["elements"] =
        double(canvas->m_shapes.size() + canvas->m_arrows.size() + canvas->m_clusters.size());
    state.counters["dragged_px"] = farthest;
    state.counters["drag_ms"] = 1000.0 * dragSeconds / n;
    state.counters["paint_ms"] = 1000.0 * paintSeconds / n;
    const double ratio = paintSeconds > 0.0 ? dragSeconds / paintSeconds : 0.0;
    state.counters["ratio"] = ratio;
    std::printf(
        "drag of one hexagon with %d arrows over %zu shapes: %.2fx the bare paints (target <= 1.3x)\n",
        joined, canvas->m_shapes.size(), ratio);
}

} // namespace

BENCHMARK(BM_Drag)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);
