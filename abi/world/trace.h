#pragma once

#include <cstdint>

#include "abi/world/contents.h"
#include "base/math/plane.h"

/// What a sweep of a point, box or capsule met.
struct TraceResult {
    int32_t allSolid;      ///< The whole move lies inside something; the fraction is 0 and there is no plane.
    int32_t startSolid;    ///< The move began inside something.
    float fraction;        ///< The share of the move that was made: 1 when nothing was hit.
    Vec3 endPos;           ///< Where the move stopped, a little short of what it hit.
    ClipPlane plane;       ///< The surface that was hit.
    int32_t surfaceFlags;  ///< Of the side that was hit.
    int32_t contents;      ///< Of what was hit.
    int32_t entityNum;     ///< Filled in by whoever sweeps against entities, not by the collision model.
};
static_assert(sizeof(TraceResult) == 56);

/// Names a shape to sweep against: the world, an inline model by its number, or the temporary box or capsule.
using ClipHandle = int32_t;

constexpr ClipHandle kClipWorld = 0;
constexpr ClipHandle kClipCapsule = 254;
constexpr ClipHandle kClipBox = 255;
/// The world included.
constexpr int kMaxInlineModels = kClipCapsule;

/// The bytes of a mask with one bit for each area of a map.
constexpr int kMaxAreaMaskBytes = 32;
constexpr int kMaxMapAreas = kMaxAreaMaskBytes * 8;

/// Draws one convex polygon of a debug view. Bits 0 to 2 of the colour are red, green and blue; a point is 3 floats.
using DebugPolygonDrawer = void (*)(int color, int pointCount, const float* points);
