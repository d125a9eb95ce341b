// How fast the canvas answers: a keypad zoom step (at once), a step of the Zoom in and Zoom out commands
// (animated), a click, Ctrl+A, a scroll step and a drag motion, each
// through the canvas's own handlers and followed by the paint it causes, at several zooms on models of 10,000
// and 100,000 elements. The paint is the window's own paint of the area the event refreshed or scrolled,
// made into a bitmap clipped to that area. The floor is a full paint of the same view in the same run; the
// counters give the slowest answer of each kind in milliseconds, its ratio to the floor, and the share of the
// window the answers repainted.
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

namespace
{

using bench_model::SendMouse;

constexpr int kWidth = 1400;
constexpr int kHeight = 1000;

void BM_Answer(benchmark::State& state)
{
    const int total = int(state.range(0));
    const double zoom = state.range(1) / 1000.0;
    bench_model::CanvasHost host;
    VelunarCanvas* canvas = host.canvas;
    bench_model::ShowModel(host, total, zoom);

    wxBitmap bitmap(kWidth, kHeight, 24);
    wxMemoryDC dc(bitmap);
    // The window's first paint, as after opening the model: it lays out every text it meets.
    canvas->PaintWindow(dc, wxRegion(wxRect(canvas->GetClientSize())));
    const wxPoint mouse = canvas->ClientToScreen(wxPoint(kWidth / 2, kHeight / 2));
    InputState::SetPositionReader([mouse] { return mouse; });

    // The paint the window would make next: of the area refreshed since the last one.
    double repaintedPixels = 0;
    auto paintRefreshed = [&]
    {
        const wxRegion area = canvas->TakeRepaintArea();
        if (area.IsEmpty())
            return 0.0;
        canvas->PaintWindow(dc, area);
        double pixels = 0;
        for (wxRegionIterator it(area); it; ++it)
            pixels += double(it.GetW()) * it.GetH();
        return pixels;
    };
    // A Zoom in or Zoom out command answers with every step of its animation; zoomPressMs is the whole
    // animation.
    double floorMs = 0, keypadMs = 0, zoomMs = 0, zoomPressMs = 0, clickMs = 0, pressMs = 0, releaseMs = 0,
           selectAllMs = 0, scrollMs = 0, dragMs = 0;
    int answers = 0;
    auto answer = [&](double& slowest, const std::function<void()>& handle)
    {
        paintRefreshed(); // whatever the set-up between answers left to paint
        const auto start = std::chrono::steady_clock::now();
        handle();
        repaintedPixels += paintRefreshed();
        slowest = std::max(slowest, bench_timing::Milliseconds(start));
        ++answers;
    };
    for (auto _ : state)
    {
        answer(floorMs, [&] { canvas->Refresh(); });
        repaintedPixels = 0;
        answers = 0;

        // A keypad zoom step out and back in, each at once with its paint.
        {
            const wxPoint start = canvas->GetViewStart();
            answer(keypadMs, [&] { canvas->ZoomOutAtMouse(); });
            answer(keypadMs, [&] { canvas->ZoomInAtMouse(); });
            canvas->SetZoom(zoom);
            canvas->Scroll(start);
        }

        // A Zoom out and a Zoom in command: every tick of each animation.
        for (const bool out : {true, false})
        {
            const wxPoint start = canvas->GetViewStart();
            if (out)
                canvas->ZoomOutSmooth();
            else
                canvas->ZoomInSmooth();
            wxTimerEvent tick(canvas->m_timer);
            const auto pressed = std::chrono::steady_clock::now();
            for (int guard = 0; canvas->m_timer.IsRunning() && guard < 50; ++guard)
                answer(zoomMs, [&] { canvas->OnTimer(tick); });
            zoomPressMs = std::max(zoomPressMs, bench_timing::Milliseconds(pressed));
            canvas->SetZoom(zoom);
            canvas->Scroll(start);
        }

        // A click on a shape: press and release, the release storing an undo moment.
        const wxPoint on = bench_model::FreeShapeNear(canvas, wxPoint(kWidth / 2, kHeight / 2));
        answer(pressMs, [&] { SendMouse(canvas, wxEVT_LEFT_DOWN, on, true); });
        answer(releaseMs, [&] { SendMouse(canvas, wxEVT_LEFT_UP, on, false); });
        clickMs = std::max(pressMs, releaseMs);

        answer(selectAllMs, [&] { bench_model::SendKey(canvas, 'A', true); });
        canvas->Select(nullptr);
        canvas->m_selection.clear();
        for (Shape* shape : canvas->m_shapes)
            shape->SetSelected(false);

        const wxPoint view = canvas->GetViewStart();
        answer(scrollMs, [&] { canvas->Scroll(view.x + 3, view.y + 3); });
        answer(scrollMs, [&] { canvas->Scroll(view); });

        // A drag of the shape under the pointer by ten motions.
        SendMouse(canvas, wxEVT_LEFT_DOWN, on, true);
        wxPoint at = on;
        for (int step = 0; step < 10; ++step)
        {
            at.x += 3;
            answer(dragMs, [&] { SendMouse(canvas, wxEVT_MOTION, at, true); });
        }
        SendMouse(canvas, wxEVT_LEFT_UP, at, false);
    }
    InputState::Reset();
    dc.SelectObject(wxNullBitmap);
    const double repaintedShare = answers > 0 ? repaintedPixels / answers / (double(kWidth) * kHeight) : 0.0;

    const double slowest = std::max({keypadMs, zoomMs, clickMs, selectAllMs, scrollMs, dragMs});
    state.counters["elements"] = total;
    state.counters["zoom"] = zoom;
    state.counters["floor_ms"] = floorMs;
    state.counters["keypad_step_ms"] = keypadMs;
    state.counters["zoom_step_ms"] = zoomMs;
    state.counters["zoom_press_ms"] = zoomPressMs;
    state.counters["click_ms"] = clickMs;
    // The release stores an undo moment.
    state.counters["press_ms"] = pressMs;
    state.counters["release_ms"] = releaseMs;
    state.counters["select_all_ms"] = selectAllMs;
    state.counters["scroll_ms"] = scrollMs;
    state.counters["drag_ms"] = dragMs;
    state.counters["ratio"] = floorMs > 0 ? slowest / floorMs : 0.0;
    state.counters["repainted_share"] = repaintedShare;
    std::printf(
        "%6d elements, zoom %.3f: paint %.1f ms; slowest answer: keypad zoom step %.1f, Zoom "
        "command step %.1f (whole animation %.1f), click %.1f, Ctrl+A %.1f, scroll %.1f, drag %.1f ms "
        "(%.2fx the paint); an answer repainted %.0f%% of the window on average\n",
        total, zoom, floorMs, keypadMs, zoomMs, zoomPressMs, clickMs, selectAllMs, scrollMs, dragMs,
        floorMs > 0 ? slowest / floorMs : 0.0, 100.0 * repaintedShare);
}

} // namespace

// Arguments: about how many elements, and the zoom in thousandths.
BENCHMARK(BM_Answer)
    ->ArgsProduct({{10000}, {1000, 500, 200, 110, 50, 20}})
    ->Args({100000, 1000})
    ->Args({100000, 110})
    ->Args({100000, 20})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
