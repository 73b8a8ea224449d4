/*
 * Turns the current snapshot's entities and the predicted player into scene entities, lights and
 * sounds for one frame. CG_AddSnapshotEntities first sets the shared spin angles in `cg`, which
 * item drawing reads, then passes entities to CG_AddEntityToScene. That places an entity for the
 * current time, adds its sound and light, and picks a drawer by `eType`, so the drawers can rely
 * on `drawOrigin` and `drawAngles`. The tag and axis helpers at the end let drawing code build a
 * model out of several parts.
 */
#include "game/client/entities/entities.h"

#include "base/math/angles.h"
#include "base/math/directions.h"
#include "base/math/random.h"
#include "game/client/entities/drawing.h"
#include "game/client/entities/motion.h"
#include "game/client/module/engine_calls.h"
#include "game/client/overlays/race.h"
#include "game/client/players/players.h"
#include "game/client/prediction/triggers.h"
#include "game/client/settings/cvars.h"
#include "game/shared/player_events.h"

namespace {

/// The ms that items take for one turn. Powers of two.
constexpr int kSlowSpinPeriod = 2048;
constexpr int kFastSpinPeriod = 1024;

// The mask takes the remainder of the time by the period, which works only for a power of two.
// With a period of 2048 and a time of 2560 the remainder is 512, so the yaw is 512 * 360 / 2048 =
// 90 degrees.
Vec3 SpinAngles(int period) { return {0, static_cast<float>(cg.time & (period - 1)) * 360 / period, 0}; }

void DrawGeneral(ClientEntity& entity) {
    const entityState& state = entity.current;
    // Model index 0 stands for no model, and the range is checked before the index is used for a
    // lookup.
    if (CG_DrawRaceMarkerEntity(entity) || state.modelindex <= 0 || state.modelindex >= kMaxGameModels) return;
    refEntity render =
        CG_ModelAt(CG_GameModel(state.modelindex), entity.drawOrigin, B_AxisFromAngles(entity.drawAngles));
    render.frame = render.oldFrame = state.frame;
    if (state.number == CG_ViewedClient()) render.renderfx = kRenderMirrorsOnly;
    CG_SysAddEntity(render);
}

void DrawMover(ClientEntity& entity) {
    constexpr int kSkinPeriodShift = 6;
    const entityState& state = entity.current;
    const bool brush = state.solid == kSolidBrushModel;
    // This has to come before the lookup below, where a brush mover's `modelindex` goes straight
    // into `inlineModels` as an index.
    if (brush && !CG_IsBrushEntity(state)) return;
    refEntity render = CG_ModelAt(brush ? cgs.inlineModels[state.modelindex] : CG_GameModel(state.modelindex),
                                  entity.drawOrigin, B_AxisFromAngles(entity.drawAngles));
    render.renderfx = kRenderNoShadow;
    // The shift binds tighter than the mask, so this is bit 6 of the time and the skin changes
    // every 64 ms: at 100 ms it is 1, at 130 ms it is 0.
    render.skinNumber = cg.time >> kSkinPeriodShift & 1;
    CG_SysAddEntity(render);
    if (state.modelindex2 == 0) return;
    // The second model reuses the first one's place, turn and flags, but must not inherit its
    // alternating skin.
    render.skinNumber = 0;
    render.model = CG_GameModel(static_cast<uint8_t>(state.modelindex2));
    CG_SysAddEntity(render);
}

void DrawPortal(ClientEntity& entity) {
    constexpr float kDegreesPerRollStep = 360.0f / 256;
    const entityState& state = entity.current;
    refEntity marker = {.reType = kRefPortalMarker, .origin = entity.drawOrigin, .oldOrigin = state.origin2};
    Axis& axis = marker.axis;
    axis[kAxisForward] = B_DirFromByte(state.eventParm);
    B_MakePerpendicular(axis[kAxisLeft], axis[kAxisForward]);
    // The left axis is flipped before the up axis is derived from it. Flipping it afterwards would
    // leave a mirrored set of axes.
    axis[kAxisLeft] = -axis[kAxisLeft];
    axis[kAxisUp] = Cross(axis[kAxisForward], axis[kAxisLeft]);
    marker.oldFrame = state.powerups;
    marker.frame = state.frame;
    // A portal's `clientNum` holds its roll in 256ths of a turn: 64 gives 64 * 1.40625 = 90
    // degrees.
    marker.skinNumber = B_FloatToInt(static_cast<float>(state.clientNum) * kDegreesPerRollStep);
    CG_SysAddEntity(marker);
}

/// `frame` is the wait between two sounds and `clientNum` its spread, both in tenths of a second.
void RunSpeaker(ClientEntity& entity) {
    const entityState& state = entity.current;
    // `miscTime` is the earliest time of the next sound. A spread of zero means that nothing is
    // started here; such a speaker can still be heard through its `loopSound`.
    if (!s_ambient.integer || state.clientNum == 0 || cg.time < entity.miscTime) return;
    CG_SysStartSound(nullptr, state.number, kChannelItem, CG_GameSound(state.eventParm));
    const float tenths = static_cast<float>(state.frame) + BG_RandomSigned() * static_cast<float>(state.clientNum);
    // With a `frame` of 50, a `clientNum` of 20 and a random value of -0.5, `tenths` is 40 and the
    // next sound is due 4000 ms from now.
    entity.miscTime = cg.time + B_FloatToInt(tenths * 100);
}

void AddSoundAndLight(const ClientEntity& entity) {
    constexpr float kUnitsPerLightStep = 4;
    const entityState& state = entity.current;
    // Runs for entities that draw nothing too, such as triggers, so sounds tied to their number
    // have a current origin.
    CG_UpdateEntitySoundOrigin(entity);
    if (state.loopSound != 0 && s_ambient.integer) {
        CG_SysAddLoopSound(state.number, entity.drawOrigin, kVecZero, CG_GameSound(state.loopSound));
    }
    if (state.constantLight != 0) {
        // The four bytes of `constantLight` are red, green, blue and a radius in steps of 4 units.
        // A last byte of 50 gives a radius of 200.
        const ByteColor light = std::bit_cast<ByteColor>(state.constantLight);
        CG_SysAddLight(entity.drawOrigin, light.a * kUnitsPerLightStep, ToColor(light).Rgb());
    }
}

void CG_AddEntityToScene(ClientEntity& entity) {
    // Types from here up stand for events and have no drawer. Without this return they would reach
    // the default case and abort.
    if (entity.current.eType >= ET_EVENT_BASE) return;
    // Must come first: the sound, the light and the drawers read the `drawOrigin` that this sets.
    CG_ComputeEntityLerp(entity);
    AddSoundAndLight(entity);
    switch (entity.current.eType) {
        case ET_GENERAL: return DrawGeneral(entity);
        case ET_PLAYER: return CG_DrawPlayer(entity);
        case ET_ITEM: return CG_DrawItemEntity(entity);
        case ET_MISSILE: return CG_DrawMissileEntity(entity);
        case ET_MOVER: return DrawMover(entity);
        case ET_BEAM: return CG_DrawEventBeam(entity);
        case ET_PORTAL: return DrawPortal(entity);
        case ET_SPEAKER: return RunSpeaker(entity);
        case ET_GRAPPLE: return CG_DrawGrappleEntity(entity);
        case ET_TEAM_OBJECT: return CG_DrawTeamEntity(entity);
        case ET_PUSH_TRIGGER:
        case ET_TELEPORT_TRIGGER:
        case ET_INVISIBLE: return;
        default: CG_Abort("Bad entity type: %i", entity.current.eType);
    }
}

/// Moves the child to the tag, and gives the tag's own turn.
Axis MoveToTag(refEntity& child, const refEntity& parent, ModelHandle parentModel, const char* name) {
    const TagOrientation tag = CG_ModelTag(parent, parentModel, name);
    // The tag's origin is in the parent's own space, so the parent's origin and axis must be final
    // before a child is placed on it.
    child.origin = CG_PointOnModel(parent, tag.origin);
    return tag.axis;
}

}  // namespace

void CG_AddSnapshotEntities() {
    // Set before any entity is added, and only once a frame, so that items with the same spin turn
    // in step.
    cg.slowSpinAngles = SpinAngles(kSlowSpinPeriod);
    cg.fastSpinAngles = SpinAngles(kFastSpinPeriod);
    cg.slowSpinAxis = B_AxisFromAngles(cg.slowSpinAngles);
    cg.fastSpinAxis = B_AxisFromAngles(cg.fastSpinAngles);

    // The viewer's own entity is rebuilt each frame from the predicted player state, not taken
    // from the snapshot.
    BG_EntityFromPlayerState(cg.predicted, cg.predictedEntity.current, false);
    CG_AddEntityToScene(cg.predictedEntity);
    // Not drawn, but the server's events on the viewed player happen there.
    CG_ComputeEntityLerp(clientEntities[CG_ViewedClient()]);
    for (const entityState& state : CG_EntitiesOf(*cg.snap)) CG_AddEntityToScene(clientEntities[state.number]);
}

// A brush model's geometry can lie far from its own origin, so its centre is added. Otherwise a
// door's sound could seem to come from somewhere else on the map.
void CG_UpdateEntitySoundOrigin(const ClientEntity& entity) {
    const entityState& state = entity.current;
    const Vec3 centre = CG_IsBrushEntity(state) ? cgs.inlineModelCentres[state.modelindex] : kVecZero;
    CG_SysUpdateSoundOrigin(state.number, entity.drawOrigin + centre);
}

void CG_DrawEventBeam(const ClientEntity& entity) {
    CG_SysAddEntity({.reType = kRefBeam,
                     .renderfx = kRenderNoShadow,
                     .axis = kIdentityAxis,
                     .origin = entity.current.pos.trBase,
                     .oldOrigin = entity.current.origin2,
                     .customShader = cgs.media.white});
}

refEntity CG_ModelAt(ModelHandle model, Vec3 origin, const Axis& axis) {
    return {.reType = kRefModel, .model = model, .axis = axis, .origin = origin, .oldOrigin = origin};
}

TagOrientation CG_ModelTag(const refEntity& parent, ModelHandle parentModel, const char* name) {
    TagOrientation tag = {kVecZero, kIdentityAxis};
    // `backLerp` is the weight of the old frame, while the call wants the way from the old frame
    // to the new one: a `backLerp` of 0.25 becomes 0.75.
    CG_SysInterpolateTag(tag, parentModel, parent.oldFrame, parent.frame, 1 - parent.backLerp, name);
    return tag;
}

Vec3 CG_PointOnModel(const refEntity& render, Vec3 point) { return render.origin + B_VecFromLocal(point, render.axis); }

// Whatever axis the child had is overwritten. The child also takes over the parent's `backLerp`,
// so that both blend their frames alike; CG_AttachToTag leaves that field to the caller.
void CG_PlaceOnTag(refEntity& child, const refEntity& parent, ModelHandle parentModel, const char* tag) {
    child.axis = B_Matrix3Multiply(MoveToTag(child, parent, parentModel, tag), parent.axis);
    child.backLerp = parent.backLerp;
}

void CG_AttachToTag(refEntity& child, const refEntity& parent, ModelHandle parentModel, const char* tag) {
    const Axis tagAxis = MoveToTag(child, parent, parentModel, tag);
    // The order matters: the child's own turn is applied first, then the tag's, then the parent's,
    // which brings the result into world space.
    child.axis = B_Matrix3Multiply(B_Matrix3Multiply(child.axis, tagAxis), parent.axis);
}

// Calls add up by multiplying: 1.5 and then 2 gives 3. The flag records that the axes no longer
// have unit length, and a scale of 1 leaves it as it was.
void CG_ScaleAxis(refEntity& render, float scale) {
    if (scale == 1) return;
    for (Vec3& row : render.axis) row *= scale;
    render.axesScaled = true;
}
