/*
 * Handles what players throw away or have knocked from their hands, and how a thrown flag moves on
 * through the map. A deliberate drop has three steps: G_DropAllowed checks the rules, G_DropStart
 * finds a place and a velocity, and G_LaunchDroppedItem or G_ThrowCarriedFlag creates the entity
 * from that Throw. G_TackleFlag builds its own Throw and joins at the last step. With
 * g_flagPhysics, a thrown flag also gets a frame action that lets jump pads, teleporters and
 * capture zones act on it.
 */
#include "game/server/items/throwing.h"

#include "base/math/angles.h"
#include "base/text/format.h"
#include "game/server/entities/config_index.h"
#include "game/server/entities/events.h"
#include "game/server/items/dropped_items.h"
#include "game/server/items/item_spawn.h"
#include "game/server/level/level.h"
#include "game/server/modes/flags.h"
#include "game/server/modes/teams.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"
#include "game/server/world/teleport.h"
#include "game/server/world/triggers.h"

namespace {

constexpr int kThrownLifeMsec = 10000;
constexpr float kDropDistance = 64;

struct DropRule {
    const char* name;
    int enablingBit;  ///< Of g_dropCmds; runes go by g_runes.
};

/// By DropKind.
constexpr DropRule kDropRules[] = {{"DropFlag", 0x1}, {"DropPowerup", 0x2}, {"DropRune", 0}, {"DropWeapon", 0x4}};

/// What the drop is not, or null when it is allowed.
const char* Objection(DropKind kind) {
    // The first rule that fails supplies the end of the message, as in "DropFlag is not enabled on
    // this server." With g_dropCmds at 5, flags and weapons pass the first check and powerups do
    // not. The table is indexed by DropKind, so both must keep the same order.
    const GameType type = G_GameType();
    const bool isGear = kind == kDropPowerup || kind == kDropWeapon;
    const bool gearIsFixed =
        type == kGameClanArena || type == kGameDomination || type == kGameAttackDefend || type == kGameRedRover;

    if (kind != kDropRune && !(g_dropCmds.integer & kDropRules[kind].enablingBit)) return "enabled on this server";
    if (kind == kDropFlag && !G_IsFlagGame()) return "available in non-flag gametypes";
    if (isGear && !IsTeamGame(type)) return "available in non-team gametypes";
    if ((isGear && gearIsFixed) || (kind == kDropRune && type == kGameRace)) {
        return B_FormatTemp("available in %s", GameTypeLongName(type));
    }
    if (G_InTimeout()) return "available during a pause or timeout";
    return isGear && g_instaGib.integer ? "available in InstaGib" : nullptr;
}

// The item's whole box is swept from the player to `end`, so a thin wall between them counts as
// well as a tight spot at the end. The thrower is left out of the sweep, as the box starts inside
// them.
bool HasRoom(const GameEntity& player, Vec3 end, bool isFlag) {
    const Vec3 origin = player.client->ps.origin;
    return G_SysSweepBox(origin, kItemMins, G_ItemMaxs(isFlag), end, player.Number(), kMaskSolid).fraction == 1;
}

/// The flag flies on in this very frame.
void Redirect(GameEntity& flag, Vec3 origin, Vec3 velocity) {
    G_SetItemFlying(flag, origin, velocity);
    // A trajectory is measured from `trTime`, so an earlier start counts as flight already done:
    // at 800 units per second and a 25 ms frame, the flag is 20 units along.
    flag.state.pos.trTime -= level.frameMsec;
}

void PushFlag(GameEntity& flag, const GameEntity& pad) {
    G_PushSound(flag, G_SoundConfigIndex(kJumpPadSound));
    // The pad's `origin2` serves as the new velocity and replaces the flag's old one entirely.
    Redirect(flag, flag.currentOrigin, pad.state.origin2);
}

/// False when the teleporter leads nowhere.
bool TeleportFlag(GameEntity& flag, const GameEntity& teleporter) {
    constexpr float kExitLift = 96;
    const GameEntity* exit = G_TeleporterExit(teleporter);
    if (!exit) return false;

    G_EntitySound(flag, G_SoundConfigIndex("sound/world/teleout.ogg"));
    // The flag leaves along the exit's facing, whatever its speed on entry, and the lift is added
    // after the truncation.
    const Vec3 velocity = Truncated(B_AnglesToForward(exit->state.angles) * kTeleportExitSpeed) + kVecUp * kExitLift;
    Redirect(flag, exit->state.origin, velocity);
    G_EntitySound(flag, G_SoundConfigIndex("sound/world/telein.ogg"));
    return true;
}

void G_ThrownFlagFrame(GameEntity& flag) {
    // The entities are looked up around the place where the flag was when the frame action began,
    // even if a trigger then moves it.
    for (const int number : G_EntitiesAround(flag.currentOrigin, kItemRadius)) {
        GameEntity& trigger = gameEntities[number];
        if (trigger.IsClass("trigger_push")) PushFlag(flag, trigger);
        if (trigger.IsClass("trigger_teleport") && !TeleportFlag(flag, trigger)) return;
        if (trigger.IsClass("trigger_capturezone")) trigger.touchAction(trigger, flag);
        // A capture zone's touch can release the flag, so the remaining triggers must not see it.
        if (!flag.inUse) return;
    }
}

}  // namespace

bool G_DropAllowed(GameEntity& player, DropKind kind) {
    if (kind == kDropRune && !g_runes.integer) {
        G_SendPrint(player.Number(), "Runes are not enabled on this server.\n");
        return false;
    }
    if (const char* objection = Objection(kind)) {
        G_SendPrint(player.Number(), "%s is not %s.\n", kDropRules[kind].name, objection);
        return false;
    }
    // A spectator is refused here without a message.
    return player.client && player.client->ps.pm_type != kPlayerSpectator;
}

std::optional<Throw> G_DropStart(GameEntity& player, bool isFlag) {
    const playerState& state = player.client->ps;
    Throw start = {state.origin, kVecZero};
    if (isFlag && g_throwFlagVelocity.value != 0) {
        start.velocity = B_AnglesToForward(state.viewangles) * g_throwFlagForwardMult.value * g_throwFlagVelocity.value;
    } else {
        // The pitch is left out, so a player who looks at the floor still drops the item 64 units
        // ahead and not into the ground.
        start.origin += B_AnglesToForward({0, state.viewangles[kYaw], 0}) * kDropDistance;
    }
    if (!HasRoom(player, start.origin, isFlag)) return std::nullopt;
    return start;
}

GameEntity& G_LaunchDroppedItem(GameEntity& player, const ItemRecord& item, const Throw& start) {
    GameEntity& entity = G_LaunchItem(item, start.origin, start.velocity);
    // The time of the think changes but not its action, which stays as G_LaunchItem set it.
    entity.thinkTime = G_LevelTimePlus(kThrownLifeMsec);
    entity.state.clientNum = player.Number();
    // SecondsIn in powerups.cpp counts a decaying powerup's loss from this moment.
    entity.state.time = level.levelTime;
    return entity;
}

void G_ThrowCarriedFlag(GameEntity& player, const Throw& start) {
    const ItemRecord* item = G_GiveUpFlag(*player.client);
    if (!item) return;
    GameEntity& flag = G_LaunchDroppedItem(player, *item, start);
    flag.bounceFactor = g_flagBounce.value;
    flag.parent = flag.activator = &player;
    if (g_flagPhysics.integer) flag.frameAction = G_ThrownFlagFrame;
}

void G_TackleFlag(GameEntity& player) {
    const playerState& state = player.client->ps;
    if (!g_tackleFlag.integer || player.health <= 0 || (state.pm_flags & kMovePaused)) return;
    const Vec3 above = state.origin + kVecUp * kDropDistance;
    // The room is checked before the flag is given up, so under a low ceiling the player keeps it.
    // The value of g_tackleFlag is also the upward speed: 300 throws the flag up at 300 units per
    // second.
    if (HasRoom(player, above, true)) G_ThrowCarriedFlag(player, {above, kVecUp * g_tackleFlag.value});
}
