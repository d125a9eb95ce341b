// Cost of drawing elements with text, link and note pictures on a canvas: with the text layout kept between
// drawings against the same drawings with the kept layout thrown away before each one (the floor to compare
// to).
#include "shapes/Shape.h"
#include "canvas/VelunarCanvas.h"

#include <benchmark/benchmark.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/graphics.h>

#include <chrono>
#include <memory>
#include <vector>

namespace
{

constexpr int kElements = 400;
// Mean seconds per DrawAll without kept layout, left by BM_DrawWithoutKeptLayout for
// BM_DrawWithKeptLayout; while it is still zero, no ratio is reported.
double g_uncachedSecondsPerDraw = 0.0;
// Likewise the floor per measure from BM_MeasureOnFreshDc, read by BM_MeasureOnReusedDc.
double g_freshDcSecondsPerMeasure = 0.0;

struct Scene
{
    Scene()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "bench");
        canvas = new VelunarCanvas(frame);
        canvas->m_zoom = 1.0;
        canvas->m_showIcons = true;
        canvas->m_showNumbers = true;
        for (int i = 0; i < kElements; ++i)
        {
            // Twenty columns 190 apart and rows 140 apart: shape 45 sits at column 5, row 2, at
            // (1050, 360). Most shapes therefore lie beyond the 800x600 bitmap, yet each one is
            // still handed to Draw.
            auto shape =
                std::make_unique<Shape>(wxPoint(100 + (i % 20) * 190, 80 + (i / 20) * 140), 0, canvas);
            shape->m_fillColor = wxColour(100, 150, 220);
            shape->m_textColor = *wxBLACK;
            shape->m_fontSize = 12;
            shape->m_numberFontSize = 12;
            shape->m_number = i + 1;
            shape->m_text = wxString::Format("Idea number %d with a few more words to wrap over lines", i);
            shape->m_url = "https://example.org";
            shape->m_note = "note";
            shapes.push_back(std::move(shape));
        }
        // The bitmap stays selected into dc for the Scene's whole life, so every DrawAll paints
        // into it.
        bitmap.Create(800, 600, 24);
        dc.SelectObject(bitmap);
    }
    // The bitmap is released from the DC first, and the shapes, built with the canvas, go before
    // the frame that deletes the canvas.
    ~Scene()
    {
        dc.SelectObject(wxNullBitmap);
        shapes.clear();
        delete frame;
    }

    // The timed span includes creating the graphics context. Without keepLayout, each shape's
    // PaintCache is reset to a default ShapeTextCache just before its Draw, so every drawing lays
    // its text out again.
    double DrawAll(bool keepLayout)
    {
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        for (auto& shape : shapes)
        {
            if (!keepLayout)
                shape->PaintCache() = ShapeTextCache();
            shape->Draw(dc, gc.get());
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    wxFrame* frame = nullptr;
    VelunarCanvas* canvas = nullptr;
    std::vector<std::unique_ptr<Shape>> shapes;
    wxBitmap bitmap;
    wxMemoryDC dc;
};

void BM_DrawWithoutKeptLayout(benchmark::State& state)
{
    Scene scene;
    double total = 0.0;
    for (auto _ : state)
        total += scene.DrawAll(false);
    g_uncachedSecondsPerDraw = total / static_cast<double>(state.iterations());
    state.counters["elements"] = kElements;
}

void BM_DrawWithKeptLayout(benchmark::State& state)
{
    Scene scene;
    // One untimed drawing fills every kept layout, so the timed loop only reuses them.
    scene.DrawAll(true);
    double total = 0.0;
    for (auto _ : state)
        total += scene.DrawAll(true);
    const double perDraw = total / static_cast<double>(state.iterations());
    state.counters["elements"] = kElements;
    if (g_uncachedSecondsPerDraw > 0.0)
        state.counters["ratio_to_floor"] = perDraw / g_uncachedSecondsPerDraw;
}

// The same text that Scene gives shape 12, measured by both measuring benchmarks.
const wxString kMeasured = "Idea number 12 with a few more words to wrap over lines";

// Only the call to measure is timed, not the loop's own step; the result is the mean seconds per
// call.
template <typename Measure> double TimeEach(benchmark::State& state, Measure measure)
{
    double total = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        measure();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return total / static_cast<double>(state.iterations());
}

// The measuring as written out: a new bitmap-less memory DC for every text measured (the floor).
void BM_MeasureOnFreshDc(benchmark::State& state)
{
    Shape shape(wxPoint(200, 150), 0, nullptr);
    g_freshDcSecondsPerMeasure =
        TimeEach(state,
                 [&shape]
                 {
                     wxMemoryDC dc;
                     // The text is wrapped to the width of the shape's rectangle on a DC with no
                     // bitmap, then measured in a 12-point font on that same DC.
                     const wxString wrapped = shape.WrapText(dc, kMeasured, shape.m_rect.width);
                     dc.SetFont(wxFont(12, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
                     wxCoord w = 0, h = 0;
                     dc.GetMultiLineTextExtent(wrapped, &w, &h);
                     benchmark::DoNotOptimize(w + h);
                 });
}

// MeasureText with its kept result thrown away each time, so that only the reused DC is left.
void BM_MeasureOnReusedDc(benchmark::State& state)
{
    Shape shape(wxPoint(200, 150), 0, nullptr);
    const double perMeasure = TimeEach(state,
                                       [&shape]
                                       {
                                           // The kept result is cleared before each call, so
                                           // MeasureText cannot answer from it.
                                           shape.PaintCache() = ShapeTextCache();
                                           benchmark::DoNotOptimize(shape.MeasureText(kMeasured, 12));
                                       });
    if (g_freshDcSecondsPerMeasure > 0.0)
        state.counters["ratio_to_floor"] = perMeasure / g_freshDcSecondsPerMeasure;
}

} // namespace

// Each floor is registered before the benchmark that divides by it, so it has already run when the
// ratio is taken.
BENCHMARK(BM_DrawWithoutKeptLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawWithKeptLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeasureOnFreshDc)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeasureOnReusedDc)->Unit(benchmark::kMicrosecond);
