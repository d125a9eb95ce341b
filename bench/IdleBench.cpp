// What an idle main window costs: the real window with a model of about 10,000 elements, left alone under a
// running event loop for 10 s. The process's own processor time over that span (getrusage, user and system)
// is reported as a share of one core, alongside the paints the canvas received.
#include "BenchModel.h"

#include "app/VelunarFrame.h"

#include <benchmark/benchmark.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include <sys/resource.h>

#include <chrono>

namespace
{

void RunEventLoopFor(int ms)
{
    wxEventLoop loop;
    wxEventLoopActivator active(&loop);
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&loop](wxTimerEvent&) { loop.Exit(); });
    timer.StartOnce(ms);
    loop.Run();
}

double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_IdleWindow(benchmark::State& state)
{
    const int idleMs = int(state.range(0));
    double cpuSeconds = 0.0, wallSeconds = 0.0;
    int paints = 0;
    for (auto _ : state)
    {
        VelunarFrame* frame = new VelunarFrame(nullptr, wxID_ANY);
        frame->Show();
        VelunarCanvas* canvas = frame->GetCurrentCanvas();
        bench_model::Build(canvas, 10000);
        canvas->Refresh();
        canvas->Bind(wxEVT_PAINT,
                     [&paints](wxPaintEvent& event)
                     {
                         ++paints;
                         event.Skip();
                     });
        // Shown, painted once and settled before the measured span.
        RunEventLoopFor(2000);
        paints = 0;

        const double cpuBefore = ProcessCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        RunEventLoopFor(idleMs);
        cpuSeconds += ProcessCpuSeconds() - cpuBefore;
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();

        frame->Destroy();
        RunEventLoopFor(100);
    }
    state.counters["idle_s"] = wallSeconds;
    state.counters["cpu_ms"] = 1000.0 * cpuSeconds;
    state.counters["cpu_percent_of_core"] = wallSeconds > 0.0 ? 100.0 * cpuSeconds / wallSeconds : 0.0;
    state.counters["canvas_paints"] = paints;
}

} // namespace

// Argument: how long the window is left alone, in milliseconds.
BENCHMARK(BM_IdleWindow)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond);
