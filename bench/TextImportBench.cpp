// Importing a text file of one idea per line into a model, against a floor measured in the same run: opening
// a model file of as many elements of the same kind with the same texts, laid out side by side. Each is
// followed by one paint of the window's view, as the user sees the model after either.
//
// BM_ImportText (10,000 lines) times both in this process, alternately; "ratio" is the import's mean time
// over the load's (target: <= 2).
//
// BM_ImportTextInChild (100,000 lines, the most an import takes) runs each import and each load in a fresh
// process: this program started again with VELUNAR_TEXT_IMPORT_CHILD naming the operation. The child resets
// its peak resident memory (VmHWM, through /proc/self/clear_refs) just before the operation, reads it again
// after the paint, and reports the time and that peak's growth over the memory it held before. "ratio" and
// "memory_ratio" are the import's medians over the load's (target: <= 2 each).
#include "BenchModel.h"
#include "BenchTiming.h"
#include "app/TextOutline.h"
#include "shapes/Shape.h"
#include "shapes/ShapeChoice.h"

#include <benchmark/benchmark.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/ffile.h>
#include <wx/filefn.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace
{

using bench_timing::Median;
using Clock = std::chrono::steady_clock;

constexpr const char* kChildVariable = "VELUNAR_TEXT_IMPORT_CHILD";
constexpr const char* kFolderVariable = "VELUNAR_TEXT_IMPORT_FOLDER";

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// The files' folder; a child uses its parent's.
const std::string& TempFolder()
{
    static const std::string folder = []
    {
        const char* given = std::getenv(kFolderVariable);
        return given ? std::string(given) : bench_timing::ScratchFolder("import");
    }();
    return folder;
}

wxString IdeaText(int index)
{
    return wxString::Format("Idea number %d, to be sorted later", index);
}

// The text file of count ideas and the model file of the same ideas as elements of kind, side by side in a
// block about as wide as high; both written once.
struct Files
{
    wxString text;
    wxString model;
};

Shape* MakeElement(VelunarCanvas& canvas, int kind, int x, int y)
{
    switch (kind)
    {
    case CHOICE_FLATHEXAGON:
        return canvas.AddFlatHexagon(x, y);
    case CHOICE_RECTANGLE:
        return canvas.AddShape(x, y, STYLE_RECTANGLE);
    case CHOICE_ROUNDEDRECT:
        return canvas.AddShape(x, y, STYLE_ROUNDEDRECT);
    case CHOICE_CIRCLE:
        return canvas.AddCircle(x, y);
    default:
        return canvas.AddHexagon(x, y);
    }
}

Files FilesFor(int count, int kind)
{
    static std::map<std::pair<int, int>, Files> made;
    const auto found = made.find({count, kind});
    if (found != made.end())
        return found->second;
    Files files{wxString::FromUTF8(TempFolder()) + wxString::Format("/ideas-%d-%d.txt", count, kind),
                wxString::FromUTF8(TempFolder()) + wxString::Format("/ideas-%d-%d.vlm", count, kind)};
    made.emplace(std::make_pair(count, kind), files);
    if (wxFileExists(files.text) && wxFileExists(files.model))
        return files;
    {
        wxFFile file(files.text, "w");
        for (int i = 0; i < count; ++i)
            file.Write(IdeaText(i) + "\n");
    }
    bench_model::CanvasHost host;
    VelunarCanvas& canvas = *host.canvas;
    const wxSize size = MakeElement(canvas, kind, 0, 0)->m_rect.GetSize();
    canvas.ClearModel();
    const int columns = std::max(1, int(std::ceil(std::sqrt(double(count) * size.y / size.x))));
    for (int i = 0; i < count; ++i)
    {
        Shape* shape = MakeElement(canvas, kind, 100 + (i % columns) * size.x, 100 + (i / columns) * size.y);
        shape->m_text = IdeaText(i);
    }
    if (!canvas.SaveModel(files.model))
        std::abort();
    return files;
}

// What the import command does once its two dialogs are answered.
bool Import(VelunarCanvas& canvas, const wxString& path, int kind)
{
    wxArrayString lines;
    if (!TextOutline::ReadLines(path, lines))
        return false;
    canvas.AddShapesFromList(lines, kind, false);
    return true;
}

// One paint of the window's view, as the window shows the new model.
void PaintView(VelunarCanvas& canvas)
{
    wxBitmap bitmap(canvas.GetClientSize());
    wxMemoryDC dc(bitmap);
    canvas.PaintTo(dc);
}

// Imports the text or loads the model into the canvas, then paints; false when the model is not complete.
bool Run(VelunarCanvas& canvas, bool import, const Files& files, int count, int kind)
{
    const bool done = import ? Import(canvas, files.text, kind) : canvas.LoadModel(files.model, false);
    PaintView(canvas);
    return done && int(canvas.m_shapes.size()) == count;
}

void BM_ImportText(benchmark::State& state)
{
    const int count = int(state.range(0));
    const int kind = int(state.range(1));
    const Files files = FilesFor(count, kind);
    bench_model::CanvasHost host;
    double total = 0, floor = 0;
    for (auto _ : state)
    {
        host.canvas->ClearModel();
        host.canvas->m_undoHistory.clear();
        const auto t0 = Clock::now();
        const bool loaded = Run(*host.canvas, false, files, count, kind);
        const auto t1 = Clock::now();
        host.canvas->ClearModel();
        host.canvas->m_undoHistory.clear();
        const auto t2 = Clock::now();
        const bool imported = Run(*host.canvas, true, files, count, kind);
        const auto t3 = Clock::now();
        if (!loaded || !imported)
            state.SkipWithError("the model did not load or import");
        floor += Seconds(t0, t1);
        total += Seconds(t2, t3);
        state.SetIterationTime(Seconds(t2, t3));
    }
    const double n = double(state.iterations());
    state.counters["floor_ms"] = 1000.0 * floor / n;
    state.counters["ratio"] = floor > 0 ? total / floor : 0.0;
    std::printf("import of %d lines as kind %d: %.1f ms, loading the same model %.1f ms, ratio %.2f\n", count,
                kind, 1000.0 * total / n, 1000.0 * floor / n, floor > 0 ? total / floor : 0.0);
}

// A line of /proc/self/status, in KiB.
long StatusKiB(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::atol(line.c_str() + std::strlen(key));
    return 0;
}

// The child: "import KIND COUNT" or "load KIND COUNT" in kChildVariable. Prints "child SECONDS GROWN_KIB".
void ChildOperation(benchmark::State& state)
{
    std::istringstream order(std::getenv(kChildVariable));
    std::string operation;
    int kind = 0, count = 0;
    order >> operation >> kind >> count;
    const Files files = FilesFor(count, kind);
    bench_model::CanvasHost host;
    // Painted once empty, so that what every paint needs is already there.
    PaintView(*host.canvas);
    for (auto _ : state)
    {
        {
            std::ofstream reset("/proc/self/clear_refs");
            reset << "5";
        }
        const long before = StatusKiB("VmRSS:");
        const auto t0 = Clock::now();
        const bool ok = Run(*host.canvas, operation == "import", files, count, kind);
        const auto t1 = Clock::now();
        const long peak = StatusKiB("VmHWM:");
        if (ok)
            std::printf("child %.6f %ld\n", Seconds(t0, t1), peak - before);
        std::fflush(stdout);
    }
}

const bool g_childRegistered = []
{
    if (std::getenv(kChildVariable))
        benchmark::RegisterBenchmark("TextImportChild", &ChildOperation)->Iterations(1);
    return true;
}();

struct ChildRun
{
    double seconds = -1.0;
    double grownMiB = 0.0;
};

// Runs one operation in a fresh copy of this program and reads its report.
ChildRun RunInChild(const char* operation, int kind, int count)
{
    ChildRun run;
    int fds[2];
    if (pipe(fds) != 0)
        return run;
    const pid_t child = fork();
    if (child == 0)
    {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        const std::string order =
            std::string(operation) + " " + std::to_string(kind) + " " + std::to_string(count);
        setenv(kChildVariable, order.c_str(), 1);
        setenv(kFolderVariable, TempFolder().c_str(), 1);
        execl("/proc/self/exe", "TextImportBench", "--benchmark_filter=^TextImportChild/",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string output;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(fds[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, size_t(got));
    close(fds[0]);
    waitpid(child, nullptr, 0);
    const std::size_t at = output.find("child ");
    long grownKiB = 0;
    if (at != std::string::npos &&
        std::sscanf(output.c_str() + at, "child %lf %ld", &run.seconds, &grownKiB) == 2)
        run.grownMiB = double(grownKiB) / 1024.0;
    else
        run.seconds = -1.0;
    return run;
}

void BM_ImportTextInChild(benchmark::State& state)
{
    const int count = int(state.range(0));
    const int kind = int(state.range(1));
    FilesFor(count, kind); // written here once, so that no child times the writing
    std::vector<double> floorTimes, times, floorMiB, importMiB;
    for (auto _ : state)
    {
        const ChildRun load = RunInChild("load", kind, count);
        const ChildRun import = RunInChild("import", kind, count);
        if (load.seconds < 0 || import.seconds < 0)
        {
            state.SkipWithError("the model did not load or import");
            return;
        }
        floorTimes.push_back(load.seconds);
        times.push_back(import.seconds);
        floorMiB.push_back(load.grownMiB);
        importMiB.push_back(import.grownMiB);
        state.SetIterationTime(import.seconds);
    }
    const double floorMs = 1000.0 * Median(floorTimes), ms = 1000.0 * Median(times);
    const double floorPeak = Median(floorMiB), peak = Median(importMiB);
    state.counters["floor_ms"] = floorMs;
    state.counters["import_ms"] = ms;
    state.counters["ratio"] = floorMs > 0 ? ms / floorMs : 0.0;
    state.counters["floor_MiB"] = floorPeak;
    state.counters["import_MiB"] = peak;
    state.counters["memory_ratio"] = floorPeak > 0 ? peak / floorPeak : 0.0;
    std::printf(
        "import of %d lines as kind %d, each in a fresh process (medians of %zu): %.1f ms and %.1f MiB "
        "of peak growth; loading the same model %.1f ms and %.1f MiB; ratios %.2f time, %.2f memory\n",
        count, kind, times.size(), ms, peak, floorMs, floorPeak, floorMs > 0 ? ms / floorMs : 0.0,
        floorPeak > 0 ? peak / floorPeak : 0.0);
}

} // namespace

BENCHMARK(BM_ImportText)
    ->Args({10000, CHOICE_HEXAGON})
    ->Args({10000, CHOICE_RECTANGLE})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ImportTextInChild)
    ->Args({100000, CHOICE_HEXAGON})
    ->Args({100000, CHOICE_RECTANGLE})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
