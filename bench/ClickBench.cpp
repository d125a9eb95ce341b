// How long the canvas keeps the user waiting on everyday input over a large model: three clicks (on a shape,
// on another shape, on the empty canvas), a drag of a shape, Ctrl+Z after it and a rubber band over about a
// thousand elements, replayed on models of 10,000 and 100,000 elements through the canvas's own handlers.
// Each event handled and each paint of the area it left to repaint is one stretch of the GUI thread; for
// every input the bench prints the longest stretch and the time from the input's first event until its
// picture is painted. The floor is a full paint of the same view in the same run.
#include "BenchModel.h"
#include "BenchTiming.h"
#include "canvas/InputState.h"

#include <benchmark/benchmark.h>
#include <wx/dcmemory.h>
#include <wx/region.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

namespace
{

using bench_model::FreeShapeNear;
using bench_model::SendMouse;
using bench_model::Titles;

constexpr int kWidth = 1400;
constexpr int kHeight = 1000;
constexpr int kRounds = 3;
constexpr int kDragSteps = 10;
// The rubber band spans this many cells of the model's grid each way: about a thousand elements.
constexpr int kBandCells = 34;

// A window point near the middle of the view where no element lies.
wxPoint EmptyPoint(VelunarCanvas* canvas)
{
    for (int dy = 0; dy < kHeight / 2; dy += 7)
        for (int dx = 0; dx < kWidth / 2; dx += 7)
        {
            wxPoint model(kWidth / 2 + dx, kHeight / 2 + dy);
            canvas->DeviceToLogical(model);
            if (!canvas->HitTest(model))
                return wxPoint(kWidth / 2 + dx, kHeight / 2 + dy);
        }
    return wxPoint(2, 2);
}

// The longest stretch and the time until painted of one input, the worst over the rounds.
struct Answer
{
    double longest = 0;
    double painted = 0;
};

void BM_Click(benchmark::State& state)
{
    const int total = int(state.range(0));
    bench_model::CanvasHost host;
    VelunarCanvas* canvas = host.canvas;
    bench_model::ShowModel(host, total, 1.0);

    wxBitmap bitmap(kWidth, kHeight, 24);
    wxMemoryDC dc(bitmap);
    // The window's first paint, as after opening the model: it lays out every text it meets.
    canvas->PaintWindow(dc, wxRegion(wxRect(canvas->GetClientSize())));
    // Then idle time freezes the element states of the first undo moment, before the user's first input.
    while (canvas->MakeMomentSlice())
    {
    }
    const wxPoint mouse = canvas->ClientToScreen(wxPoint(kWidth / 2, kHeight / 2));
    InputState::SetPositionReader([mouse] { return mouse; });

    const wxPoint first = FreeShapeNear(canvas, wxPoint(kWidth / 2, kHeight / 2), nullptr, Titles::LeftOut);
    wxPoint firstModel = first;
    canvas->DeviceToLogical(firstModel);
    const wxPoint second =
        FreeShapeNear(canvas, wxPoint(kWidth / 3, kHeight / 3), canvas->HitTest(firstModel), Titles::LeftOut);
    const wxPoint empty = EmptyPoint(canvas);

    // One input: its events in turn, each followed by the paint the window would make of what it left to
    // repaint. A stretch is one event's handling or one paint.
    auto replay = [&](Answer& answer, const std::vector<std::function<void()>>& events)
    {
        const wxRegion left = canvas->TakeRepaintArea();
        if (!left.IsEmpty())
            canvas->PaintWindow(dc, left);
        const auto start = std::chrono::steady_clock::now();
        for (const auto& event : events)
        {
            auto stretch = std::chrono::steady_clock::now();
            event();
            answer.longest = std::max(answer.longest, bench_timing::Milliseconds(stretch));
            const wxRegion area = canvas->TakeRepaintArea();
            if (area.IsEmpty())
                continue;
            stretch = std::chrono::steady_clock::now();
            canvas->PaintWindow(dc, area);
            answer.longest = std::max(answer.longest, bench_timing::Milliseconds(stretch));
        }
        answer.painted = std::max(answer.painted, bench_timing::Milliseconds(start));
    };
    auto click = [&](const wxPoint& at) -> std::vector<std::function<void()>>
    {
        return {[=] { SendMouse(canvas, wxEVT_LEFT_DOWN, at, true); },
                [=] { SendMouse(canvas, wxEVT_LEFT_UP, at, false); }};
    };

    double floorMs = 0;
    Answer selectOne, selectOther, clickEmpty, drag, undo, band;
    std::size_t banded = 0;
    for (auto _ : state)
    {
        for (int round = 0; round < kRounds; ++round)
        {
            const auto full = std::chrono::steady_clock::now();
            canvas->PaintWindow(dc, wxRegion(wxRect(canvas->GetClientSize())));
            floorMs = std::max(floorMs, bench_timing::Milliseconds(full));

            replay(selectOne, click(first));
            replay(selectOther, click(second));
            replay(clickEmpty, click(empty));

            std::vector<std::function<void()>> dragEvents;
            dragEvents.push_back([=] { SendMouse(canvas, wxEVT_LEFT_DOWN, first, true); });
            wxPoint at = first;
            for (int step = 0; step < kDragSteps; ++step)
            {
                at.x += 4;
                dragEvents.push_back([=] { SendMouse(canvas, wxEVT_MOTION, at, true); });
            }
            dragEvents.push_back([=] { SendMouse(canvas, wxEVT_LEFT_UP, at, false); });
            replay(drag, dragEvents);

            replay(undo, {[=] { canvas->Undo(); }});

            // A rubber band from the empty point over about a thousand elements, past the window's edge as
            // with the capture held.
            std::vector<std::function<void()>> bandEvents;
            bandEvents.push_back([=] { SendMouse(canvas, wxEVT_LEFT_DOWN, empty, true); });
            const wxPoint span(kBandCells * bench_model::kCellWidth, kBandCells * bench_model::kCellHeight);
            for (int step = 1; step <= kDragSteps; ++step)
            {
                const wxPoint to = empty + wxPoint(span.x * step / kDragSteps, span.y * step / kDragSteps);
                bandEvents.push_back([=] { SendMouse(canvas, wxEVT_MOTION, to, true); });
            }
            bandEvents.push_back([=] { SendMouse(canvas, wxEVT_LEFT_UP, empty + span, false); });
            replay(band, bandEvents);
            banded = canvas->m_selection.size();
            canvas->Deselect(nullptr);
        }
    }
    InputState::Reset();
    dc.SelectObject(wxNullBitmap);

    const struct
    {
        const char* name;
        const Answer& answer;
    } rows[] = {{"select_one", selectOne},
                {"select_other", selectOther},
                {"click_empty", clickEmpty},
                {"drag", drag},
                {"undo", undo},
                {"rubber_band", band}};
    state.counters["elements"] = total;
    state.counters["floor_ms"] = floorMs;
    double longest = 0;
    std::printf("%6d elements: full paint %.1f ms\n", total, floorMs);
    for (const auto& row : rows)
    {
        state.counters[std::string(row.name) + "_longest_ms"] = row.answer.longest;
        state.counters[std::string(row.name) + "_painted_ms"] = row.answer.painted;
        longest = std::max(longest, row.answer.longest);
        std::printf("  %-12s longest stretch %7.1f ms (%.2fx the paint), painted after %7.1f ms\n", row.name,
                    row.answer.longest, floorMs > 0 ? row.answer.longest / floorMs : 0.0, row.answer.painted);
    }
    std::printf("  the rubber band selected %zu elements\n", banded);
    state.counters["banded"] = double(banded);
    state.counters["ratio"] = floorMs > 0 ? longest / floorMs : 0.0;
}

} // namespace

// Argument: about how many elements.
BENCHMARK(BM_Click)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
