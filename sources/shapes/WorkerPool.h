// The few threads that the program's parallel work shares (reading a model file, comparing undo moments):
// started on first use and joined at exit, instead of threads started and ended for each piece of work.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class WorkerPool
{
public:
    // The pool of the process.
    static WorkerPool& Shared();

    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The number of threads of the pool: one fewer than the cores it uses (at most eight), at least one. None
    // once the pool has stopped, and in a child process made by fork, which has none of its parent's threads.
    std::size_t Size() const;

    // Ends the threads once they have run what is queued, and waits for them; from then on Run runs every
    // piece on the calling thread. Called when the toolkit shuts down: pieces may use the toolkit (the model
    // reader's do), and it frees what it keeps for a thread when that thread ends only while it is still up.
    // Otherwise the pool stops when the process ends. Not while a call of Run is under way.
    void Stop();

    // Runs piece(0), ..., piece(count - 1) and returns when every one has ended. Piece 0 runs on the calling
    // thread; the others are queued for the pool's threads, which take the pieces of all calls in the order
    // they were queued. Once piece 0 has ended, the calling thread runs those of its pieces that no thread
    // has taken yet, then waits for the rest. So pieces that only compute never wait for a free thread, and a
    // piece 0 that waits for another piece of its call (one that feeds it) waits at most for the pieces
    // queued before that one. The first exception a piece throws is thrown again here once every piece has
    // ended.
    void Run(std::size_t count, const std::function<void(std::size_t)>& piece);

private:
    WorkerPool();

    // One call of Run, on its caller's stack.
    struct Job
    {
        const std::function<void(std::size_t)>* piece = nullptr;
        std::size_t count = 0;
        std::size_t next = 1;       // the next piece to hand out
        std::size_t unfinished = 0; // pieces after the first that have not ended
        std::exception_ptr error;
        std::condition_variable ended;
    };

    void Work();
    // Takes the job's next piece; called with m_mutex held, and only while the job has one left.
    std::size_t TakePiece(Job& job);
    // Runs one piece with m_mutex not held, then counts it as ended.
    void RunPiece(Job& job, std::size_t index, std::unique_lock<std::mutex>& lock);

    const pid_t m_owner;
    std::atomic<bool> m_stopped{false};
    std::mutex m_mutex;
    std::condition_variable m_queued;
    std::deque<Job*> m_queue;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};
