// Printing the visible part of a model into a PDF file through GTK's file printer, against a floor measured
// in the same run: the same page drawn plainly once into a bitmap of the page's size at screen resolution
// (the printout's own mapping and DrawModel). The print is timed from the moment its dialog is confirmed
// until the command returns with the file written. Both are measured once untimed first (the first print
// loads the toolkit's print backends and fonts), then alternately; "ratio" is the median print over the
// median floor (target: <= 2). "pdf_kb" is the file's size and "bytes_per_element" its share per element
// printed, which should stay about the same as the model grows. The whole model at fit, or a part of it at
// zoom 1.
#include "BenchModel.h"
#include "BenchTiming.h"
#include "app/MyPrintout.h"
#include "app/VelunarApp.h"
#include "app/VelunarFrame.h"
#include "support/PrintToFile.h"

#include <benchmark/benchmark.h>
#include <wx/aui/auibook.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/print.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <unistd.h>

namespace
{

using bench_timing::Median;

using Clock = std::chrono::steady_clock;

wxString TempFolder()
{
    static wxString folder;
    if (folder.empty())
    {
        char name[] = "/tmp/velunar-bench.XXXXXX";
        if (!mkdtemp(name))
            std::abort();
        folder = name;
    }
    return folder;
}

// Shows the whole model in the window: the view at the top-left corner, zoomed so the model's far corner
// is inside the window.
void FitWholeModel(VelunarCanvas& canvas)
{
    canvas.Scroll(0, 0);
    const wxRect bounds = canvas.GetModelBounds();
    const wxSize client = canvas.GetClientSize();
    canvas.SetZoom(std::min(double(client.x) / bounds.GetRight(), double(client.y) / bounds.GetBottom()));
}

// Shows the model at zoom 1 from a scroll position away from its edges.
void ShowPartAtZoomOne(VelunarCanvas& canvas)
{
    canvas.SetZoom(1.0);
    int ux = 0, uy = 0;
    canvas.GetScrollPixelsPerUnit(&ux, &uy);
    canvas.Scroll(300 / std::max(1, ux), 300 / std::max(1, uy));
}

// The elements printed on the page: clusters with their members and free shapes that meet the part, and the
// arrows whose two ends' span meets it (DrawModel draws every arrow, but the others fall off the paper).
size_t ElementsIn(const VelunarCanvas& canvas, const wxRect& part)
{
    size_t count = 0;
    for (const Arrow* arrow : canvas.m_arrows)
        if (arrow->m_from && arrow->m_to &&
            wxRect(arrow->m_from->m_rect).Union(arrow->m_to->m_rect).Intersects(part))
            ++count;
    for (const Cluster* cluster : canvas.m_clusters)
        if (cluster->m_rect.Intersects(part))
            count += 1 + cluster->m_shapes.size();
    for (const Shape* shape : canvas.m_shapes)
        if (!shape->m_isClustered && shape->m_rect.Intersects(part))
            ++count;
    return count;
}

// One print of the current model to path; the seconds from the dialog's answer to the command's return, or
// a negative number when nothing was printed.
double PrintOnce(VelunarFrame& frame, const wxString& path)
{
    wxRemoveFile(path);
    if (!testing_support::PrintToFile(*g_printData, path))
        std::abort();
    testing_support::PrintDialogAnswer answer;
    frame.PrintModel();
    const wxLongLong done = wxGetLocalTimeMillis();
    if (!answer.Answered() || wxPrinter::GetLastError() != wxPRINTER_NO_ERROR || !wxFileExists(path))
        return -1.0;
    return (done - answer.AnsweredAt()).ToDouble() / 1000.0;
}

// The floor: the page drawn by the printout into a bitmap of the page's size at screen resolution.
double DrawPageIntoBitmap(VelunarCanvas& canvas, const wxSize& page)
{
    wxBitmap bitmap(page);
    wxMemoryDC dc(bitmap);
    MyPrintout printout("floor", &canvas);
    printout.SetDC(&dc);
    printout.SetPageSizePixels(page.x, page.y);
    printout.SetPaperRectPixels(wxRect(page));
    printout.SetPPIScreen(96, 96);
    printout.SetPPIPrinter(96, 96);
    const auto t0 = Clock::now();
    if (!printout.OnPrintPage(1))
        std::abort();
    const auto t1 = Clock::now();
    printout.SetDC(nullptr);
    return std::chrono::duration<double>(t1 - t0).count();
}

void BM_PrintToPdf(benchmark::State& state)
{
    const int count = int(state.range(0));
    const bool whole = state.range(1) == 0;
    VelunarApp::CreatePrintSetup();
    if (!testing_support::UseOnlyTheFilePrinter())
        std::abort();
    auto* frame = new VelunarFrame(nullptr, wxID_ANY);
    frame->Show();
    VelunarCanvas* canvas = frame->GetCurrentCanvas();
    if (!canvas)
        std::abort();
    canvas->SetSize(0, 0, 1400, 1000);
    bench_model::Build(canvas, count);
    if (whole)
        FitWholeModel(*canvas);
    else
        ShowPartAtZoomOne(*canvas);
    // Painted once, as a user sees the model before printing it.
    canvas->Refresh();
    canvas->Update();
    wxRect part;
    if (!MyPrintout::VisiblePart(*canvas, part))
        std::abort();
    // A4 landscape at 96 pixels per inch.
    const wxSize page(1123, 794);

    const wxString path = TempFolder() + wxString::Format("/print-%d-%s.pdf", count, whole ? "fit" : "part");
    DrawPageIntoBitmap(*canvas, page);
    if (PrintOnce(*frame, path) < 0)
    {
        state.SkipWithError("the model was not printed");
        frame->Destroy();
        VelunarApp::DeletePrintSetup();
        return;
    }
    std::vector<double> prints, floors;
    for (auto _ : state)
    {
        floors.push_back(DrawPageIntoBitmap(*canvas, page));
        const double seconds = PrintOnce(*frame, path);
        if (seconds < 0)
        {
            state.SkipWithError("the model was not printed");
            break;
        }
        prints.push_back(seconds);
        state.SetIterationTime(seconds);
    }
    const double print = Median(prints);
    const double floor = Median(floors);
    const long long bytes = wxFileName::GetSize(path).GetValue();
    const size_t printed = ElementsIn(*canvas, part);
    state.counters["floor_ms"] = 1000.0 * floor;
    state.counters["print_ms"] = 1000.0 * print;
    state.counters["ratio"] = floor > 0 ? print / floor : 0.0;
    state.counters["pdf_kb"] = double(bytes) / 1024.0;
    state.counters["bytes_per_element"] = printed ? double(bytes) / double(printed) : 0.0;
    std::printf(
        "print of %d elements (%s, %zu printed) to PDF, median of %zu: %.1f ms (%.1f-%.1f), one plain "
        "drawing of the page %.1f ms (%.1f-%.1f), ratio %.2f, PDF %.1f KiB, %.1f bytes per element\n",
        count, whole ? "whole model at fit" : "part at zoom 1", printed, prints.size(), 1000.0 * print,
        prints.empty() ? 0.0 : 1000.0 * *std::min_element(prints.begin(), prints.end()),
        prints.empty() ? 0.0 : 1000.0 * *std::max_element(prints.begin(), prints.end()), 1000.0 * floor,
        floors.empty() ? 0.0 : 1000.0 * *std::min_element(floors.begin(), floors.end()),
        floors.empty() ? 0.0 : 1000.0 * *std::max_element(floors.begin(), floors.end()),
        floor > 0 ? print / floor : 0.0, double(bytes) / 1024.0,
        printed ? double(bytes) / double(printed) : 0.0);
    frame->Destroy();
    wxTheApp->ProcessPendingEvents();
    VelunarApp::DeletePrintSetup();
}

} // namespace

BENCHMARK(BM_PrintToPdf)
    ->Args({1000, 0})
    ->Args({3000, 0})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
