/*
 * Draws missiles, both flying and at rest, and hooks that have latched. Both entry points first
 * get the weapon's record through WeaponOf, then add the trail or beam, and then build the
 * projectile's model. They differ mainly in how the model is turned. Drawing can change the
 * entity's state: a bad weapon number is replaced, and a missile loses two powerup bits.
 */
#include "abi/game/powerups.h"
#include "base/math/angles.h"
#include "base/math/directions.h"
#include "game/client/entities/drawing.h"
#include "game/client/hud/item_presentation.h"
#include "game/client/module/engine_calls.h"
#include "game/client/players/players.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"
#include "game/client/weapons/weapons.h"
#include "game/shared/trajectory.h"

namespace {

constexpr float kPlasmaBallRadius = 16;
constexpr float kSpinDegreesPerMs = 0.25f;
/// A whole number of turns, so that the angle keeps its precision however long the level runs.
constexpr int kSpinPeriod = 1440;

// A number that is no weapon is replaced in the state itself, before it serves as an index, so the
// callers' later tests of `state.weapon` see the corrected value.
const WeaponInfo& WeaponOf(entityState& state) {
    if (!IsWeapon(state.weapon)) state.weapon = kWeaponNone;
    CG_LoadWeaponMedia(state.weapon);
    return weaponInfos[state.weapon];
}

refEntity ProjectileModel(const ClientEntity& entity, const WeaponInfo& weapon, const Axis& axis) {
    refEntity render = CG_ModelAt(weapon.projectileMesh, entity.drawOrigin, axis);
    render.renderfx = kRenderNoShadow;
    render.skinNumber = cg.clientFrame & 1;
    return render;
}

Axis FlightAxis(const entityState& state) {
    const bool resting = state.pos.trType == kTrajectoryStationary;
    if (resting && state.weapon == kWeaponProxLauncher) return B_AxisFromAngles(state.angles);
    Vec3 forward = state.pos.trDelta;
    // B_VecNormalize returns the former length. A missile without velocity has no direction to
    // face, so it points up.
    if (B_VecNormalize(forward) == 0) forward = kVecUp;
    // At rest the roll comes from the state and stays put. In flight it follows the time: at 1800
    // ms the remainder is 360, which gives 90 degrees.
    const float roll =
        resting ? static_cast<float>(state.time) : static_cast<float>(cg.time % kSpinPeriod) * kSpinDegreesPerMs;
    return B_AxisFromDirection(forward, roll);
}

void AddTrailLightAndSound(ClientEntity& entity, const WeaponInfo& weapon) {
    if (weapon.projectileTrailRoutine) weapon.projectileTrailRoutine(entity, weapon);
    if (weapon.projectileLightRadius != 0) {
        CG_SysAddLight(entity.drawOrigin, weapon.projectileLightRadius, weapon.projectileLightColour);
    }
    if (weapon.projectileSound) {
        const Vec3 velocity = BG_EvaluateTrajectoryDelta(entity.current.pos, cg.time);
        CG_SysAddLoopSound(entity.current.number, entity.drawOrigin, velocity, weapon.projectileSound);
    }
}

}  // namespace

void CG_DrawMissileEntity(ClientEntity& entity) {
    entityState& state = entity.current;
    const WeaponInfo& weapon = WeaponOf(state);
    entity.drawAngles = state.angles;
    AddTrailLightAndSound(entity, weapon);
    // Plasma is a sprite without a model or axis, so it leaves here, after its trail, light and
    // sound have been added.
    if (state.weapon == kWeaponPlasma) {
        return CG_SysAddEntity({.reType = kRefSprite,
                                .origin = entity.drawOrigin,
                                .oldOrigin = entity.drawOrigin,
                                .customShader = cgs.media.plasmaBall,
                                .radius = kPlasmaBallRadius});
    }

    refEntity render = ProjectileModel(entity, weapon, FlightAxis(state));
    if (state.weapon == kWeaponGrenadeLauncher) render.shaderColor = CG_GrenadeColor(state);
    if (state.weapon == kWeaponProxLauncher && state.generic1 == kTeamBlue) render.model = cgs.media.blueMineModel;
    // Cleared before the state is handed on below, so that the projectile is not drawn with the
    // look of these two powerups. There is no CG_SysAddEntity here, because
    // CG_AddBodyPowerupShells is given the model to add.
    state.powerups &= ~(PowerupBit(kPowerupInvisibility) | PowerupBit(kPowerupRegeneration));
    // Null when `clientNum` is no valid client; the missile then counts as belonging to no team.
    const ClientInfo* owner = CG_ValidClient(state.clientNum);
    CG_AddBodyPowerupShells(render, state, owner ? owner->team : kTeamFree);
}

void CG_DrawGrappleEntity(ClientEntity& entity) {
    entityState& state = entity.current;
    const WeaponInfo& weapon = WeaponOf(state);
    entity.drawAngles = state.angles;
    CG_GrappleBeam(entity, weapon);

    refEntity render = ProjectileModel(entity, weapon, B_AxisFromAngles(state.angles));
    // Here `generic1` is a direction packed into a byte. Only the model is shifted along it: the
    // beam has been drawn already and `drawOrigin` stays as it is.
    render.origin += B_DirFromByte(state.generic1) * cg_latchedHookOffset.value;
    CG_SysAddEntity(render);
}
