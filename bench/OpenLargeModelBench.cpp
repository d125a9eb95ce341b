// Opening a large model with the whole program: the real binary is started with a model file of 10,000 or
// 100,000 mixed elements and timed from before the fork until its main window has been painted
// (StartupMarker), with the peak resident memory of the process at that moment. The floor is the same program
// opening an empty model, started alternately in the same run on the same display. Counters give the median
// times, the peak memory and their ratios to the floor.
//
// The model files are written once into a scratch folder whose path is printed; they stay there for opening
// by hand.
#include "BenchModel.h"
#include "BenchTiming.h"
#include "app/StartupMarker.h"

#include <benchmark/benchmark.h>

#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{

using bench_timing::Median;

constexpr int kTimeoutMs = 60000;

// A home of its own for the started programs, so that their settings, folders and files stay out of the
// user's.
const std::string& ScratchHome()
{
    static const std::string home = []
    {
        const std::string made = bench_timing::ScratchFolder("open");
        std::printf("model files in %s\n", made.c_str());
        return made;
    }();
    return home;
}

struct Run
{
    double seconds = -1.0;
    double peakMiB = 0.0;
};

// The peak resident memory of a running process, from its status.
double PeakMiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

// Starts the program on the file and returns the seconds until it reports its first paint (negative when it
// exits or stays silent) and the peak resident memory it reached until then. The program is killed
// afterwards.
Run OpenAndPaint(const std::string& file)
{
    Run run;
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0)
    {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        setenv("VELUNAR_STARTUP_MARKER", "1", 1);
        const std::string& home = ScratchHome();
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
        // The update check at start goes to a closed local port: never to the network, and it fails silently.
        setenv("VELUNAR_TEST_WEB_SITE", "https://127.0.0.1:9", 1);
        // Another build of the program may be named for comparing figures.
        const char* named = getenv("VELUNAR_BENCH_BINARY");
        const char* binary = named && *named ? named : VELUNAR_BINARY;
        execl(binary, binary, file.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    std::string output;
    pollfd watch{pipeFds[0], POLLIN, 0};
    while (child > 0 && poll(&watch, 1, kTimeoutMs) > 0)
    {
        char buffer[256];
        const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        output.append(buffer, size_t(got));
        if (output.find(startup_marker::kLine) != std::string::npos)
        {
            run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            break;
        }
    }
    close(pipeFds[0]);
    if (child > 0)
    {
        // The peak of the program since its exec: the forked child's own usage would count the benchmark's
        // pages it started with.
        run.peakMiB = PeakMiB(child);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    return run;
}

// The model file of about `elements` mixed elements, written once.
std::string ModelFile(int elements)
{
    static std::map<int, std::string> made;
    auto found = made.find(elements);
    if (found != made.end())
        return found->second;
    const std::string file = ScratchHome() + "/model-" + std::to_string(elements) + ".vlm";
    bench_model::CanvasHost host;
    if (elements > 0)
        bench_model::Build(host.canvas, elements);
    if (!host.canvas->SaveModel(wxString::FromUTF8(file)))
        std::abort();
    made.emplace(elements, file);
    return file;
}

void BM_OpenLargeModel(benchmark::State& state)
{
    const int elements = int(state.range(0));
    const std::string model = ModelFile(elements);
    const std::string empty = ModelFile(0);

    // The first start of each pays for a cold file cache; it is not counted.
    if (OpenAndPaint(empty).seconds < 0 || OpenAndPaint(model).seconds < 0)
    {
        state.SkipWithError("the program did not report its first paint");
        return;
    }
    std::vector<double> floorTimes, times, floorPeaks, peaks;
    for (auto _ : state)
    {
        const Run floor = OpenAndPaint(empty);
        const Run run = OpenAndPaint(model);
        if (floor.seconds < 0 || run.seconds < 0)
        {
            state.SkipWithError("the program did not report its first paint");
            return;
        }
        floorTimes.push_back(floor.seconds);
        times.push_back(run.seconds);
        floorPeaks.push_back(floor.peakMiB);
        peaks.push_back(run.peakMiB);
        state.SetIterationTime(run.seconds);
    }
    const double floorMs = Median(floorTimes) * 1000.0;
    const double ms = Median(times) * 1000.0;
    const double floorMiB = Median(floorPeaks);
    const double mib = Median(peaks);
    state.counters["floor_ms"] = floorMs;
    state.counters["velunar_ms"] = ms;
    state.counters["ratio"] = floorMs > 0.0 ? ms / floorMs : 0.0;
    state.counters["floor_MiB"] = floorMiB;
    state.counters["peak_MiB"] = mib;
    state.counters["memory_ratio"] = floorMiB > 0.0 ? mib / floorMiB : 0.0;
    std::printf("open %d elements: %.1f ms, %.1f MiB peak; empty model %.1f ms, %.1f MiB (medians of %zu); "
                "ratios %.2f time, %.2f memory\n",
                elements, ms, mib, floorMs, floorMiB, times.size(), floorMs > 0.0 ? ms / floorMs : 0.0,
                floorMiB > 0.0 ? mib / floorMiB : 0.0);
}

} // namespace

BENCHMARK(BM_OpenLargeModel)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
