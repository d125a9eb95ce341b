// Shares work over an index range out to the program's worker threads when there is enough of it.
#pragma once

#include "shapes/WorkerPool.h"

#include <algorithm>
#include <cstddef>

namespace undo
{

// Runs work(first, last) over [0, count) in slices on several threads when there is enough to share.
template <typename Work> void InSlices(std::size_t count, const Work& work)
{
    constexpr std::size_t kPerThread = 4096;
    if (count <= kPerThread)
    {
        work(std::size_t(0), count);
        return;
    }
    WorkerPool& pool = WorkerPool::Shared();
    const std::size_t threads = std::min(pool.Size() + 1, (count + kPerThread - 1) / kPerThread);
    const std::size_t slice = (count + threads - 1) / threads;
    pool.Run(threads,
             [&](std::size_t t) { work(std::min(count, t * slice), std::min(count, (t + 1) * slice)); });
}

} // namespace undo
