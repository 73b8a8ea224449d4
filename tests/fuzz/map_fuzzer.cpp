/*
 * Loads the input as a collision map and, unless the loader refuses it with a runtime error,
 * sweeps a box through each inline model and queries points, leaves, visibility and areas.
 */
#include <stdexcept>

#include "engine/common/collision/collision.h"

namespace {

void Explore() {
    constexpr Vec3 kStart = {30, 30, 40};
    constexpr Vec3 kHalfSize = {15, 15, 28};
    for (int model = 0; model < CM_InlineModelCount(); ++model) {
        for (const Vec3 end : {kStart, Vec3{20, 40, 0}, Vec3{900, -700, -500}}) {
            TraceResult trace;
            CM_SweepBoxPlaced(trace, kStart, end, -kHalfSize, kHalfSize, model, kMaskAll, kVecZero, end, model % 2);
            // The negated form also catches NaN, which would slip past a test for below 0 or above
            // 1.
            if (!(trace.fraction >= 0 && trace.fraction <= 1)) __builtin_trap();
            CM_ContentsAtPoint(end, model);
        }
    }
    CM_DrawCollisionDebug([](int, int, const float*) {});

    int leaves[16];
    const BoxLeaves found = CM_LeavesInBox(Splat(-500), Splat(500), leaves);
    const int eye = CM_LeafAtPoint(kStart);
    for (const int leaf : std::span(leaves).first(found.count)) {
        // A negative cluster has no place in the row. Cluster 20 lies in byte 2, and the volatile
        // variable keeps the compiler from dropping the read.
        if (const int cluster = CM_LeafCluster(leaf); cluster >= 0) {
            [[maybe_unused]] const volatile uint8_t bits = CM_ClusterVisRow(CM_LeafCluster(eye))[cluster / 8];
        }
        // Opened before the area query below, so that it has portals to follow.
        CM_SetAreaPortalOpen(CM_LeafArea(eye), CM_LeafArea(leaf), true);
    }
    uint8_t mask[kMaxAreaMaskBytes] = {};
    CM_AddConnectedAreas(mask, CM_LeafArea(eye));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        CM_LoadMapFromMemory("fuzz", {data, size});
    } catch (const std::runtime_error&) {
        return 0;
    }
    Explore();
    return 0;
}
