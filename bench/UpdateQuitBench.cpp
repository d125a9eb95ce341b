// Quitting the real program while its start-up update request is still pending, against quitting it after the
// request has been answered, in whole runs of the binary against a real HTTPS feed server on 127.0.0.1. A run
// starts the program, waits for its main window, for the request to reach the server and for the splash to
// go, then presses the main window's close button (WM_DELETE_WINDOW) and waits for the process to end. The
// floor is the answered run; rounds alternate. Counters give the medians of the time from the start to the
// mapped main window, from the close request to the end of the process, and of the whole run, with their
// ratios (pending / answered). The feed server answers the floor's request at once and never answers the
// other.
#include "support/ChildProcess.h"
#include "BenchTiming.h"
#include "support/FeedServer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using bench_timing::Median;

using Clock = std::chrono::steady_clock;
using testing_support::ChildProcess;
using testing_support::FeedScenario;
using testing_support::FeedServer;

constexpr int kRounds = 7;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

struct Run
{
    bool ok = false;
    double windowSeconds = 0;
    double quitSeconds = 0;
    double wholeSeconds = 0;
};

Run OneRun(FeedServer& server, bool pending, const std::string& root)
{
    FeedScenario scenario;
    if (pending)
        scenario.stall = true;
    else
        scenario.body = "<update><latest_version>1.7.0</latest_version>"
                        "<download_url>https://downloads.example.org/v.deb</download_url></update>";
    server.SetScenario(scenario);
    server.ClearRequests();

    Run run;
    const Clock::time_point start = Clock::now();
    ChildProcess child(VELUNAR_BINARY, {}, root,
                       {{"VELUNAR_TEST_WEB_SITE", server.BaseAddress()},
                        {"VELUNAR_TEST_CA_FILE", server.CertificateFile()}});
    if (child.Pid() <= 0)
        return run;
    std::vector<unsigned long> frames;
    if (!testing_support::PollFor(
            [&]
            {
                frames = testing_support::MappedWindows(child.Pid(), "Velunar");
                return !frames.empty();
            },
            30000, 5))
        return run;
    run.windowSeconds = Seconds(start, Clock::now());
    if (!testing_support::PollFor([&] { return !server.Requests().empty(); }, 30000, 5))
        return run;
    // The splash must be gone: while it is shown, closing the main window does not end the program.
    testing_support::PollFor([&] { return !testing_support::SplashShown(child.Pid()); }, 30000, 20);
    // Settled: the answered request has long been handled, the pending one still waits.
    testing_support::PollFor([] { return false; }, 300);

    const Clock::time_point close = Clock::now();
    if (!testing_support::SendCloseRequest(frames.front()))
        return run;
    int status = 0;
    if (!child.WaitExit(30000, &status))
        return run;
    const Clock::time_point end = Clock::now();
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.quitSeconds = Seconds(close, end);
    run.wholeSeconds = Seconds(start, end);
    return run;
}

void BM_QuitWithPendingUpdateRequest(benchmark::State& state)
{
    FeedServer server;
    const std::string root = bench_timing::ScratchFolder("update");
    if (root.empty() || !server.Start(root + "/server"))
    {
        state.SkipWithError("the feed server did not start");
        return;
    }

    std::vector<double> windowAnswered, windowPending, quitAnswered, quitPending, wholeAnswered, wholePending;
    int runIndex = 0;
    for (auto _ : state)
    {
        for (int round = 0; round < kRounds; ++round)
        {
            for (const bool pending : {false, true})
            {
                const Run run = OneRun(server, pending, root + "/run" + std::to_string(runIndex++));
                if (!run.ok)
                {
                    state.SkipWithError("a run of the program failed");
                    return;
                }
                (pending ? windowPending : windowAnswered).push_back(run.windowSeconds);
                (pending ? quitPending : quitAnswered).push_back(run.quitSeconds);
                (pending ? wholePending : wholeAnswered).push_back(run.wholeSeconds);
            }
        }
    }

    const double windowFloor = Median(windowAnswered);
    const double windowWith = Median(windowPending);
    const double quitFloor = Median(quitAnswered);
    const double quitWith = Median(quitPending);
    const double wholeFloor = Median(wholeAnswered);
    const double wholeWith = Median(wholePending);
    state.counters["window_answered_ms"] = windowFloor * 1000;
    state.counters["window_pending_ms"] = windowWith * 1000;
    state.counters["window_ratio"] = windowWith / windowFloor;
    state.counters["quit_answered_ms"] = quitFloor * 1000;
    state.counters["quit_pending_ms"] = quitWith * 1000;
    state.counters["quit_ratio"] = quitWith / quitFloor;
    state.counters["run_answered_s"] = wholeFloor;
    state.counters["run_pending_s"] = wholeWith;
    state.counters["run_ratio"] = wholeWith / wholeFloor;
    std::printf("main window mapped after start: answered %.1f ms, stalled %.1f ms, ratio %.3f\n",
                windowFloor * 1000, windowWith * 1000, windowWith / windowFloor);
    std::printf("quit after close request: answered %.1f ms, pending %.1f ms, ratio %.3f\n", quitFloor * 1000,
                quitWith * 1000, quitWith / quitFloor);
    std::printf("whole run: answered %.3f s, pending %.3f s, ratio %.3f\n", wholeFloor, wholeWith,
                wholeWith / wholeFloor);
    std::string cleanup = "rm -rf '" + root + "'";
    if (std::system(cleanup.c_str()) != 0)
        std::printf("could not remove %s\n", root.c_str());
}

BENCHMARK(BM_QuitWithPendingUpdateRequest)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
