// A weapon in a hand, be it a player model's or the viewer's own: the gun, its moving parts, its flash and its hum.

#include <algorithm>

#include "abi/game/powerups.h"
#include "base/math/angles.h"
#include "game/client/effects/scatter.h"
#include "game/client/entities/entities.h"
#include "game/client/module/engine_calls.h"
#include "game/client/players/players.h"
#include "game/client/prediction/collision.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"
#include "game/client/weapons/beams.h"
#include "game/client/weapons/weapons.h"

namespace {

constexpr int kGhostGunStyle = 3;
constexpr float kRailReloadTime = 1500;
constexpr uint8_t kLeastGreen = 64;

/// In degrees a ms.
constexpr float kBarrelSpeed = 0.9f;
constexpr float kBarrelCoastTime = 1000;

constexpr int kFlashTime = 20;
constexpr float kFlashRoll = 10;
constexpr int kFlashLight = 300, kMachineGunFlashLight = 200;

bool IsFiring(const ClientEntity& entity) { return entity.current.eFlags & kEntityFiring; }

/// The one shader that takes the place of the gun's own, or 0.
ShaderHandle ReplacementShader(const entityState& state) {
    const CGMedia& media = cgs.media;
    const bool own = state.clientNum == CG_ViewedClient();
    // The order sets which effect wins: the shell for other players first, then invisibility, then
    // the viewer's ghost gun. A shell whose shader is 0 is passed over, and the next test decides.
    if (!own && CG_HasGameFlag(kCustomNoPlayerClip) && media.noPlayerClipShell) return media.noPlayerClipShell;
    if (CG_HasPowerup(state, kPowerupInvisibility) && media.invisibilityShell) return media.invisibilityShell;
    return own && cg_drawGun.integer == kGhostGunStyle ? media.ghostWeaponShell : 0;
}

// A replacement is drawn instead of the part, which is then not added itself. Otherwise the part
// goes in first and the powerup shells over it, both of them if the player holds both. The gun,
// barrel and hook ammo all pass through here, so they change their look together.
void CG_AddWeaponPowerupShells(const refEntity& gun, const entityState& state) {
    if (const ShaderHandle replacement = ReplacementShader(state)) return CG_AddShell(gun, replacement);
    CG_SysAddEntity(gun);
    if (CG_HasPowerup(state, kPowerupBattleSuit)) CG_AddShell(gun, cgs.media.battleSuitWeaponShell);
    if (CG_HasPowerup(state, kPowerupQuad)) CG_AddShell(gun, cgs.media.quadWeaponShell);
}

/// The railgun's glow comes back as it reloads.
ByteColor ViewGunColour(const playerState& viewer) {
    const Vec3 colour = cgs.clients[viewer.clientNum].firstColour;
    if (viewer.weapon == kWeaponRailgun && viewer.weaponstate == kWeaponFiring) {
        // weaponTime counts down from the shot: at 1500 the gun is black, at 750 it has half its
        // colour, and at 0 all of it.
        return ToByteColor(Color::FromRgb(colour * (1 - static_cast<float>(viewer.weaponTime) / kRailReloadTime)));
    }
    ByteColor bytes = ToByteColor(Color::FromRgb(colour));
    // A pure red of 255, 0, 0 becomes 255, 64, 0. The reloading railgun returns above without this
    // floor, so its glow can start from black.
    bytes.g = std::max(bytes.g, kLeastGreen);
    return bytes;
}

void AddLoopSound(ClientEntity& entity, const WeaponInfo& weapon) {
    // The pose remembers whether the firing sound is the one that plays. A firing weapon that has
    // no such sound keeps its idle hum.
    entity.pose.firingLoop = IsFiring(entity) && weapon.firingLoopSound;
    const SoundHandle sound = entity.pose.firingLoop ? weapon.firingLoopSound : weapon.idleLoopSound;
    // Has to be repeated in each frame, because CG_DrawFrame clears the loop sounds at its start.
    if (sound) CG_SysAddLoopSound(entity.current.number, entity.drawOrigin, kVecZero, sound);
}

// Works the angle out from the moment the trigger last changed instead of adding a little in each
// frame, so the spin does not depend on the frame rate. It also updates the pose when the trigger
// changes, and so does more than read.
float SpinBarrel(ClientEntity& entity) {
    PlayerPose& pose = entity.pose;
    const float elapsed = static_cast<float>(cg.time - pose.barrelTime);
    const float coasted = std::min(elapsed, kBarrelCoastTime);
    // Spinning turns 90 degrees in 100 ms. Coasting slows down: it has covered 350 degrees after
    // 500 ms and holds at 450 from 1000 ms on, as `coasted` stops growing there.
    const float turn =
        pose.barrelSpinning ? elapsed * kBarrelSpeed : coasted * 0.5f * (kBarrelSpeed + 1 - coasted / kBarrelCoastTime);
    const float angle = pose.barrelAngle + turn;
    if (pose.barrelSpinning == IsFiring(entity)) return angle;

    // The trigger has changed: the angle reached so far becomes the new base and the clock
    // restarts, so the barrel goes on from where it is without a jump.
    pose.barrelTime = cg.time;
    pose.barrelAngle = B_QuantizeAngle(angle);
    pose.barrelSpinning = IsFiring(entity);
    // Reached only in the frame in which firing stops, so the wind-down plays once.
    if (!pose.barrelSpinning && entity.current.weapon == kWeaponChaingun) {
        CG_SysStartSound(nullptr, entity.current.number, kChannelWeapon, CG_WeaponInfo(kWeaponChaingun).windDownSound);
    }
    return angle;
}

refEntity PartOnGun(const refEntity& gun, ModelHandle model, const char* tag, float roll) {
    // The roll goes into the part's own axis before the part is hung on the gun's tag.
    refEntity part = CG_PartOf(gun, model, B_AxisFromAngles({0, 0, roll}));
    CG_AttachToTag(part, gun, gun.model, tag);
    return part;
}

/// `fighter` is the entity as the snapshot has it, without prediction.
bool IsFlashing(const ClientEntity& entity, const ClientEntity& fighter) {
    // The hook shows its flash whenever it is held, and the lightning gun and the gauntlet for as
    // long as they fire. Other weapons show it for 20 ms: a shot at 1000 still flashes at 1020.
    const int weapon = entity.current.weapon;
    if (weapon == kWeaponHook) return true;
    if ((weapon == kWeaponLightning || weapon == kWeaponGauntlet) && IsFiring(fighter)) return true;
    return cg.time - entity.muzzleFlashTime <= kFlashTime;
}

/// The view weapon's own flash is drawn through walls, and would light their far side.
Vec3 ViewFlashLightPoint(const entityState& state) {
    constexpr float kRetreat = kMuzzleDistance - 1;
    const Vec3 forward = cg.scene.viewAxis[kAxisForward];
    const float drop = state.weapon == kWeaponLightning ? 8 : 6;
    const Vec3 point = cg.scene.viewOrigin + forward * kMuzzleDistance - cg.scene.viewAxis[kAxisUp] * drop;
    // Looks for a wall between the light's point and a spot 28 units ahead of the eye.
    const TraceResult ahead =
        CG_TraceLine(point, cg.scene.viewOrigin + forward * (2 * kMuzzleDistance), state.number, kMaskDeadSolid);
    // With nothing ahead the light stays 14 units out. A wall halfway along the trace draws it
    // back by 6.5, and one right at the point by 13, leaving it 1 unit in front of the eye.
    return point - forward * (kRetreat * (1 - ahead.fraction));
}

void DrawFlash(const refEntity& gun, const WeaponInfo& weapon, const ClientEntity& entity, bool inView) {
    const entityState& state = entity.current;
    ClientEntity& fighter = clientEntities[state.number];
    // Ends the beam as well as the flash: a lightning gun that is not firing gets no further than
    // this, unless its last muzzle flash is still fresh.
    if (!weapon.flashMesh || !IsFlashing(entity, fighter)) return;

    refEntity flash = PartOnGun(gun, weapon.flashMesh, "tag_flash", CG_RandomAround(0, kFlashRoll));
    const ClientInfo* client = CG_ValidClient(state.clientNum);
    if (state.weapon == kWeaponRailgun && client) flash.shaderColor = ToByteColor(Color::FromRgb(client->firstColour));
    // cg_muzzleFlash hides only the view weapon's flash and its light. The muzzle point and the
    // beam below still need the flash placed on its tag.
    const bool shown = !inView || cg_muzzleFlash.integer;
    if (shown) CG_SysAddEntity(flash);

    // In first person the beams start at the view weapon, and not at the gun of the unseen body.
    if (!inView && CG_IsOwnView(entity)) return;
    fighter.pose.muzzlePoint = flash.origin;
    CG_DrawLightningBeam(entity, flash.origin);
    if (!shown || weapon.flashLightColour == kVecZero) return;
    CG_SysAddLight(inView ? ViewFlashLightPoint(state) : flash.origin,
                   CG_Flicker(state.weapon == kWeaponMachineGun ? kMachineGunFlashLight : kFlashLight),
                   weapon.flashLightColour);
}

}  // namespace

// Draws the gun for both uses: `viewer` is given for the view weapon and null for the gun on a
// player model. Only the first takes the viewer's colour, and only the second hums.
void CG_DrawPlayerWeapon(const refEntity& parent, const playerState* viewer, ClientEntity& entity) {
    const entityState& state = entity.current;
    const WeaponInfo& weapon = CG_WeaponInfo(state.weapon);
    if (!weapon.gunMesh) return;
    if (!viewer) AddLoopSound(entity, weapon);

    refEntity gun = CG_PartOf(parent, weapon.gunMesh);
    if (viewer) gun.shaderColor = ViewGunColour(*viewer);
    // The gun has to be on its tag before the barrel, ammo and flash are built, because they take
    // their places from it.
    CG_PlaceOnTag(gun, parent, parent.model, "tag_weapon");
    CG_AddWeaponPowerupShells(gun, state);
    if (weapon.barrelMesh) {
        CG_AddWeaponPowerupShells(PartOnGun(gun, weapon.barrelMesh, "tag_barrel", SpinBarrel(entity)), state);
    }
    if (weapon.hookAmmoMesh && !(IsFiring(entity) && cg.predicted.weapon == kWeaponHook)) {
        CG_AddWeaponPowerupShells(PartOnGun(gun, weapon.hookAmmoMesh, "tag_ammo", 0), state);
    }
    // Runs last, with the gun in its final place, as the flash's origin becomes the start of the
    // lightning beam.
    DrawFlash(gun, weapon, entity, viewer != nullptr);
}
