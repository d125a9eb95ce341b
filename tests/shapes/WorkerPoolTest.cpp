// The shared worker threads: every piece of a call runs once, the first on the calling thread; a first piece
// that waits for another of its call is not left waiting; calls from inside a piece and from several threads
// at once end; an exception comes back to the caller after every piece has ended; and a child made by fork,
// which has none of the threads, and a stopped pool still run every piece.
#include "shapes/WorkerPool.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{

TEST(WorkerPoolTest, EveryPieceRunsOnceAndTheFirstOnTheCallingThread)
{
    WorkerPool& pool = WorkerPool::Shared();
    ASSERT_GE(pool.Size(), 1u);
    for (const std::size_t count :
         {std::size_t(0), std::size_t(1), std::size_t(2), pool.Size() + 1, 4 * pool.Size() + 3})
    {
        std::vector<std::atomic<int>> runs(count);
        std::thread::id firstRanOn;
        pool.Run(count,
                 [&](std::size_t piece)
                 {
                     ++runs[piece];
                     if (piece == 0)
                         firstRanOn = std::this_thread::get_id();
                 });
        for (std::size_t piece = 0; piece < count; ++piece)
            EXPECT_EQ(runs[piece].load(), 1) << "piece " << piece << " of " << count;
        if (count > 0)
        {
            EXPECT_EQ(firstRanOn, std::this_thread::get_id()) << count;
        }
    }
}

// The model reader's shape: the first piece takes what the second one makes, and ends when it has all of it.
TEST(WorkerPoolTest, AFirstPieceFedByAnotherOfItsCallEnds)
{
    for (int round = 0; round < 50; ++round)
    {
        std::mutex mutex;
        std::condition_variable changed;
        int made = 0;
        int taken = 0;
        constexpr int kItems = 100;
        WorkerPool::Shared().Run(2,
                                 [&](std::size_t piece)
                                 {
                                     std::unique_lock<std::mutex> lock(mutex);
                                     for (int i = 0; i < kItems; ++i)
                                     {
                                         if (piece == 1)
                                         {
                                             // At most one item waits: the maker waits for the taker too.
                                             changed.wait(lock, [&] { return made == taken; });
                                             ++made;
                                         }
                                         else
                                         {
                                             changed.wait(lock, [&] { return made > taken; });
                                             ++taken;
                                         }
                                         changed.notify_all();
                                     }
                                 });
        EXPECT_EQ(taken, kItems);
    }
}

TEST(WorkerPoolTest, CallsFromInsidePiecesAndFromSeveralThreadsEnd)
{
    WorkerPool& pool = WorkerPool::Shared();
    const std::size_t count = 2 * pool.Size() + 2;
    std::atomic<int> inner{0};
    const auto nested = [&]
    { pool.Run(count, [&](std::size_t) { pool.Run(count, [&](std::size_t) { ++inner; }); }); };
    std::vector<std::thread> callers;
    for (int i = 0; i < 4; ++i)
        callers.emplace_back(nested);
    nested();
    for (std::thread& caller : callers)
        caller.join();
    EXPECT_EQ(inner.load(), int(5 * count * count));
}

TEST(WorkerPoolTest, AnExceptionComesBackOnceEveryPieceHasEnded)
{
    WorkerPool& pool = WorkerPool::Shared();
    const std::size_t count = pool.Size() + 2;
    for (const std::size_t thrower : {std::size_t(0), count - 1})
    {
        std::atomic<std::size_t> ended{0};
        EXPECT_THROW(pool.Run(count,
                              [&](std::size_t piece)
                              {
                                  if (piece == thrower)
                                  {
                                      ++ended;
                                      throw std::runtime_error("piece failed");
                                  }
                                  std::this_thread::yield();
                                  ++ended;
                              }),
                     std::runtime_error)
            << "thrown by piece " << thrower;
        EXPECT_EQ(ended.load(), count) << "thrown by piece " << thrower;
    }
    // The pool goes on working.
    std::atomic<int> runs{0};
    pool.Run(count, [&](std::size_t) { ++runs; });
    EXPECT_EQ(runs.load(), int(count));
}

TEST(WorkerPoolTest, AChildMadeByForkRunsEveryPieceItself)
{
    WorkerPool& pool = WorkerPool::Shared();
    pool.Run(2, [](std::size_t) {}); // the threads exist in the parent
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        std::vector<int> runs(5, 0);
        pool.Run(runs.size(), [&](std::size_t piece) { ++runs[piece]; });
        const bool ok = pool.Size() == 0 && runs == std::vector<int>(5, 1);
        _exit(ok ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child saw threads, or a piece did not run once";
}

// Last: the pool stays stopped for the rest of the program, as it does after the toolkit has shut down.
TEST(WorkerPoolTest, AStoppedPoolRunsEveryPieceOnTheCallingThread)
{
    WorkerPool& pool = WorkerPool::Shared();
    pool.Stop();
    pool.Stop();
    EXPECT_EQ(pool.Size(), 0u);
    std::set<std::thread::id> threads;
    std::vector<int> runs(5, 0);
    pool.Run(runs.size(),
             [&](std::size_t piece)
             {
                 ++runs[piece];
                 threads.insert(std::this_thread::get_id());
             });
    EXPECT_EQ(runs, std::vector<int>(5, 1));
    EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
}

} // namespace
