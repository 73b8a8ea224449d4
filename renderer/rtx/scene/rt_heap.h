#pragma once

#include <cstddef>

// The tracing code's own heap. Its arrays can grow to gigabytes, far past the engine's zone, and every allocation
// may fail: the caller then gives up the operation and the frame falls back to raster.

/// Null when the memory is not there.
void* rtx_heap_alloc(size_t bytes);
void rtx_heap_free(void* block);

/// For tests: the allocation after `successes` more that succeed fails, once; a negative count never fails.
void rtx_heap_fail_after(int successes);
