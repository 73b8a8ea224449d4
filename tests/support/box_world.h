/*
 * Sweeps a box through a list of axis-aligned blocks and reports the first one hit, or tells what
 * a single point is in. For a sweep, each block whose contents match the mask becomes a set of
 * planes, and the move is clipped against them. One result is carried from block to block, and
 * only a nearer hit replaces it.
 */
#pragma once

#include <vector>

#include "abi/game/limits.h"
#include "abi/world/trace.h"
#include "base/math/bounds.h"

/// A world of boxes, which may each be cut by one sloping plane. It is simple enough to work results out by hand.
class BoxWorld {
public:
    /// A sweep stops this far from what it hits.
    static constexpr float kGap = 0.125f;

    struct Block {
        Bounds bounds;
        int contents = kContentsSolid;
        int surfaceFlags = 0;
        int entityNum = kEntityWorld;
        Vec3 slopeNormal{};  ///< Zero for a plain box.
        float slopeDistance = 0;
    };

    TraceResult Sweep(Vec3 start, Vec3 mins, Vec3 maxs, Vec3 end, int mask) const {
        TraceResult result = {.fraction = 1, .entityNum = kEntityNone};
        for (const Block& block : blocks) {
            if (block.contents & mask) Clip(block, start, {mins, maxs}, end, result);
        }
        // A free move returns the end itself, without the rounding that interpolation could add.
        result.endPos = result.fraction == 1 ? end : Lerp(start, end, result.fraction);
        return result;
    }

    int ContentsAt(Vec3 point) const {
        int contents = 0;
        for (const Block& block : blocks) {
            if (block.bounds.Contains(point)) contents |= block.contents;
        }
        return contents;
    }

    std::vector<Block> blocks;

private:
    static std::vector<ClipPlane> PlanesOf(const Block& block) {
        std::vector<ClipPlane> planes;
        for (int axis = 0; axis < 3; ++axis) {
            Vec3 normal{};
            normal[axis] = 1;
            planes.push_back(B_MakePlane(normal, block.bounds.maxs[axis]));
            // The lower side faces the other way, so its distance is negated too: a minimum of -64
            // becomes a distance of 64.
            planes.push_back(B_MakePlane(-normal, -block.bounds.mins[axis]));
        }
        if (block.slopeNormal != kVecZero) planes.push_back(B_MakePlane(block.slopeNormal, block.slopeDistance));
        return planes;
    }

    static void Clip(const Block& block, Vec3 start, const Bounds& box, Vec3 end, TraceResult& result) {
        float enter = -1;
        float leave = 1;
        bool startsOutside = false;
        bool endsOutside = false;
        ClipPlane entered{};
        for (const ClipPlane& plane : PlanesOf(block)) {
            const Vec3 corner = box.Corner(plane.signBits);
            const float from = plane.DistanceTo(start + corner);
            const float to = plane.DistanceTo(end + corner);
            startsOutside |= from > 0;
            endsOutside |= to > 0;
            // Staying in front of a single plane, or not getting closer to it, is enough to miss
            // the whole block.
            if (from > 0 && (to >= kGap || to >= from)) return;
            if (from <= 0 && to <= 0) continue;
            if (from > to) {
                // The stop is kGap short of the plane: from 10 to -10 gives (10 - 0.125) / 20 =
                // 0.49375. A start inside the gap would give a negative fraction, hence the clamp
                // to 0.
                const float at = B_ClampFloat(0, 1, (from - kGap) / (from - to));
                if (at > enter) enter = at, entered = plane;
            } else {
                leave = B_ClampFloat(0, leave, (from + kGap) / (from - to));
            }
        }
        if (!startsOutside) {
            result.startSolid = true;
            result.entityNum = block.entityNum;
            if (!endsOutside) result.allSolid = true, result.fraction = 0;
        } else if (enter >= 0 && enter < leave && enter < result.fraction) {
            // A tie keeps the earlier block. Fields not named here are reset, so startSolid from
            // an earlier block is passed on by hand.
            result = {.startSolid = result.startSolid,
                      .fraction = enter,
                      .plane = entered,
                      .surfaceFlags = block.surfaceFlags,
                      .contents = block.contents,
                      .entityNum = block.entityNum};
        }
    }
};
