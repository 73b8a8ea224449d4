#include "game/client/prediction/collision.h"

#include <algorithm>

#include "abi/world/contents.h"
#include "base/fixed_vector.h"
#include "game/client/entities/motion.h"
#include "game/client/module/engine_calls.h"
#include "game/client/prediction/triggers.h"
#include "game/client/state/state.h"
#include "game/shared/trajectory.h"

namespace {

/// Well beyond the gap at which a sweep stops short of a box, and the rounding of moving into the box's frame.
constexpr float kMissMargin = 1;

/// Copies, because the snapshot that they came from may be overwritten first.
FixedVector<entityState, kMaxCGameSnapshotEntities> solids;
FixedVector<entityState, kMaxCGameSnapshotEntities> triggers;

struct PlacedShape {
    ClipHandle model;
    Vec3 origin;
    Vec3 angles;
};

bool IsTrigger(const entityState& state) {
    return state.eType == ET_ITEM || state.eType == ET_PUSH_TRIGGER || state.eType == ET_TELEPORT_TRIGGER;
}

/// Where an entity is drawn. One that is only in the next snapshot has not been drawn yet.
Vec3 DrawnOrigin(const entityState& state) {
    const ClientEntity& entity = clientEntities[state.number];
    return entity.currentValid ? entity.drawOrigin : state.pos.trBase;
}

PlacedShape AsDrawn(const entityState& state, ClipHandle model) {
    const ClientEntity& entity = clientEntities[state.number];
    return {model, DrawnOrigin(state), entity.currentValid ? entity.drawAngles : state.apos.trBase};
}

/// The box that an entity's packed size gives it, about its origin.
Bounds PackedBox(int32_t solid) {
    const auto byteAt = [solid](int shift) { return static_cast<float>(static_cast<uint8_t>(solid >> shift)); };
    const float halfWidth = byteAt(0);
    return {{-halfWidth, -halfWidth, -byteAt(kSolidDepthShift)},
            {halfWidth, halfWidth, byteAt(kSolidHeightShift) - kSolidHeightBias}};
}

ClipHandle PackedBoxModel(int32_t solid) {
    const Bounds box = PackedBox(solid);
    return CG_SysBoxModelHandle(box.mins, box.maxs);
}

PlacedShape ShapeOf(const entityState& state) {
    if (state.solid != kSolidBrushModel) {
        PlacedShape shape = AsDrawn(state, PackedBoxModel(state.solid));
        shape.angles = kVecZero;
        return shape;
    }
    // A mover stands where it stood when the server moved the player.
    PlacedShape shape = AsDrawn(state, CG_SysInlineModelHandle(state.modelindex));
    shape.origin = BG_EvaluateTrajectory(state.pos, cg.physicsTime);
    return shape;
}

/// The space that a sweep passes through.
Bounds SweptSpace(Vec3 start, Vec3 end, Vec3 mins, Vec3 maxs) {
    return {Min(start, end) + mins, Max(start, end) + maxs};
}

/// Whether a sweep through `swept` passes so far from an entity's box that it can neither touch it nor start in it.
/// Most solids of a snapshot are players elsewhere on the map, and asking the engine about each would change nothing.
/// Only a separation that the comparisons prove counts: a position that is not a number is left to the engine.
bool ClearlyMisses(const Bounds& swept, const entityState& state) {
    if (state.solid == kSolidBrushModel) return false;
    const Bounds box = PackedBox(state.solid);
    const Vec3 origin = DrawnOrigin(state);
    for (int axis = 0; axis < 3; ++axis) {
        if (swept.mins[axis] > origin[axis] + box.maxs[axis] + kMissMargin) return true;
        if (swept.maxs[axis] < origin[axis] + box.mins[axis] - kMissMargin) return true;
    }
    return false;
}

}  // namespace

bool CG_IsBrushEntity(const entityState& state) {
    return state.solid == kSolidBrushModel && state.modelindex > 0 && state.modelindex < cgs.inlineModelCount;
}

std::span<const entityState> CG_TriggerEntities() { return triggers; }

const SnapshotRecord& CG_PhysicsSnapshot() {
    return cg.nextSnap && !cg.nextFrameTeleport && !cg.thisFrameTeleport ? *cg.nextSnap : *cg.snap;
}

void CG_CollectSolidEntities() {
    solids.clear();
    triggers.clear();
    for (const entityState& state : CG_EntitiesOf(CG_PhysicsSnapshot())) {
        if (IsTrigger(state)) {
            triggers.push_back(state);
        } else if (state.solid == kSolidBrushModel ? CG_IsBrushEntity(state) : state.solid != 0) {
            solids.push_back(state);
        }
    }
}

TraceResult CG_TraceWorldAndEntities(Vec3 start, Vec3 mins, Vec3 maxs, Vec3 end, int skipEntity, int mask) {
    TraceResult result = CG_SysSweepBox(start, end, mins, maxs, kClipWorld, mask);
    result.entityNum = result.fraction < 1 ? kEntityWorld : kEntityNone;
    const Bounds swept = SweptSpace(start, end, mins, maxs);
    for (const entityState& state : solids) {
        if (result.allSolid) break;
        if (state.number == skipEntity || ClearlyMisses(swept, state)) continue;
        const PlacedShape shape = ShapeOf(state);
        const TraceResult hit =
            CG_SysSweepTransformedBox(start, end, mins, maxs, shape.model, mask, shape.origin, shape.angles);
        if (hit.allSolid || hit.fraction < result.fraction) {
            result = hit;
            result.entityNum = state.number;
        } else if (hit.startSolid) {
            result.startSolid = true;
        }
    }
    return result;
}

int CG_ContentsWithEntities(const Vec3& point, int skipEntity) {
    int contents = CG_SysContentsAtPoint(point, kClipWorld);
    for (const entityState& state : solids) {
        if (state.number == skipEntity || state.solid != kSolidBrushModel) continue;
        const PlacedShape shape = AsDrawn(state, CG_SysInlineModelHandle(state.modelindex));
        contents |= CG_SysContentsAtTransformedPoint(point, shape.model, shape.origin, shape.angles);
    }
    return contents;
}

bool CG_SolidsMovedSince(int time) {
    return std::ranges::any_of(solids, [time](const entityState& state) {
        const Placement moved = CG_MoverDisplacement(state.number, time, cg.physicsTime);
        return moved.origin != kVecZero || moved.angles != kVecZero;
    });
}
