/*
 * Runs numbered pieces of work on a set of threads shared by the whole process. Run queues a job
 * that lives on its caller's stack, and the threads take its pieces one index at a time under a
 * single mutex. The caller runs piece 0 and whatever nothing else has taken, then waits for the
 * count of unfinished pieces to reach zero. A toolkit module stops the pool at shutdown. A process
 * id check keeps a child made by fork from joining or waiting on threads it does not have.
 */
#include "shapes/WorkerPool.h"

#include <wx/module.h>

#include <unistd.h>

#include <algorithm>

namespace
{

// Caps the cores counted, so at most seven threads are started.
constexpr unsigned kMaxCores = 8;

// Set once the pool exists, so that shutdown does not build the pool only to stop it again.
std::atomic<bool> g_made{false};

// Stops the pool, when one was made, as the toolkit shuts down.
class WorkerPoolModule : public wxModule
{
public:
    bool OnInit() override { return true; }
    void OnExit() override
    {
        if (g_made)
            WorkerPool::Shared().Stop();
    }

private:
    wxDECLARE_DYNAMIC_CLASS(WorkerPoolModule);
};

wxIMPLEMENT_DYNAMIC_CLASS(WorkerPoolModule, wxModule);

} // namespace

WorkerPool& WorkerPool::Shared()
{
    // Stopped when the toolkit shuts down, else when the process ends normally; nothing runs on it then.
    static WorkerPool pool;
    return pool;
}

WorkerPool::WorkerPool() : m_owner(getpid())
{
    // hardware_concurrency may report 0. The clamp raises that to 1, and the max below still keeps
    // one thread: 1 core gives 1 thread, 4 give 3, 16 give 7.
    const unsigned cores = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxCores);
    const unsigned threads = std::max(1u, cores - 1);
    m_threads.reserve(threads);
    for (unsigned i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { Work(); });
    g_made = true;
}

WorkerPool::~WorkerPool()
{
    Stop();
}

void WorkerPool::Stop()
{
    // The exchange makes every call after the first return at once, whether it comes from the
    // module at shutdown or from the destructor.
    if (m_stopped.exchange(true))
        return;
    if (getpid() != m_owner)
    {
        // A child made by fork holds only the parent's records of the threads, not the threads.
        for (std::thread& thread : m_threads)
            thread.detach();
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the mutex, so a thread that has checked its wait condition but not yet slept
        // cannot miss the change.
        m_stopping = true;
    }
    m_queued.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

std::size_t WorkerPool::Size() const
{
    return getpid() == m_owner && !m_stopped ? m_threads.size() : 0;
}

std::size_t WorkerPool::TakePiece(Job& job)
{
    // Indices are handed out in order. When the last one goes, the job leaves the queue, so
    // threads never find a job with nothing left, even though its pieces may still be running.
    const std::size_t index = job.next++;
    if (job.next == job.count)
        m_queue.erase(std::find(m_queue.begin(), m_queue.end(), &job));
    return index;
}

void WorkerPool::RunPiece(Job& job, std::size_t index, std::unique_lock<std::mutex>& lock)
{
    // The piece runs unlocked so other threads can take pieces meanwhile. The job stays alive
    // because Run does not return until unfinished reaches zero.
    lock.unlock();
    std::exception_ptr error;
    try
    {
        (*job.piece)(index);
    }
    catch (...)
    {
        error = std::current_exception();
    }
    lock.lock();
    // Only the first error is kept; later ones are dropped.
    if (error && !job.error)
        job.error = error;
    if (--job.unfinished == 0)
        job.ended.notify_all();
}

void WorkerPool::Work()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;)
    {
        m_queued.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        // The queue can be empty here only when stopping, so jobs already queued are drained
        // before a thread returns.
        if (m_queue.empty())
            return;
        Job& job = *m_queue.front();
        RunPiece(job, TakePiece(job), lock);
    }
}

void WorkerPool::Run(std::size_t count, const std::function<void(std::size_t)>& piece)
{
    if (count == 0)
        return;
    Job job;
    job.piece = &piece;
    job.count = count;
    // Piece 0 belongs to the caller and is not counted.
    job.unfinished = count - 1;
    const bool queued = count > 1 && Size() > 0;
    if (queued)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_queue.push_back(&job);
        }
        m_queued.notify_all();
    }

    std::exception_ptr error;
    try
    {
        // Piece 0 always runs here, whether or not the other pieces were queued.
        piece(0);
    }
    catch (...)
    {
        error = std::current_exception();
    }

    std::unique_lock<std::mutex> lock(m_mutex);
    if (!queued)
    {
        // No thread will take them (one piece, a stopped pool, or a child made by fork): they run here, in
        // order.
        job.next = count;
        for (std::size_t index = 1; index < count; ++index)
            RunPiece(job, index, lock);
    }
    // Takes back pieces no thread has begun. The loop does nothing when every piece was already
    // taken, or was run just above.
    while (job.next < job.count)
        RunPiece(job, TakePiece(job), lock);
    // Waits for pieces still running on pool threads, which hold a reference to this
    // stack-allocated job.
    job.ended.wait(lock, [&job] { return job.unfinished == 0; });
    if (!error)
        error = job.error;
    lock.unlock();
    if (error)
        std::rethrow_exception(error);
}
