/*
 * Moves players between places, for map teleporters and for the personal portals they drop
 * themselves. Both routes end in G_TeleportPlayer, which takes the player out of the world,
 * rewrites its position and links it again. A personal portal takes two uses of one item: the
 * first leaves the exit and hands the item back, the second leaves the entrance. The two ends find
 * each other by number at the moment of touch, so either can vanish without the other having to be
 * told.
 */
#include "game/server/world/teleport.h"

#include "base/math/angles.h"
#include "game/server/clients/lag_compensation.h"
#include "game/server/clients/player_spawn.h"
#include "game/server/combat/damage.h"
#include "game/server/entities/config_index.h"
#include "game/server/entities/entity_pool.h"
#include "game/server/entities/events.h"
#include "game/server/entities/placement.h"
#include "game/server/entities/search.h"
#include "game/server/items/dropped_items.h"
#include "game/server/level/level.h"
#include "game/server/modes/flags.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"
#include "game/server/weapons/hook.h"
#include "game/shared/player_events.h"

// A personal portal is a pair of entities that share a number in `count`.

namespace {

constexpr char kPortalExitClass[] = "hi_portal destination";
constexpr int kPortalHealth = 200;
constexpr int kPortalLifeMsec = 120000;
/// Its maker has this long to step away from a new entrance.
constexpr int kPortalOpeningMsec = 1000;
/// For this long a teleported player keeps its speed.
constexpr int kExitHoldMsec = 160;

void PortalShot(GameEntity& portal, GameEntity&, GameEntity&, int, MeansOfDeath) { G_ReleaseEntity(portal); }

// Builds what both ends have in common, at the player's feet position and with the player's box.
// It reads the player's portal number, so that number has to be set before this call and cleared
// only after it.
GameEntity& SpawnPortalEnd(const GameEntity& player, const char* classname, const char* model, int contents) {
    GameEntity& portal = G_Spawn();
    portal.classname = classname;
    portal.state.modelindex = G_ModelConfigIndex(model);
    portal.mins = player.mins;
    portal.maxs = player.maxs;
    portal.contents = contents;
    portal.takeDamage = true;
    portal.health = kPortalHealth;
    portal.dieAction = PortalShot;
    portal.count = player.client->portalNumber;
    G_PlaceEntityAt(portal, Truncated(player.state.pos.trBase));
    G_SysWorldLink(portal);
    return portal;
}

// Gives null once the exit has been shot or has run out of time, which the callers must expect.
const GameEntity* ExitOf(const GameEntity& entrance) {
    for (const GameEntity& exit : G_EntitiesOfClass(kPortalExitClass)) {
        if (exit.count == entrance.count) return &exit;
    }
    return nullptr;
}

void G_TouchPortalEntry(GameEntity& entrance, GameEntity& other) {
    if (!other.client || other.health <= 0) return;
    // Done before the move, so that a flag is not carried through a portal.
    if (const ItemRecord* flag = G_GiveUpFlag(*other.client)) G_DropItem(other, *flag, 0);
    if (const GameEntity* exit = ExitOf(entrance))
        return G_TeleportPlayer(other, exit->state.pos.trBase, exit->state.angles);

    // The exit is gone, and the passage is deadly. The player is first moved to where the exit
    // stood, if that is known, so that it dies there; otherwise it dies at the entrance.
    if (entrance.pos1 != kVecZero) G_TeleportPlayer(other, entrance.pos1, entrance.state.angles);
    G_ApplyDamage(other, {.inflictor = &other,
                          .attacker = &other,
                          .damage = kLethalDamage,
                          .flags = kDamageNoProtection,
                          .means = MOD_TELEFRAG});
}

void OpenPortal(GameEntity& entrance) {
    entrance.touchAction = G_TouchPortalEntry;
    // The lifetime starts at opening, so an entrance lasts 121 seconds from the drop and an exit
    // 120.
    entrance.ThinkAt(G_LevelTimePlus(kPortalLifeMsec), G_ReleaseEntity);
}

}  // namespace

void G_TeleportPlayer(GameEntity& player, Vec3 destination, std::optional<Vec3> angles) {
    playerState& state = player.client->ps;
    const bool hasBody = state.pm_type != kPlayerSpectator;
    if (hasBody) {
        G_SpawnEventEntity(state.origin, EV_PLAYER_TELEPORT_OUT);
        G_SpawnEventEntity(destination, EV_PLAYER_TELEPORT_IN);
    }
    // The player stays unlinked while its position is changed, so that the world does not hold it
    // at the old place.
    G_SysWorldUnlink(player);
    if (player.client->hookEntity) G_HookFree(*player.client->hookEntity);

    state.origin = destination + kVecUp;
    // The bit is flipped, not set: it is the change that tells a jump from ordinary movement, and
    // so two teleports in a row each show.
    state.eFlags ^= kEntityTeleportToggle;
    state.pm_flags |= kMoveKnockbackTime;
    state.pm_time = kExitHoldMsec;
    if (angles) {
        state.velocity = B_AnglesToForward(*angles) * kTeleportExitSpeed;
        G_ApplyViewAngles(player, *angles);
    }
    // Clears the destination after the new origin is set and before the player is linked there.
    // Spectators have no body to make room for, and without player clipping two players may
    // overlap.
    if (hasBody && !pmove_noPlayerClip.integer) G_TelefragBox(player);

    // The entity's own copies of the position have to follow the player state before the link
    // below.
    BG_EntityFromPlayerState(state, player.state, true);
    player.currentOrigin = state.origin;
    // Old positions would otherwise let lag compensation place the player on a line between the
    // two ends.
    G_ResetPositionHistory(player);
    if (hasBody) G_SysWorldLink(player);
}

const GameEntity* G_TeleporterExit(const GameEntity& teleporter) {
    const GameEntity* exit = G_PickTarget(teleporter.target);
    if (!exit) G_ConsolePrintf("Couldn't find teleporter destination\n");
    return exit;
}

void G_UseTeleporter(const GameEntity& teleporter, GameEntity& player) {
    if (const GameEntity* exit = G_TeleporterExit(teleporter))
        G_TeleportPlayer(player, exit->state.origin, exit->state.angles);
}

void G_DropPortalDestination(GameEntity& player) {
    // Raised before the exit is built, which copies the new number and so cannot match an older
    // portal's entrance.
    player.client->portalNumber = ++level.portalSequence;
    GameEntity& exit =
        SpawnPortalEnd(player, kPortalExitClass, "models/powerups/teleporter/tele_exit.md3", kContentsCorpse);
    exit.state.angles = player.state.apos.trBase;
    exit.ThinkAt(G_LevelTimePlus(kPortalLifeMsec), G_ReleaseEntity);
    // Gives the item back, so that the player can use it once more for the entrance.
    player.client->ps.stats[kStatHoldable] = BG_ItemIndex(BG_ItemForHoldable(kHoldablePortal));
}

void G_DropPortalSource(GameEntity& player) {
    GameEntity& entrance = SpawnPortalEnd(player, "hi_portal source", "models/powerups/teleporter/tele_enter.md3",
                                          kContentsCorpse | kContentsTrigger);
    player.client->portalNumber = 0;
    entrance.ThinkAt(G_LevelTimePlus(kPortalOpeningMsec), OpenPortal);
    // Kept for the case that the exit disappears first. If it is gone already, no position is
    // stored and the touch kills on the spot.
    if (const GameEntity* exit = ExitOf(entrance)) entrance.pos1 = exit->state.pos.trBase;
}
