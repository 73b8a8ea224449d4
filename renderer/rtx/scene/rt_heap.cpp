/*
 * Wraps malloc and free behind one shared countdown that can make a chosen allocation return null.
 */
#include "renderer/rtx/scene/rt_heap.h"

#include <cstdlib>

namespace {

constexpr int kNeverFail = -1;
int allocationsBeforeFailure = kNeverFail;

}  // namespace

void* rtx_heap_alloc(size_t bytes) {
    if (allocationsBeforeFailure == 0) {
        // Disarms before failing: with a count of 2, the third call fails and the fourth reaches
        // malloc again.
        allocationsBeforeFailure = kNeverFail;
        return nullptr;
    }
    if (allocationsBeforeFailure > 0) --allocationsBeforeFailure;
    return std::malloc(bytes);
}

void rtx_heap_free(void* block) { std::free(block); }

void rtx_heap_fail_after(int successes) { allocationsBeforeFailure = successes; }
