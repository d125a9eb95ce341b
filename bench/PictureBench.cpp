// Cost of saving a picture of the view against the least any picture export must do: one paint of the same
// view into a bitmap plus the image library's own encoding of that picture. Measured alternately in the same
// run on a 1920x1440 view of a model of about 10,000 elements; the counters give save_ms, floor_ms and their
// ratio.
#include "BenchModel.h"
#include "BenchTiming.h"

#include <benchmark/benchmark.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/quantize.h>
#include <wx/utils.h>

#include <chrono>

namespace
{

using bench_timing::Seconds;

constexpr int kWidth = 1920;
constexpr int kHeight = 1440;

void BM_SavePicture(benchmark::State& state)
{
    wxInitAllImageHandlers();
    const auto type = static_cast<wxBitmapType>(state.range(0));
    const wxString extension = type == wxBITMAP_TYPE_PNG ? "png" : type == wxBITMAP_TYPE_JPEG ? "jpg" : "gif";

    wxFrame* frame =
        new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(kWidth + 100, kHeight + 100));
    VelunarCanvas* canvas = new VelunarCanvas(frame);
    canvas->ApplyPreferences();
    canvas->m_showNumbers = true;
    canvas->SetClientSize(kWidth, kHeight);
    bench_model::Build(canvas, 10000);
    canvas->SetZoom(1.0);
    canvas->Scroll(0, 0);
    const wxSize client = canvas->GetClientSize();

    const wxString dir = wxFileName::CreateTempFileName("velunar-pictures");
    wxRemoveFile(dir);
    wxFileName::Mkdir(dir, 0700);
    const wxString savePath = dir + "/save." + extension;
    const wxString floorPath = dir + "/floor." + extension;

    wxBitmap bitmap(client);
    canvas->SavePictureTo(savePath, type); // the first paint lays out every text it meets

    double saveSeconds = 0.0, paintSeconds = 0.0, encodeSeconds = 0.0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        canvas->SavePictureTo(savePath, type);
        saveSeconds += Seconds(start);

        start = std::chrono::steady_clock::now();
        {
            wxMemoryDC dc(bitmap);
            canvas->PaintTo(dc);
        }
        paintSeconds += Seconds(start);

        // The encoder's own work on that very picture, from an image made outside the timing; a GIF cannot be
        // written without first reducing the colours to a palette, so that counts as encoding.
        wxImage image = bitmap.ConvertToImage();
        start = std::chrono::steady_clock::now();
        if (type == wxBITMAP_TYPE_GIF)
        {
            wxImage reduced;
            wxQuantize::Quantize(image, reduced, 256, nullptr, wxQUANTIZE_FILL_DESTINATION_IMAGE);
            reduced.SaveFile(floorPath, type);
        }
        else
        {
            image.SaveFile(floorPath, type);
        }
        encodeSeconds += Seconds(start);
    }
    const double n = double(state.iterations());
    const double floorSeconds = paintSeconds + encodeSeconds;
    state.counters["width"] = client.x;
    state.counters["height"] = client.y;
    state.counters["save_ms"] = 1000.0 * saveSeconds / n;
    state.counters["paint_ms"] = 1000.0 * paintSeconds / n;
    state.counters["encode_ms"] = 1000.0 * encodeSeconds / n;
    state.counters["floor_ms"] = 1000.0 * floorSeconds / n;
    state.counters["ratio"] = floorSeconds > 0.0 ? saveSeconds / floorSeconds : 0.0;

    wxRemoveFile(savePath);
    wxRemoveFile(floorPath);
    wxFileName::Rmdir(dir);
    frame->Destroy();
}

} // namespace

// Argument: the image type (PNG, JPEG; GIF adds the colour reduction to both sides).
BENCHMARK(BM_SavePicture)
    ->Arg(wxBITMAP_TYPE_PNG)
    ->Arg(wxBITMAP_TYPE_JPEG)
    ->Arg(wxBITMAP_TYPE_GIF)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
