/*
 * Keeps the latest frame durations in a ring and prints percentiles of them on request, after
 * which the count starts again.
 */
#include "engine/server/admin/frame_times.h"

#include <algorithm>
#include <array>

#include "base/time_units.h"
#include "engine/common/print.h"

namespace {

/// The most recent frames that the report covers.
constexpr size_t kFramesKept = 4096;

std::array<int64_t, kFramesKept> times;
size_t frameCount = 0;

}  // namespace

void SV_NoteFrameTime(int64_t microseconds) { times[frameCount++ % times.size()] = microseconds; }

void SV_PrintFrameTimes() {
    const size_t count = std::min(frameCount, times.size());
    frameCount = 0;
    if (count == 0) return Com_ConsolePrintf("No frames have run.\n");

    // Sorting loses the ring's order, which no longer matters once the count is zero.
    std::sort(times.data(), times.data() + count);
    const auto msecAt = [&](size_t percentile) {
        // With 200 frames the 99th percentile is index 199 * 99 / 100 = 197.
        return static_cast<double>(times[(count - 1) * percentile / 100]) / kMicrosecondsPerMsec;
    };
    Com_ConsolePrintf("%zu frames: median %.3f ms, 99th percentile %.3f ms, longest %.3f ms\n", count, msecAt(50),
                      msecAt(99), msecAt(100));
}
