/*
 * Runs the weapon's states for one step: ready, firing, dropping and raising, timed by weaponTime.
 * PM_WeaponStep counts the timer down, lets BeginSwitch start a change and, once the timer is out,
 * hands over to ActWithIdleWeapon, which finishes a drop or a raise, or fires. Using a holdable
 * item takes the place of switching and firing for that step.
 */
#include <algorithm>

#include "abi/game/entity_state.h"
#include "game/shared/items/items.h"
#include "game/shared/movement/move_step.h"

namespace {

constexpr int kNoAmmoMsec = 500;
// A factor, while the scout's value is a divisor: a reload of 800 ms takes about 615 with haste
// and 640 for a scout.
constexpr double kHasteReloadScale = 1 / 1.3;
constexpr double kScoutReloadSpeed = 1.25;

bool IsTriggerPulled(const MoveStep& step) { return step.Pressed(kButtonAttack) && !step.Has(kMoveFireHeldBack); }

bool Holds(const playerState& player, int weapon) {
    return B_InRange(weapon, kWeaponSlots) && (player.stats[kStatWeapons] & WeaponBit(weapon));
}

// Adds rather than assigns, so a timer that ran past zero is credited. At -5, a reload of 100 ms
// leaves 95, which keeps the rate of fire independent of the step's length.
void Delay(playerState& player, int32_t msec) { player.weaponTime = B_WrappingAdd(player.weaponTime, msec); }

void BecomeReady(playerState& player) {
    // Drops any time below zero, so that idling does not build up credit for the next shot.
    player.weaponTime = 0;
    player.weaponstate = kWeaponReady;
}

void PM_AddSpin(playerState& player, double amount) {
    int32_t& spin = player.stats[kStatChaingunSpin];
    spin = std::clamp(B_FloatToInt(spin + amount), 0, kFullChaingunSpin);
}

/// True when a fresh press of the use key takes up the step.
bool UseHoldable(MoveStep& step) {
    const bool fresh = step.Pressed(kButtonUse) && !step.Has(kMoveUseHeld);
    step.SetFlag(kMoveUseHeld, step.Pressed(kButtonUse));
    int32_t* stats = step.ps.stats;
    const int holdable = BG_HoldableTag(stats[kStatHoldable]);
    // Flight is not used up by the key: it thrusts for as long as the key is held.
    if (!fresh || holdable == kHoldableFlight) return false;

    // A medkit is kept when health is already at the maximum plus the bonus. The sum is in 64
    // bits, so a large maximum cannot overflow it.
    if (holdable != kHoldableMedkit || stats[kStatHealth] < int64_t{stats[kStatMaxHealth]} + kMedkitBonus) {
        step.PushEvent(EV_USE_ITEM0 + holdable);
        stats[kStatHoldable] = 0;
    }
    // Also true for a refused medkit: the press still uses up the step.
    return true;
}

void BeginSwitch(MoveStep& step) {
    playerState& player = step.ps;
    const int wanted = step.cmd.weapon;
    if (wanted == player.weapon || wanted == kWeaponNone || !Holds(player, wanted)) return;
    if (player.weaponstate == kWeaponDropping) return;

    step.PushEvent(EV_CHANGE_WEAPON);
    if (wanted == kWeaponHands) {
        PM_StartTorso(step, kTorsoStandGauntlet);
        player.weaponstate = kWeaponReady;
        player.weapon = kWeaponHands;
    } else {
        player.weaponstate = kWeaponDropping;
        Delay(player, step.settings.weaponDropTime);
        PM_StartTorso(step, kTorsoDrop);
    }
}

void RaiseWeapon(MoveStep& step) {
    playerState& player = step.ps;
    // Checked again, since the wish or the weapons held may have changed during the drop.
    player.weapon = Holds(player, step.cmd.weapon) ? step.cmd.weapon : int{kWeaponNone};
    player.weaponstate = kWeaponRaising;
    Delay(player, step.settings.weaponRaiseTime);
    player.stats[kStatChaingunSpin] = 0;
    PM_StartTorso(step, kTorsoRaise);
}

void Reload(MoveStep& step) {
    playerState& player = step.ps;
    double msec = step.settings.reloadTime[player.weapon];
    if (player.weapon == kWeaponChaingun) {
        // Below full spin, shots are twice as far apart, and the spin gains the doubled time: with
        // a reload of 50 ms, 100.
        if (player.stats[kStatChaingunSpin] < kFullChaingunSpin) msec *= 2;
        PM_AddSpin(player, msec);
    }
    if (step.HasPowerup(kPowerupHaste)) {
        msec *= kHasteReloadScale;
    } else if (step.IsScout()) {
        msec /= kScoutReloadSpeed;
    }
    Delay(player, B_FloatToInt(msec));
}

void Fire(MoveStep& step) {
    playerState& player = step.ps;
    // Swallows one attack: the flag clears itself, and no ammo is spent.
    if (step.Has(kMoveSwallowAttack)) {
        step.SetFlag(kMoveSwallowAttack, false);
        player.eFlags &= ~kEntityFiring;
        return BecomeReady(player);
    }
    const bool gauntlet = player.weapon == kWeaponGauntlet;
    if (gauntlet && !step.move.gauntletWillHit) return BecomeReady(player);
    PM_StartTorso(step, gauntlet ? kTorsoAttackGauntlet : kTorsoAttack);
    player.weaponstate = kWeaponFiring;

    int32_t& ammo = player.ammo[player.weapon];
    if (ammo == 0) {
        // An empty weapon still waits 500 ms, which keeps the event from repeating at every step.
        step.PushEvent(EV_NOAMMO);
        return Delay(player, kNoAmmoMsec);
    }
    if (ammo != kUnlimitedAmmo) ammo = B_WrappingSub(ammo, 1);
    step.PushEvent(EV_FIRE_WEAPON);
    Reload(step);
}

void ActWithIdleWeapon(MoveStep& step) {
    playerState& player = step.ps;
    if (player.weaponstate == kWeaponDropping) return RaiseWeapon(step);
    if (player.weaponstate == kWeaponRaising) {
        player.weaponstate = kWeaponReady;
        return PM_StartTorso(step, PM_StandingTorso(player.weapon));
    }
    if (player.weapon == kWeaponHands) return;
    if (IsTriggerPulled(step)) return Fire(step);
    BecomeReady(player);
    PM_AddSpin(player, -step.frameMsec);
}

}  // namespace

void PM_WeaponStep(MoveStep& step) {
    playerState& player = step.ps;
    if (step.Has(kMoveRespawned)) return;
    // A client predicts from a state that the server sent, so the weapon's number is not to be trusted.
    if (player.stats[kStatHealth] <= 0 || !B_InRange(player.weapon, kWeaponSlots)) {
        player.weapon = kWeaponNone;
        return;
    }
    // The range check above is what permits indexing ammo here. The hook shows as firing even
    // without ammo.
    if (IsTriggerPulled(step) && (player.ammo[player.weapon] != 0 || player.weapon == kWeaponHook)) {
        player.eFlags |= kEntityFiring;
    }
    if (UseHoldable(step)) return;

    if (player.weaponTime > 0) player.weaponTime -= step.frameMsec;
    // A shot's delay has to run out before a switch, while a raise can be cut short by one.
    if (player.weaponTime <= 0 || player.weaponstate != kWeaponFiring) BeginSwitch(step);
    if (player.weaponTime <= 0) ActWithIdleWeapon(step);
}
