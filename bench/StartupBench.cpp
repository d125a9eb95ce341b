// Start-up of the whole program, from exec until its main window is mapped and painted, against the floor
// program (the toolkit showing a bare main window with a status bar) started alternately in the same run on
// the same display. Both print one line when their main window has first been painted (StartupMarker); the
// time runs from before the fork to that line. Argument 0 starts the program without a file (splash,
// folders, update check), argument 1 with a model file of 200 mixed elements. Counters give the median
// times and their ratio. VELUNAR_STARTUP_PROGRAM names another build of the program to measure instead.
#include "BenchModel.h"
#include "BenchTiming.h"
#include "app/StartupMarker.h"

#include <benchmark/benchmark.h>
#include <wx/filename.h>

#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using bench_timing::Median;

constexpr int kTimeoutMs = 30000;

// A home of its own for the started programs, so that their settings, folders and files stay out of the
// user's.
const std::string& ScratchHome()
{
    static const std::string home = []
    {
        const std::string made = bench_timing::ScratchFolder("startup");
        return made;
    }();
    return home;
}

// Starts the program and returns the seconds until it reports its first paint, or a negative value when it
// exits or stays silent. The program is killed afterwards.
double TimeToFirstPaint(const std::vector<std::string>& argv)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return -1.0;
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
        std::vector<char*> args;
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(pipeFds[1]);
    double seconds = -1.0;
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
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            break;
        }
    }
    close(pipeFds[0]);
    if (child > 0)
    {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    return seconds;
}

std::string ModelFile()
{
    static const std::string path = []
    {
        const std::string file = ScratchHome() + "/startup.vlm";
        bench_model::CanvasHost host;
        bench_model::Build(host.canvas, 200);
        host.canvas->SaveModel(wxString::FromUTF8(file));
        return file;
    }();
    return path;
}

void BM_Startup(benchmark::State& state)
{
    const bool withFile = state.range(0) != 0;
    // Another build of the program can be measured against the same floor, for a before-and-after figure.
    const char* other = std::getenv("VELUNAR_STARTUP_PROGRAM");
    std::vector<std::string> program = {other && *other ? other : VELUNAR_BINARY};
    if (withFile)
        program.push_back(ModelFile());
    const std::vector<std::string> floor = {STARTUP_FLOOR_BINARY};

    // Made here, before any fork: made first in a started child, every start would get a new home of its own
    // (and leave it behind), never one that earlier starts have used.
    ScratchHome();
    // The first start of each pays for a cold file cache; it is not counted.
    if (TimeToFirstPaint(floor) < 0 || TimeToFirstPaint(program) < 0)
    {
        state.SkipWithError("a program did not report its first paint");
        return;
    }
    std::vector<double> floorTimes, programTimes;
    for (auto _ : state)
    {
        const double floorSeconds = TimeToFirstPaint(floor);
        const double programSeconds = TimeToFirstPaint(program);
        if (floorSeconds < 0 || programSeconds < 0)
        {
            state.SkipWithError("a program did not report its first paint");
            return;
        }
        floorTimes.push_back(floorSeconds);
        programTimes.push_back(programSeconds);
        state.SetIterationTime(programSeconds);
    }
    const double floorMs = Median(floorTimes) * 1000.0;
    const double programMs = Median(programTimes) * 1000.0;
    const double ratio = floorMs > 0.0 ? programMs / floorMs : 0.0;
    state.counters["floor_ms"] = floorMs;
    state.counters["velunar_ms"] = programMs;
    state.counters["ratio"] = ratio;
    std::printf("start-up %s: velunar %.1f ms, floor %.1f ms (medians of %zu), ratio %.2f\n",
                withFile ? "with a model file" : "without a file", programMs, floorMs, programTimes.size(),
                ratio);
}

} // namespace

BENCHMARK(BM_Startup)->Arg(0)->Arg(1)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);
