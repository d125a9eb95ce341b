// Cost of painting a canvas against the least any painter of the same picture must do: filled rounded
// rectangles with one text each, drawn straight through a graphics context, only those meeting the bitmap.
// Measured alternately in the same run; the counters give paint_ms, floor_ms and their ratio.
#include "BenchModel.h"
#include "BenchTiming.h"
#include "canvas/PaintExtent.h"

#include <benchmark/benchmark.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace
{

using bench_timing::Seconds;

constexpr int kWidth = 1400;
constexpr int kHeight = 1000;

struct FloorItem
{
    wxRect rect;
    wxString text;
};

// The floor: the same bitmap, cleared and mapped as the canvas maps it, with one rounded rectangle and one
// text for each shape and cluster whose rectangle meets the bitmap.
int PaintFloor(VelunarCanvas* canvas, wxMemoryDC& dc, const std::vector<FloorItem>& items)
{
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    canvas->PrepareDC(dc);
    wxGraphicsContext* gc = wxGraphicsContext::CreateFromUnknownDC(dc);
    const wxPoint origin = canvas->GetViewStart() * 16;
    const double zoom = canvas->m_zoom;
    const wxRect area(int(std::floor(origin.x / zoom)), int(std::floor(origin.y / zoom)),
                      int(std::ceil(kWidth / zoom)) + 1, int(std::ceil(kHeight / zoom)) + 1);
    gc->SetFont(wxFont(12, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL), *wxBLACK);
    gc->SetBrush(wxBrush(*wxCYAN));
    gc->SetPen(wxPen(*wxBLACK, 1));
    int drawn = 0;
    for (const FloorItem& item : items)
    {
        if (!item.rect.Intersects(area))
            continue;
        gc->DrawRoundedRectangle(item.rect.x, item.rect.y, item.rect.width, item.rect.height, 40.0);
        gc->DrawText(item.text, item.rect.x + 10, item.rect.y + item.rect.height / 2);
        ++drawn;
    }
    delete gc;
    return drawn;
}

void BM_Paint(benchmark::State& state)
{
    const int total = int(state.range(0));
    const bool fit = state.range(1) != 0;
    bench_model::CanvasHost host;
    VelunarCanvas* canvas = host.canvas;
    bench_model::Build(canvas, total);
    if (fit)
    {
        canvas->ZoomToFit();
        bench_model::FinishAnimation(canvas);
    }
    else
    {
        canvas->SetZoom(1.0);
        canvas->Scroll(0, 0);
    }

    std::vector<FloorItem> items;
    for (const Shape* shape : canvas->m_shapes)
        items.push_back({shape->m_rect, wxString::Format("Idea %d", shape->m_number)});
    for (const Cluster* cluster : canvas->m_clusters)
        items.push_back({cluster->m_rect, cluster->m_text});

    wxBitmap bitmap(kWidth, kHeight, 24);
    wxMemoryDC dc(bitmap);
    canvas->PaintTo(dc); // the first paint lays out every text it meets
    PaintFloor(canvas, dc, items);

    // Medians: now and then one paint of a run takes half as long again, which a mean would carry.
    std::vector<double> paintSeconds, floorSeconds;
    int drawnByFloor = 0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        canvas->PaintTo(dc);
        paintSeconds.push_back(Seconds(start));

        start = std::chrono::steady_clock::now();
        drawnByFloor = PaintFloor(canvas, dc, items);
        floorSeconds.push_back(Seconds(start));
    }
    // How many elements the paint hands to their own drawing, against the floor's count.
    const wxPoint origin = canvas->GetViewStart() * 16;
    const double zoom = canvas->m_zoom;
    const PaintExtent::Box area{(long long)std::floor(origin.x / zoom) - 2,
                                (long long)std::floor(origin.y / zoom) - 2,
                                (long long)std::ceil((origin.x + kWidth) / zoom) + 2,
                                (long long)std::ceil((origin.y + kHeight) / zoom) + 2};
    int drawnByPaint = 0;
    for (const Shape* shape : canvas->m_shapes)
        drawnByPaint += PaintExtent::MayReach(*shape, area);
    for (const Cluster* cluster : canvas->m_clusters)
        drawnByPaint += PaintExtent::MayReach(*cluster, area);
    for (const Arrow* arrow : canvas->m_arrows)
        drawnByPaint += PaintExtent::MayReach(*arrow, area);
    state.counters["paint_drawn"] = drawnByPaint;
    // The paint's own part: clearing, mapping and passing over every element, with a repainted area that no
    // element meets.
    const auto passStart = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i)
        canvas->PaintTo(dc, wxRect(-1000000000, -1000000000, 1, 1));
    state.counters["pass_over_ms"] = 1000.0 * Seconds(passStart) / 20;
    size_t members = 0;
    for (const Cluster* cluster : canvas->m_clusters)
        members += cluster->m_shapes.size();
    state.counters["elements"] =
        double(canvas->m_shapes.size() + members + canvas->m_clusters.size() + canvas->m_arrows.size());
    state.counters["zoom"] = canvas->m_zoom;
    state.counters["floor_drawn"] = drawnByFloor;
    const double paintMedian = bench_timing::Median(paintSeconds);
    const double floorMedian = bench_timing::Median(floorSeconds);
    state.counters["paint_ms"] = 1000.0 * paintMedian;
    state.counters["floor_ms"] = 1000.0 * floorMedian;
    state.counters["ratio"] = floorMedian > 0.0 ? paintMedian / floorMedian : 0.0;
    dc.SelectObject(wxNullBitmap);
}

} // namespace

// Arguments: about how many elements, and the view (0: zoom 1 at the model's top-left, 1: zoom to fit).
BENCHMARK(BM_Paint)
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->MinTime(3.0)
    ->Unit(benchmark::kMillisecond);
