/*
 * Moves a box or capsule through the map and the linked entities and reports the nearest thing it
 * hits. SV_SweepWorld asks the map first, then tries only the entities near the part of the path
 * that the map left open. SweepShapeOf does the work for a single entity and also serves
 * SV_SweepEntity and SV_BoxTouchesEntity, which need no link. The broad searches go through
 * SV_EntitiesInBox, so an entity that has moved must be linked again before they can find it.
 */
#include "engine/server/world/sweeps.h"

#include "engine/common/collision/collision.h"
#include "engine/server/game/game_module.h"
#include "engine/server/world/world.h"

namespace {

constexpr float kSweepMargin = 1;

ClipHandle ShapeOf(const SharedEntity& entity) {
    if (entity.isBrushModel) return CM_InlineModel(entity.state.modelindex);
    return CM_BoxClipHandle(entity.mins, entity.maxs, entity.serverFlags & kSendIsCapsule);
}

/// Only brush models turn.
Vec3 AnglesOf(const SharedEntity& entity) { return entity.isBrushModel ? entity.currentAngles : kVecZero; }

TraceResult SweepShapeOf(const SharedEntity& entity, const Sweep& sweep) {
    // The collision model takes every box for a body. What this one holds is the entity's to say.
    const int mask = entity.isBrushModel ? sweep.mask : kMaskAll;
    TraceResult result{};
    CM_SweepBoxPlaced(result, sweep.start, sweep.end, sweep.shape.mins, sweep.shape.maxs, ShapeOf(entity), mask,
                      entity.currentOrigin, AnglesOf(entity), sweep.capsule);
    // The model's answer only says that the box was hit. The entity's own contents replace it, and
    // the head hit bit survives only for an entity that has kContentsBody.
    if (!entity.isBrushModel && result.contents) {
        result.contents = entity.contents | (entity.contents & kContentsBody ? result.contents & kContentsHeadHit : 0);
    }
    return result;
}

// Covers the whole path to `end`, which may be nearer than the sweep's own end. From x 0 to 100
// with a shape of -15 to 15, the reach is -16 to 116.
Bounds ReachOf(const Sweep& sweep, Vec3 end) {
    const Bounds reach = {Min(sweep.start, end) + sweep.shape.mins, Max(sweep.start, end) + sweep.shape.maxs};
    return reach.Grown(kSweepMargin);
}

}  // namespace

TraceResult SV_SweepEntity(const Sweep& sweep, int number) {
    TraceResult result = {.fraction = 1, .endPos = sweep.end};
    if (IsEntityNumber(number)) {
        const SharedEntity& entity = SV_GameEntityByNumber(number);
        if (entity.contents & sweep.mask) result = SweepShapeOf(entity, sweep);
    }
    result.entityNum = result.fraction < 1 ? number : kEntityNone;
    return result;
}

TraceResult SV_SweepWorld(const Sweep& sweep, int passEntity) {
    TraceResult nearest{};
    CM_SweepBox(nearest, sweep.start, sweep.end, sweep.shape.mins, sweep.shape.maxs, kClipWorld, sweep.mask,
                sweep.capsule);
    nearest.entityNum = nearest.fraction < 1 ? kEntityWorld : kEntityNone;
    // Nothing can be nearer than a fraction of 0, so the entities are not searched.
    if (nearest.fraction == 0) return nearest;

    int candidates[kMaxGameEntities];
    for (const int number : SV_EntitiesInBox(ReachOf(sweep, nearest.endPos), candidates)) {
        const SharedEntity& entity = SV_GameEntityByNumber(number);
        // Without the test for kEntityNone, an ownerNum of that value would match a sweep that
        // passes nothing.
        const bool passed = passEntity != kEntityNone && (number == passEntity || entity.ownerNum == passEntity);
        if (passed || !(entity.contents & sweep.mask)) continue;

        // Each candidate is swept over the full path, not the shortened one, so that the fractions
        // can be compared.
        const TraceResult hit = SweepShapeOf(entity, sweep);
        const bool startSolid = nearest.startSolid || hit.startSolid;
        // On equal fractions the earlier hit stays: the map before an entity, and a lower number
        // before a higher.
        if (hit.allSolid || hit.fraction < nearest.fraction) {
            nearest = hit;
            nearest.entityNum = number;
        }
        // Starting inside anything is remembered even when another hit is nearer.
        nearest.startSolid = startSolid;
        if (nearest.allSolid) break;
    }
    return nearest;
}

int SV_PointContents(Vec3 point, int passEntity) {
    int contents = CM_ContentsAtPoint(point, kClipWorld);
    int candidates[kMaxGameEntities];
    for (const int number : SV_EntitiesInBox({point, point}, candidates)) {
        if (number == passEntity) continue;
        const SharedEntity& entity = SV_GameEntityByNumber(number);
        const int inside = CM_ContentsAtPointPlaced(point, ShapeOf(entity), entity.currentOrigin, AnglesOf(entity));
        // A brush model answers with the contents at that point. For a box the answer only means
        // inside, and the entity's contents are added.
        if (inside) contents |= entity.isBrushModel ? inside : entity.contents;
    }
    return contents;
}

bool SV_BoxTouchesEntity(const Bounds& box, const SharedEntity& entity) {
    // The sweep has no length and starts at zero, so the box is taken in world coordinates.
    return SweepShapeOf(entity, {kVecZero, kVecZero, box, kMaskAll}).startSolid;
}
