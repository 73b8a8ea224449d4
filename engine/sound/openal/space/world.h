#pragma once

#include "abi/world/contents.h"
#include "engine/common/collision/collision.h"

// How sound meets the map.

inline bool OpenAL_MapIsLoaded() { return CM_InlineModelCount() > 0; }
inline bool OpenAL_InLiquid(Vec3 point) { return CM_ContentsAtPoint(point, kClipWorld) & kMaskLiquid; }
inline bool OpenAL_InSolid(Vec3 point) { return CM_ContentsAtPoint(point, kClipWorld) & kMaskOpaque; }

inline TraceResult OpenAL_CastRay(Vec3 from, Vec3 to) {
    TraceResult trace;
    CM_SweepBox(trace, from, to, kVecZero, kVecZero, kClipWorld, kMaskOpaque, false);
    return trace;
}

/// Whether the ray would start in something opaque or meet it before `fraction` of the way.
inline bool OpenAL_RayStopsBefore(Vec3 from, Vec3 to, float fraction) {
    return CM_PointStopsBefore(from, to, kMaskOpaque, fraction);
}
