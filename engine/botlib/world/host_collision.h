#pragma once

#include "base/math/bounds.h"
#include "engine/botlib/support/host.h"

// The real shapes of the map and its entities, which only the host knows.

/// The box of a trace that sweeps a point.
constexpr Bounds kPointBox = {};
constexpr int kSkipNoEntity = -1;

inline int AAS_ContentsAtPoint(const Vec3& point) { return BotLib_Host().PointContents(point); }
inline bool AAS_HostInPvs(Vec3 from, Vec3 to) { return BotLib_Host().InPvs(from, to); }

inline BotLibTrace AAS_HostTrace(Vec3 start, const Bounds& box, Vec3 end, int skipEntity, int contentsMask) {
    BotLibTrace trace{};
    BotLib_Host().Trace(trace, start, box.mins, box.maxs, end, skipEntity, contentsMask);
    return trace;
}

/// Replaces `nearest`, and is true, when the one entity stops the box sooner.
inline bool AAS_TraceAgainstEntity(int entity, Vec3 start, const Bounds& box, Vec3 end, int contentsMask,
                                   BotLibTrace& nearest) {
    BotLibTrace trace{};
    BotLib_Host().EntityTrace(trace, start, box.mins, box.maxs, end, entity, contentsMask);
    const bool sooner = trace.fraction < nearest.fraction;
    if (sooner) nearest = trace;
    return sooner;
}

/// About the model's origin.
inline Bounds AAS_HostModelBox(int model, Vec3 angles = kVecZero) {
    Bounds box{};
    BotLib_Host().InlineModelBox(model, angles, box.mins, box.maxs, nullptr);
    return box;
}
