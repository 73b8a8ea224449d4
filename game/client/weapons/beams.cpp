// The lightning gun's beam and the railgun's trail.

#include "game/client/weapons/beams.h"

#include <algorithm>

#include "base/math/angles.h"
#include "game/client/effects/local_entity.h"
#include "game/client/effects/scatter.h"
#include "game/client/entities/drawing.h"
#include "game/client/entities/entities.h"
#include "game/client/hud/item_presentation.h"
#include "game/client/module/engine_calls.h"
#include "game/client/players/players.h"
#include "game/client/prediction/collision.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"
#include "game/client/weapons/weapons.h"
#include "game/shared/player_body.h"
#include "game/shared/world_reach.h"

namespace {

constexpr float kStandardFov = 90;
constexpr float kDropPerDegree = 0.2f;

constexpr float kCrackleStandOff = 16;
constexpr float kSmallestCrackle = 0.125f;

constexpr float kRailBrightness = 0.75f;
constexpr float kRailCoreRadius = 256;
constexpr int kSpiralRailStyle = 2;
constexpr int kSpiralStart = 20, kSpiralSpacing = 5;
constexpr float kSpiralDegreesPerDisc = 10;
constexpr float kSpiralRadius = 4, kSpiralGrowth = 6;
constexpr float kDiscRadius = 1.1f;
constexpr int kDiscLife = 600;

/// The entity's aim lags the view; cg_trueLightning says how much of that to hide.
Vec3 OwnBeamAngles(const ClientEntity& entity) {
    if (cg_trueLightning.value == 0) return cg.viewAngles;
    return cg.viewAngles + B_AnglesDelta(entity.drawAngles, cg.viewAngles) * (1 - cg_trueLightning.value);
}

ShaderHandle ChosenBolt() {
    // The cvar counts from 1, so style 1 is the first bolt. A number out of range also picks the
    // first, and a bolt without a shader gives way to currentBolt.
    const int style = cg_lightningStyle.integer - 1;
    const ShaderHandle bolt = beamMedia.bolts[B_InRange(style, beamMedia.bolts.size()) ? style : 0];
    return bolt ? bolt : beamMedia.currentBolt;
}

/// It shrinks at close range, where it would hide the target.
void DrawCrackle(Vec3 muzzle, Vec3 end) {
    Vec3 direction = end - muzzle;
    const float length = B_VecNormalize(direction);
    const Vec3 origin = end - direction * (Dot(direction, cg.scene.viewAxis[kAxisForward]) * kCrackleStandOff);
    refEntity crackle = CG_ModelAt(beamMedia.crackle, origin, B_AxisFromAngles(CG_RandomAngles()));
    const float cap = cg_lightningImpactCap.value;
    // With a cap of 200, an impact 100 units away is drawn at half size, and one nearer than 25
    // stays at an eighth. A cap of 0 fails the test, so it does not reach the division.
    if (length < cap) CG_ScaleAxis(crackle, std::max(length / cap, kSmallestCrackle));
    CG_SysAddEntity(crackle);
}

/// From where the server says that the shot began to where the gun is seen, along the view's axes.
Vec3 RailStartOffset(const ClientInfo& shooter) {
    // Compares addresses, so the caller must pass the element of cgs.clients itself; a copy of the
    // viewed client would be taken for somebody else.
    if (&shooter != &cgs.clients[CG_ViewedClient()]) return {0, 5, -4};
    if (cg.thirdPerson) return {0, -5.5f, -3.5f};
    // Only a view wider than 90 degrees lowers the start; a narrower one would give a negative
    // drop and is held at 0.
    const float drop = std::max(0.0f, CG_WideViewDrop(cg_fov.value));
    return {cg_gunX.value + 4, cg_gunY.value * 0.75f, cg_gunZ.value - 4 - drop};
}

void SpawnRailLine(RefEntityType type, ShaderHandle shader, Vec3 start, Vec3 end, Vec3 colour) {
    LocalEntity& line = CG_StartLocalEntity(LocalEntityKind::kColourFade, start, cg.time, cg_railTrailTime.integer);
    line.rgba = Color::FromRgb(colour);
    line.render.reType = type;
    // The line runs between two points: the start is the entity's origin and the far end goes
    // here.
    line.render.oldOrigin = end;
    line.render.customShader = shader;
    line.render.radius = kRailCoreRadius;
}

void SpawnRailSpiral(Vec3 start, Vec3 end, Vec3 colour) {
    Vec3 direction = end - start;
    // A longer one would push its own beginning, and every other effect, out of the pool.
    const int length = std::min(B_FloatToInt(B_VecNormalize(direction)), kMaxLocalEntities / 2 * kSpiralSpacing);
    Vec3 outwards;
    // `direction` has unit length by now, because B_VecNormalize shortened it in place while
    // giving back the length.
    B_MakePerpendicular(outwards, direction);
    // Discs sit every 5 units from 20 onwards, leaving the space at the gun free. A shot of 30
    // units gets two, at 20 and 25, and one of 20 or less gets none.
    for (int along = kSpiralStart; along < length; along += kSpiralSpacing) {
        const Vec3 origin = start + direction * static_cast<float>(along) + outwards * kSpiralRadius;
        // Discs farther along live longer, 610 ms at 20 units and 700 at 200, so the spiral
        // vanishes from the gun outwards.
        LocalEntity& disc = CG_StartLocalEntity(LocalEntityKind::kMovingPuff, origin, cg.time, kDiscLife + along / 2);
        disc.behaviour = kLocalKeepSize;
        // Each disc drifts away from the beam's line, so the whole spiral widens as it ages.
        disc.motion = {
            .trType = kTrajectoryLinear, .trTime = cg.time, .trBase = origin, .trDelta = outwards * kSpiralGrowth};
        disc.render.reType = kRefSprite;
        disc.render.radius = kDiscRadius;
        disc.render.customShader = beamMedia.railDisc;
        disc.render.shaderColor = ToByteColor(Color::FromRgb(colour));
        // Ten degrees a disc makes a full turn in 36 discs, or 180 units of beam.
        outwards = B_RotateAroundDirection(direction, outwards, kSpiralDegreesPerDisc);
    }
}

}  // namespace

// Judges by the leg animation alone: the two crouching ones give the low height, and others, such
// as jumping, count as standing.
float CG_EyeHeight(const entityState& player) {
    const int legs = AnimationNumber(player.legsAnim);
    return legs == kLegsCrouchWalk || legs == kLegsCrouchIdle ? kCrouchedViewHeight : kStandingViewHeight;
}

// A view of 110 degrees gives a drop of 4 units and one of 80 gives -2. A caller that wants no
// lift has to clamp the result, as RailStartOffset does.
float CG_WideViewDrop(float fov) { return (fov - kStandardFov) * kDropPerDegree; }

void CG_DrawLightningBeam(const ClientEntity& entity, Vec3 muzzle) {
    const entityState& state = entity.current;
    if (state.weapon != kWeaponLightning) return;
    // Has to come before ChosenBolt and DrawCrackle, which read beamMedia.
    CG_LoadWeaponMedia(kWeaponLightning);

    const bool ownView = CG_IsOwnView(entity);
    const Vec3 forward = B_AnglesToForward(ownView ? OwnBeamAngles(entity) : entity.drawAngles);
    // The viewer's own beam is traced from the camera, so it ends where the view points. Other
    // players' eyes are worked out from their drawn origin and their legs.
    const Vec3 eye = ownView ? cg.scene.viewOrigin : entity.drawOrigin + kVecUp * CG_EyeHeight(state);
    const Vec3 start = eye + forward * kMuzzleDistance;
    // The range counts from the start point, 14 units ahead of the eye. The holder's number is
    // passed to the trace so that the beam does not stop at its own player.
    const TraceResult hit = CG_TraceLine(start, start + forward * kLightningRange, state.number, kMaskShot);

    // The trace settles only the far end. The near end is the gun's muzzle, so the visible beam
    // may slant a little against the traced line.
    CG_SysAddEntity({.reType = kRefLightning, .origin = hit.endPos, .oldOrigin = muzzle, .customShader = ChosenBolt()});
    // A fraction of 1 means that the beam ended in the air; surfaces marked as taking no impacts
    // get no crackle either.
    if (cg_lightningImpact.integer && hit.fraction < 1 && !(hit.surfaceFlags & kSurfaceNoImpact)) {
        DrawCrackle(muzzle, hit.endPos);
    }
}

void CG_DrawRailTrail(const ClientInfo& shooter, Vec3 start, Vec3 end) {
    CG_LoadWeaponMedia(kWeaponRailgun);
    start += B_VecFromLocal(RailStartOffset(shooter), cg.scene.viewAxis);
    // A forced colour replaces both of the shooter's colours and is used at full strength. The
    // shooter's own are dimmed to three quarters for the core and the rings, but not for the
    // spiral.
    const std::optional<Vec3> forced = CG_ForcedWeaponColor(shooter);
    SpawnRailLine(kRefRailCore, beamMedia.railCore, start, end, forced.value_or(shooter.firstColour * kRailBrightness));
    // The core is drawn in either style; the second colour then goes to the spiral or to the
    // rings, not to both.
    if (cg_railStyle.integer == kSpiralRailStyle)
        return SpawnRailSpiral(start, end, forced.value_or(shooter.secondColour));
    SpawnRailLine(kRefRailRings, beamMedia.railDisc, start, end,
                  forced.value_or(shooter.secondColour * kRailBrightness));
}
