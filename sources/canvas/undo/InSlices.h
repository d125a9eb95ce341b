// Shares work over an index range out to several threads when there is enough of it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

namespace undo
{

// Runs work(first, last) over [0, count) in slices on several threads when there is enough to share.
template <typename Work> void InSlices(std::size_t count, const Work& work)
{
    constexpr std::size_t kPerThread = 4096;
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t threads = std::min<std::size_t>({cores, 8, (count + kPerThread - 1) / kPerThread});
    if (threads <= 1)
    {
        work(std::size_t(0), count);
        return;
    }
    std::vector<std::thread> helpers;
    helpers.reserve(threads - 1);
    const std::size_t slice = (count + threads - 1) / threads;
    for (std::size_t t = 1; t < threads; ++t)
        helpers.emplace_back(work, std::min(count, t * slice), std::min(count, (t + 1) * slice));
    work(std::size_t(0), std::min(count, slice));
    for (std::thread& helper : helpers)
        helper.join();
}

} // namespace undo
