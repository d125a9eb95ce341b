// How long keypad zoom steps keep the user waiting over a large model: presses of the keypad's minus from
// zoom 1 until the zoom is below 0.05, replayed on models of 10,000 and 100,000 elements through the canvas's
// own key handler, twice. First each press is followed by a full paint of the window, which lays out every
// text in view for the new zoom before anything is shown (the window's paint at a zoom it was not painted
// at). Then each press is followed by the window's own paint (the settled picture scaled at once) and by the
// slices that make the exact picture, run one after another as idle time would run them. Each event handled,
// each paint and each slice is one stretch of the GUI thread; for every press the bench prints the longest
// stretch and the time from the press until the exact picture is shown. The floor is a full paint of the view
// at a zoom it was just painted at, in the same run. Last, a small area at rest painted plainly and by the
// window's paint, which also keeps the settled picture.
//
// BM_OpenedModel: a model of 10,000 or 100,000 elements opened from its file, then a full paint of the view
// (as a window's repaint of a part would make) and a hit test at the middle of the view (a click), timed
// each, once with the spatial index taking the whole model at its first question, as it used to, and once
// with it taken in slices between events; then the slices, timed each, until the index holds the model.
// Before that, on the opening with the index taken in slices, the window's first paint of the whole model in
// view (at zoom 0.02), which shows the outlines of its elements while the exact picture is made: its time
// and how many of its pixels are not background.
#include "BenchModel.h"
#include "BenchTiming.h"
#include "canvas/InputState.h"

#include <benchmark/benchmark.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/region.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int kWidth = 1400;
constexpr int kHeight = 1000;
constexpr double kLowestZoom = 0.05;
constexpr int kMostSteps = 30;
constexpr int kSmallPaints = 21;
// The zoom at which the whole bench model of 100,000 elements fits the window.
constexpr double kWholeModelZoom = 0.02;

struct Step
{
    double zoom = 0;
    double blockingMs = 0; // before: the press and the full paint after it
    double longestMs = 0;  // after: the longest stretch
    double exactMs = 0;    // after: from the press until the exact picture is shown
    // after: the longest stretch of each kind: handling the press, a paint of the window, a slice
    double pressMs = 0, paintMs = 0, sliceMs = 0;
    int slices = 0;
};

void BM_ZoomReplay(benchmark::State& state)
{
    const int total = int(state.range(0));
    bench_model::CanvasHost host;
    VelunarCanvas* canvas = host.canvas;
    bench_model::ShowModel(host, total, 1.0);
    const wxPoint middle = canvas->ClientToScreen(wxPoint(kWidth / 2, kHeight / 2));
    InputState::SetPositionReader([middle] { return middle; });

    // Every paint gets a DC of its own, as the window's paint does: preparing a DC moves its origin from
    // where it is, so a DC kept from one paint to the next would draw later paints off the bitmap.
    wxBitmap bitmap(kWidth, kHeight, 24);
    const auto paintWindow = [&bitmap, canvas](const wxRegion& area)
    {
        wxMemoryDC dc(bitmap);
        canvas->PaintWindow(dc, area);
    };
    const auto showPicture = [&bitmap, canvas](const wxRegion& area)
    {
        wxMemoryDC dc(bitmap);
        canvas->ShowPicture(dc, area);
    };
    const wxRegion whole(wxRect(canvas->GetClientSize()));
    auto start = [&]
    {
        bench_model::ViewMiddle(canvas, 1.0);
        paintWindow(whole);
        canvas->TakeRepaintArea();
    };

    double floorMs = 0;
    std::vector<Step> steps;
    std::vector<double> plainSmall, shownSmall;
    for (auto _ : state)
    {
        start();
        const auto floorStart = std::chrono::steady_clock::now();
        paintWindow(whole);
        floorMs = bench_timing::Milliseconds(floorStart);

        // Before: every press is painted whole before the next event.
        steps.clear();
        while (canvas->m_zoom >= kLowestZoom && int(steps.size()) < kMostSteps)
        {
            Step step;
            const auto press = std::chrono::steady_clock::now();
            bench_model::SendKey(canvas, WXK_NUMPAD_SUBTRACT);
            canvas->TakeRepaintArea();
            paintWindow(whole);
            step.blockingMs = bench_timing::Milliseconds(press);
            step.zoom = canvas->m_zoom;
            steps.push_back(step);
        }

        // After: the window's paint, then the slices.
        start();
        showPicture(whole);
        for (Step& step : steps)
        {
            auto stretch = std::chrono::steady_clock::now();
            const auto press = stretch;
            bench_model::SendKey(canvas, WXK_NUMPAD_SUBTRACT);
            step.pressMs = bench_timing::Milliseconds(stretch);
            bool more = true;
            while (true)
            {
                const wxRegion area = canvas->TakeRepaintArea();
                if (!area.IsEmpty())
                {
                    stretch = std::chrono::steady_clock::now();
                    showPicture(area);
                    step.paintMs = std::max(step.paintMs, bench_timing::Milliseconds(stretch));
                }
                if (!more)
                    break;
                stretch = std::chrono::steady_clock::now();
                more = canvas->MakePictureSlice();
                step.sliceMs = std::max(step.sliceMs, bench_timing::Milliseconds(stretch));
                ++step.slices;
            }
            step.exactMs = bench_timing::Milliseconds(press);
            step.longestMs = std::max({step.pressMs, step.paintMs, step.sliceMs});
        }
        // At rest the window's paint keeps the settled picture besides painting: a small area painted the
        // plain way and the window's way.
        const wxRegion small(wxRect(kWidth / 2, kHeight / 2, 120, 80));
        for (int round = 0; round < kSmallPaints; ++round)
        {
            auto paint = std::chrono::steady_clock::now();
            paintWindow(small);
            plainSmall.push_back(bench_timing::Milliseconds(paint));
            paint = std::chrono::steady_clock::now();
            showPicture(small);
            shownSmall.push_back(bench_timing::Milliseconds(paint));
        }
    }
    InputState::Reset();
    std::sort(plainSmall.begin(), plainSmall.end());
    std::sort(shownSmall.begin(), shownSmall.end());
    const double plainSmallMs = plainSmall.empty() ? 0.0 : plainSmall[plainSmall.size() / 2];
    const double shownSmallMs = shownSmall.empty() ? 0.0 : shownSmall[shownSmall.size() / 2];
    std::printf(
        "%6d elements: a small area at rest, painted plainly %.2f ms, by the window's paint %.2f ms\n", total,
        plainSmallMs, shownSmallMs);
    state.counters["small_plain_ms"] = plainSmallMs;
    state.counters["small_shown_ms"] = shownSmallMs;

    std::printf("%6d elements: full paint at a zoom just painted %.1f ms\n", total, floorMs);
    double worstLongest = 0, worstExact = 0, worstBlocking = 0;
    for (const Step& step : steps)
    {
        worstLongest = std::max(worstLongest, step.longestMs);
        worstExact = std::max(worstExact, step.exactMs);
        worstBlocking = std::max(worstBlocking, step.blockingMs);
        std::printf(
            "  zoom %.3f  before: blocked %7.1f ms | after: longest stretch %5.1f ms (%.2fx the paint), "
            "exact after %7.1f ms in %d slices (longest press %.1f, paint %.1f, slice %.1f)\n",
            step.zoom, step.blockingMs, step.longestMs, floorMs > 0 ? step.longestMs / floorMs : 0.0,
            step.exactMs, step.slices, step.pressMs, step.paintMs, step.sliceMs);
    }
    state.counters["elements"] = total;
    state.counters["floor_ms"] = floorMs;
    state.counters["before_blocking_ms"] = worstBlocking;
    state.counters["after_longest_ms"] = worstLongest;
    state.counters["after_exact_ms"] = worstExact;
    state.counters["ratio"] = floorMs > 0 ? worstLongest / floorMs : 0.0;
}

void BM_OpenedModel(benchmark::State& state)
{
    const int total = int(state.range(0));
    const std::string folder = bench_timing::ScratchFolder("zoom");
    const std::string file = folder + "/model.vlm";
    {
        bench_model::CanvasHost source;
        bench_model::Build(source.canvas, total);
        if (!source.canvas->SaveModel(wxString::FromUTF8(file)))
            std::abort();
    }
    wxBitmap bitmap(kWidth, kHeight, 24);
    for (auto _ : state)
    {
        for (const bool atOnce : {true, false})
        {
            bench_model::CanvasHost host;
            VelunarCanvas* canvas = host.canvas;
            host.frame->Show();
            if (atOnce)
                canvas->m_indexedAtOnce = std::numeric_limits<std::size_t>::max();
            if (!canvas->LoadModel(wxString::FromUTF8(file), false))
                std::abort();
            wxMemoryDC dc(bitmap);
            if (!atOnce)
            {
                const double zoom = canvas->m_zoom;
                const wxPoint start = canvas->GetViewStart();
                canvas->SetZoom(kWholeModelZoom);
                canvas->Scroll(0, 0);
                canvas->TakeRepaintArea();
                const auto first = std::chrono::steady_clock::now();
                canvas->ShowPicture(dc, wxRegion(wxRect(canvas->GetClientSize())));
                const double firstMs = bench_timing::Milliseconds(first);
                dc.SelectObject(wxNullBitmap);
                const wxImage shown = bitmap.ConvertToImage();
                long drawn = 0;
                for (long i = 0; i < long(shown.GetWidth()) * shown.GetHeight(); ++i)
                {
                    const unsigned char* p = shown.GetData() + 3 * i;
                    drawn += !(p[0] == 255 && p[1] == 255 && p[2] == 255);
                }
                dc.SelectObject(bitmap);
                std::printf(
                    "%6d elements opened, all in view at zoom %.2f: first picture (outlines) %.1f ms, "
                    "%ld pixels drawn\n",
                    total, kWholeModelZoom, firstMs, drawn);
                state.counters["opening_picture_ms"] = firstMs;
                state.counters["opening_picture_pixels"] = double(drawn);
                canvas->SetZoom(zoom);
                canvas->Scroll(start);
                canvas->TakeRepaintArea();
            }
            auto paint = std::chrono::steady_clock::now();
            canvas->PaintWindow(dc, wxRegion(wxRect(canvas->GetClientSize())));
            const double paintMs = bench_timing::Milliseconds(paint);
            wxPoint middle(kWidth / 2, kHeight / 2);
            canvas->DeviceToLogical(middle);
            const auto click = std::chrono::steady_clock::now();
            const Shape* hit = canvas->HitTest(middle);
            const double clickMs = bench_timing::Milliseconds(click);
            double longestSliceMs = 0, slicesMs = 0;
            int slices = 0;
            while (true)
            {
                const auto slice = std::chrono::steady_clock::now();
                const bool more = canvas->MakeIndexSlice();
                const double ms = bench_timing::Milliseconds(slice);
                longestSliceMs = std::max(longestSliceMs, ms);
                slicesMs += ms;
                if (!more)
                    break;
                ++slices;
            }
            const auto indexedClick = std::chrono::steady_clock::now();
            const bool same = canvas->HitTest(middle) == hit;
            const double indexedClickMs = bench_timing::Milliseconds(indexedClick);
            std::printf("%6d elements opened, index %s: first full paint %6.1f ms, click %5.2f ms; then %d "
                        "index slices, longest %.1f ms, %.1f ms in all; click once indexed %.2f ms%s\n",
                        total, atOnce ? "taken at once " : "taken in slices", paintMs, clickMs, slices,
                        longestSliceMs, slicesMs, indexedClickMs, same ? "" : " (FOUND ANOTHER ELEMENT)");
            state.counters[atOnce ? "at_once_paint_ms" : "sliced_paint_ms"] = paintMs;
            state.counters[atOnce ? "at_once_click_ms" : "sliced_click_ms"] = clickMs;
            if (!atOnce)
                state.counters["longest_index_slice_ms"] = longestSliceMs;
        }
    }
    unlink(file.c_str());
    rmdir(folder.c_str());
}

} // namespace

// Argument: about how many elements.
BENCHMARK(BM_OpenedModel)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomReplay)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
