// Placing elements one by one on an empty canvas, as pasting and adding shapes from a list do: the canvas's
// free-place search against a plain row-by-row scan, which serves as the floor. Both must give the same spot
// for every element; the ratio of their times is reported.
#include "shapes/Cluster.h"
#include "support/FreePlaceScan.h"
#include "shapes/Shape.h"
#include "canvas/VelunarCanvas.h"

#include <benchmark/benchmark.h>
#include <wx/frame.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{

using Finder = std::function<wxPoint(VelunarCanvas&, const wxRect&, const Shape*)>;

// Places count elements of 180 x 135 on a fresh 2000 x 2000 canvas; an element without room stays where it
// was made, as the callers leave it. Returns the spots found and the seconds spent in the search.
double PlaceAll(int count, const Finder& find, std::vector<wxPoint>& spots)
{
    wxFrame* window = new wxFrame(nullptr, wxID_ANY, "bench");
    VelunarCanvas* canvas = new VelunarCanvas(window);
    canvas->ApplyPreferences();
    spots.clear();
    spots.reserve(count);
    double seconds = 0;
    for (int i = 0; i < count; ++i)
    {
        Shape* shape = new Shape(wxPoint(90, 67), 0, canvas);
        canvas->m_shapes.push_back(shape);
        const auto start = std::chrono::steady_clock::now();
        const wxPoint spot = find(*canvas, shape->m_rect, shape);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        spots.push_back(spot);
        if (spot != wxPoint(-1, -1))
            shape->MoveBy(spot - shape->m_rect.GetTopLeft());
    }
    delete canvas;
    window->Destroy();
    return seconds;
}

void BM_FreePlace(benchmark::State& state)
{
    const int count = int(state.range(0));
    std::vector<wxPoint> scanSpots, fastSpots;
    double scanSeconds = 0, fastSeconds = 0;
    for (auto _ : state)
    {
        scanSeconds = PlaceAll(count, ScanRowByRow, scanSpots);
        fastSeconds = PlaceAll(
            count,
            [](VelunarCanvas& canvas, const wxRect& rect, const Shape* leaveOut)
            { return canvas.FindFreePlace(rect, leaveOut); },
            fastSpots);
        state.SetIterationTime(fastSeconds);
    }
    if (scanSpots != fastSpots)
    {
        state.SkipWithError("the free-place search and the row-by-row scan disagree");
        return;
    }
    int placed = 0;
    for (const wxPoint& spot : fastSpots)
        placed += spot != wxPoint(-1, -1);
    const double ratio = fastSeconds > 0 ? scanSeconds / fastSeconds : 0;
    state.counters["placed"] = placed;
    state.counters["scan_ms"] = scanSeconds * 1000;
    state.counters["search_ms"] = fastSeconds * 1000;
    state.counters["ratio"] = ratio;
    std::printf(
        "free place, %d elements (%d placed): row-by-row scan %.1f ms, search %.2f ms, %.0fx faster\n", count,
        placed, scanSeconds * 1000, fastSeconds * 1000, ratio);
}

BENCHMARK(BM_FreePlace)->Arg(1000)->Arg(5000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
