/*
 * Spreads indexed work over threads that draw the next index from a shared counter; the calling
 * thread works along with them.
 */
#include "tools/datagen/pipeline/parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

namespace datagen {

void ParallelFor(size_t count, const std::function<void(size_t)>& work) {
    // One slot per index, so no two threads write to the same one.
    std::vector<std::exception_ptr> failures(count);
    std::atomic<size_t> next = 0;
    const auto takeWork = [&] {
        for (size_t index = next++; index < count; index = next++) {
            try {
                work(index);
            } catch (...) {
                failures[index] = std::current_exception();
            }
        }
    };
    {
        // Leaving this scope joins the helpers, so the failures are complete before they are read.
        std::vector<std::jthread> helpers;
        while (helpers.size() + 1 < std::min<size_t>(count, std::thread::hardware_concurrency())) {
            helpers.emplace_back(takeWork);
        }
        takeWork();
    }
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
}

}  // namespace datagen
