// Printing the visible part of a model at zoom to fit into a PDF file through GTK's file printer, against
// a floor measured in the same run: the same page drawn plainly once into a bitmap of the page's size at
// screen resolution (the printout's own mapping and DrawModel). The print is timed from the moment its
// dialog is confirmed until the command returns with the file written. The "ratio" counter is print over
// floor (target: <= 2); "pdf_kb" is the file's size, which should grow linearly with the elements printed.
#include "BenchModel.h"
#include "app/MyPrintout.h"
#include "app/VelunarApp.h"
#include "app/VelunarMain.h"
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

#include <unistd.h>

namespace
{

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
    FitWholeModel(*canvas);
    // A4 landscape at 96 pixels per inch.
    const wxSize page(1123, 794);

    const wxString path = TempFolder() + wxString::Format("/print-%d.pdf", count);
    double total = 0, floor = 0;
    long long bytes = 0;
    for (auto _ : state)
    {
        floor += DrawPageIntoBitmap(*canvas, page);
        wxRemoveFile(path);
        if (!testing_support::PrintToFile(*g_printData, path))
            std::abort();
        testing_support::PrintDialogAnswer answer;
        frame->PrintModel();
        const wxLongLong done = wxGetLocalTimeMillis();
        if (!answer.Answered() || wxPrinter::GetLastError() != wxPRINTER_NO_ERROR || !wxFileExists(path))
        {
            state.SkipWithError("the model was not printed");
            break;
        }
        const double seconds = (done - answer.AnsweredAt()).ToDouble() / 1000.0;
        total += seconds;
        bytes = wxFileName::GetSize(path).GetValue();
        state.SetIterationTime(seconds);
    }
    const double n = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["floor_ms"] = 1000.0 * floor / n;
    state.counters["ratio"] = floor > 0 ? total / floor : 0.0;
    state.counters["pdf_kb"] = double(bytes) / 1024.0;
    std::printf("print of %d elements to PDF: %.1f ms, one plain drawing of the page %.1f ms, ratio %.2f, "
                "PDF %.1f KiB (%zu shapes, %zu clusters, %zu arrows)\n",
                count, 1000.0 * total / n, 1000.0 * floor / n, floor > 0 ? total / floor : 0.0,
                double(bytes) / 1024.0, canvas->m_shapes.size(), canvas->m_clusters.size(),
                canvas->m_arrows.size());
    frame->Destroy();
    wxTheApp->ProcessPendingEvents();
    VelunarApp::DeletePrintSetup();
}

} // namespace

BENCHMARK(BM_PrintToPdf)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
