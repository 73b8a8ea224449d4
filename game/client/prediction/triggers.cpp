/*
 * Predicts what the player touches after a command has been run: jump pads, teleporters and items.
 * It changes cg.predicted directly, so the state saved for the command already includes the result
 * and the server's answer is later compared with it. Brush triggers are tested by overlap with the
 * player's box, while items pass a chain of checks before their effect is applied. A taken item is
 * also hidden in its client entity, which keeps the following commands from taking it again.
 */
#include "game/client/prediction/triggers.h"

#include <algorithm>

#include "abi/game/events.h"
#include "abi/game/powerups.h"
#include "abi/world/contents.h"
#include "game/client/module/engine_calls.h"
#include "game/client/settings/cvars.h"
#include "game/shared/items/items.h"
#include "game/shared/items/pickup_rules.h"
#include "game/shared/player_events.h"

namespace {

constexpr int kPredictedAmmoLimit = 200;
constexpr float kHasteSpeedScale = 1.3f;
/// A taken item stays hidden for two round trips and this, by when the server has had its say.
constexpr int kHideMargin = 100;
constexpr int kHideTimeWithoutPing = 333;

// For weapons from kWeaponMachineGun to kWeaponVoz the sum is capped: 190 rounds and 50 more give
// 200. A tag outside the weapon slots changes nothing.
void AddAmmo(playerState& player, int weapon, int rounds) {
    if (!B_InRange(weapon, kWeaponSlots)) return;
    int32_t& ammo = player.ammo[weapon];
    ammo = MaxAmmoTable[weapon] == kUnlimitedAmmo ? kUnlimitedAmmo : ammo + rounds;
    if (weapon >= kWeaponMachineGun && weapon <= kWeaponVoz) ammo = std::min(ammo, kPredictedAmmoLimit);
}

/// A weapon in its place on the map only tops the ammunition up.
int RoundsInWeapon(const playerState& player, int weapon, const entityState& state) {
    // A `modelindex2` of 1 gives the full load, as team deathmatch does. Otherwise a load of 40
    // adds 15 rounds to 25, and just 1 to 40 or more.
    if (state.modelindex2 == 1 || cgs.gameType == kGameTeamDeathmatch) return state.time2;
    return player.ammo[weapon] < state.time2 ? state.time2 - player.ammo[weapon] : 1;
}

void AddPowerup(playerState& player, int powerup, int seconds) {
    if (powerup < kPowerupQuad || powerup > kPowerupFlight) return;
    int32_t& endTime = player.powerups[powerup];
    // A new powerup starts on a whole second: at command time 12345 with 30 seconds it ends at
    // 42000. A second one adds to the end time, giving 72000, and does not scale the haste speed
    // again.
    if (endTime == 0) {
        endTime = player.commandTime - player.commandTime % 1000;
        if (powerup == kPowerupHaste) player.speed = B_FloatToInt(static_cast<float>(player.speed) * kHasteSpeedScale);
    }
    endTime += seconds * 1000;
}

void ApplyItem(playerState& player, const ItemRecord& item, const entityState& state) {
    // On a major item the field holds the length of its last absence instead.
    const int quantity = item.timerTracked ? 0 : state.time2;
    // This also ends the prediction for major items, whose amount is unknown here; their pickup
    // event and hiding still happen in PickUp.
    if (quantity <= 0) return;
    const int maxHealth = player.stats[kStatMaxHealth];
    // The limit applies to the sum: 90 health and 25 more give 100 under a limit of 100.
    const auto raise = [&](PlayerStat stat, int limit) {
        player.stats[stat] = std::min(player.stats[stat] + quantity, limit);
    };
    const bool overfills = item.tag == kHealthTagSmall || item.tag == kHealthTagMega;
    switch (item.itemType) {
        case kItemHealth: return raise(kStatHealth, overfills ? 2 * maxHealth : maxHealth);
        case kItemArmor: return raise(kStatArmor, 2 * maxHealth);
        case kItemAmmo: return AddAmmo(player, item.tag, quantity);
        case kItemWeapon: return AddAmmo(player, item.tag, RoundsInWeapon(player, item.tag, state));
        case kItemPowerup: return AddPowerup(player, item.tag, quantity);
        case kItemHoldable:
            if (item.tag == kHoldableTeleporter || item.tag == kHoldableMedkit) {
                player.stats[kStatHoldable] = BG_ItemIndex(item);
            }
            return;
        default: return;
    }
}

/// What touching these leads to is more than the client can know.
bool IsLeftToServer(const ItemRecord& item, const playerState& player) {
    if (cgs.gameType == kGameOneFlag) return item.tag != kPowerupNeutralFlag;
    const int team = player.persistant[kPersistTeam];
    // In these two modes the team item of the player's own colour is not predicted.
    return (cgs.gameType == kGameCaptureTheFlag || cgs.gameType == kGameHarvester) && IsRedOrBlue(team) &&
           item.Is(kItemTeam, team);
}

bool WouldPickUp(const playerState& player, const entityState& state) {
    if (!cg_predictItems.integer || cg.time < cg.pickupHoldTime) return false;
    // The index must be checked before ItemTable is read with it further down.
    if (!BG_IsItemIndex(state.modelindex) || (state.eFlags & kEntityNoDraw)) return false;
    // The snapshot may go on showing an item that was already taken here, so the item's own timer
    // blocks a second pickup.
    if (cg.time < clientEntities[state.number].hiddenUntil) return false;
    const PickupRules rules = {cgs.gameType, cg.warmup != 0, cgs.armorTiered, cgs.weaponRespawn};
    return BG_ItemInTouchRange(player, state, cg.time, cgs.itemHeight) &&
           BG_CanItemBeGrabbed(rules, state, player, cg.time) && !IsLeftToServer(ItemTable[state.modelindex], player);
}

void PickUp(playerState& player, const entityState& state) {
    const ItemRecord& item = ItemTable[state.modelindex];
    // The entity number travels with the event so that the observer can record which item was
    // taken; the model index is the event's parameter.
    BG_PushPlayerEvent(EV_ITEM_PICKUP, state.modelindex, player, state.number);
    ApplyItem(player, item, state);
    if (item.itemType == kItemWeapon) {
        // Enough for an automatic switch to the weapon to work.
        player.stats[kStatWeapons] |= WeaponBit(item.tag);
        // Applies when the item brought no rounds, as when its quantity was 0.
        if (player.ammo[item.tag] == 0) player.ammo[item.tag] = 1;
    }

    ClientEntity& entity = clientEntities[state.number];
    entity.current.eFlags |= kEntityNoDraw;
    entity.miscTime = cg.time;
    // With an average ping of 50 the item stays hidden for 200 ms; without a measured ping, for
    // 333.
    entity.hiddenUntil = cg.time + (cg.averagePing != 0 ? 2 * cg.averagePing + kHideMargin : kHideTimeWithoutPing);
    // Until this is set again, the search by model index in player_transition.cpp passes the item
    // over.
    entity.pickupConfirmed = false;
}

void TouchBrushTrigger(playerState& player, const Bounds& box, const entityState& state) {
    if (!CG_IsBrushEntity(state)) return;
    const ClipHandle model = CG_SysInlineModelHandle(state.modelindex);
    // Start and end are the same point, so the sweep is an overlap test and `startSolid` means
    // that the box is inside the trigger.
    if (!CG_SysSweepBox(player.origin, player.origin, box.mins, box.maxs, model, kMaskAll).startSolid) return;
    // The teleport itself is not predicted: the flag is raised, and CG_RunPrediction lowers it at
    // the start of a frame.
    if (state.eType == ET_TELEPORT_TRIGGER) cg.hyperspace = true;
    if (state.eType == ET_PUSH_TRIGGER) BG_ApplyJumpPad(player, state);
}

}  // namespace

void CG_PredictTriggerTouches(const Bounds& box) {
    playerState& player = cg.predicted;
    const bool spectating = player.pm_type == kPlayerSpectator;
    // Spectators still meet teleporters and jump pads but take no items; the dead touch nothing.
    if (player.stats[kStatHealth] <= 0 || (player.pm_type != kPlayerNormal && !spectating)) return;

    for (const entityState& state : CG_TriggerEntities()) {
        if (state.eType != ET_ITEM) {
            TouchBrushTrigger(player, box, state);
        } else if (!spectating && WouldPickUp(player, state)) {
            PickUp(player, state);
        }
    }
    // Runs after the loop, so that a pad touched in this move counts. If the recorded frame is not
    // this move's, the player has left the pad and it is forgotten.
    if (player.jumppadFrame != player.moveFrameCount) {
        player.jumppadFrame = 0;
        player.jumppad_ent = 0;
    }
}
