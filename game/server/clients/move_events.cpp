/*
 * Carries out on the server what a player's movement has triggered, such as hard landings, shots
 * and used items, and passes the events on to other clients. G_HandlePlayerEvents acts on the
 * events added since a given sequence number. G_PublishPlayerState later copies the player state
 * into the entity state and sends an unsent event through an entity of its own. Pain shares one
 * timer, painDebounceTime, which G_MutePain moves forward.
 */
#include "game/server/clients/move_events.h"

#include <algorithm>
#include <utility>

#include "game/server/clients/spawn_points.h"
#include "game/server/clients/vitals.h"
#include "game/server/combat/damage.h"
#include "game/server/entities/entity_pool.h"
#include "game/server/entities/events.h"
#include "game/server/items/dropped_items.h"
#include "game/server/level/level.h"
#include "game/server/level/seconds.h"
#include "game/server/settings/cvars.h"
#include "game/server/weapons/fire.h"
#include "game/server/weapons/kamikaze.h"
#include "game/server/world/teleport.h"
#include "game/shared/player_body.h"
#include "game/shared/player_events.h"

namespace {

constexpr int kMutedPainMsec = 200;
constexpr int kInvulnerabilityMsec = 10000;

void Land(GameEntity& player, int damage) {
    if (player.state.eType != ET_PLAYER || (dmflags.integer & kNoFallingDamage)) return;
    // Comes before the damage, so that ShowDamage adds no cry of pain for the fall.
    G_MutePain(player);
    G_ApplyDamage(player, {.damage = damage, .means = MOD_FALLING});
}

void LeaveFlagBehind(GameEntity& player) {
    playerState& ps = player.client->ps;
    for (const Powerup flag : {kPowerupRedFlag, kPowerupBlueFlag, kPowerupNeutralFlag}) {
        if (ps.powerups[flag] == 0) continue;
        GameEntity& dropped = G_DropItem(player, *BG_ItemForPowerupNum(flag), 0);
        // The dropped flag keeps the seconds that the powerup had left.
        dropped.count = dropped.state.time2 = G_PowerupSecondsLeft(ps, flag);
        ps.powerups[flag] = 0;
        return;
    }
}

void LeaveSkullsBehind(GameEntity& player) {
    playerState& ps = player.client->ps;
    // The skulls that a player carries belong to the other team.
    const Team skullTeam = player.client->currentTeam == kTeamRed ? kTeamBlue : kTeamRed;
    const ItemRecord& skull = *BG_ItemByPickupName(skullTeam == kTeamBlue ? "Blue Skull" : "Red Skull");
    // Stops early when there is no room for more entities. The count is cleared all the same, so
    // the remaining skulls are gone.
    for (int left = SkullCount(ps.generic1); left > 0 && G_CanSpawnEntity(); --left) {
        G_DropItem(player, skull, 0).spawnflags = skullTeam;
    }
    ps.generic1 = WithSkullCount(ps.generic1, 0);
}

void UseTeleporter(GameEntity& player) {
    // Flag and skulls are dropped before the move, so that they stay where the player was.
    LeaveFlagBehind(player);
    if (G_GameType() == kGameHarvester) LeaveSkullsBehind(player);
    const SpawnPlace place = G_SpawnSpotAwayFrom(&player, player.client->ps.origin);
    G_TeleportPlayer(player, place.origin, place.angles);
}

void UseHoldable(GameEntity& player, int holdable) {
    GameClient& client = *player.client;
    switch (holdable) {
        case kHoldableTeleporter: return UseTeleporter(player);
        case kHoldableMedkit: return G_SetHealth(player, B_WrappingAdd(client.ps.stats[kStatMaxHealth], kMedkitBonus));
        // Ends a running invulnerability before the kamikaze begins.
        case kHoldableKamikaze: client.invulnerableUntil = 0; return G_BeginKamikaze(player);
        case kHoldablePortal:
            // The first use places the destination, and a use with a portal number set places the
            // source.
            return client.portalNumber == 0 ? G_DropPortalDestination(player) : G_DropPortalSource(player);
        case kHoldableInvulnerability: client.invulnerableUntil = G_LevelTimePlus(kInvulnerabilityMsec); return;
    }
}

void HandleEvent(GameEntity& player, int event) {
    switch (event) {
        case EV_FALL_MEDIUM: return Land(player, kMediumFallDamage);
        case EV_FALL_FAR: return Land(player, kFarFallDamage);
        case EV_FIRE_WEAPON: return G_FireClientWeapon(player);
        // The item number is the distance from EV_USE_ITEM0. Other events give a number that
        // matches no case in UseHoldable and do nothing.
        default: return UseHoldable(player, event - EV_USE_ITEM0);
    }
}

/// The player's own client has predicted the event, so it goes only to the others.
void G_BroadcastPlayerEvent(playerState& ps) {
    if (ps.eventSequenceSent >= ps.eventSequence) return;
    const int event = BG_ToggledEvent(ps, ps.eventSequenceSent);
    GameEntity& carrier = G_SpawnEventEntity(ps.origin, event);
    // An external event would take precedence over the predicted one in the conversion, so it is
    // set aside and put back afterwards.
    const int externalEvent = std::exchange(ps.externalEvent, 0);
    BG_EntityFromPlayerState(ps, carrier.state, true);
    ps.externalEvent = externalEvent;

    // The conversion wrote the player's own number into the state, so the carrier's has to be
    // restored.
    carrier.state.number = carrier.Number();
    carrier.state.eType = ET_EVENT_BASE + event;
    carrier.state.eFlags |= kEntityPlayerEvent;
    carrier.state.otherEntityNum = carrier.singleClient = ps.clientNum;
    carrier.serverFlags |= kSendNotToSingleClient;
}

}  // namespace

void G_HandlePlayerEvents(GameEntity& player, int oldEventSequence) {
    // Acting on one event may add another, which takes the place of an older one in the ring.
    const playerState& ps = player.client->ps;
    FixedVector<int, kPlayerEventSlots> events;
    // The ring holds only the last kPlayerEventSlots events. If more were added, the loop begins
    // at the oldest that is still there.
    for (int sequence = std::max(oldEventSequence, ps.eventSequence - kPlayerEventSlots); sequence < ps.eventSequence;
         ++sequence) {
        events.push_back(ps.events[BG_EventSlot(sequence)]);
    }
    for (const int event : events) HandleEvent(player, event);
}

void G_PublishPlayerState(GameEntity& player) {
    BG_EntityFromPlayerState(player.client->ps, player.state, true);
    G_BroadcastPlayerEvent(player.client->ps);
}

// The timer also holds back burning in G_LiquidEffects, so lava and slime do no harm during these
// 200 ms.
void G_MutePain(GameEntity& player) { player.painDebounceTime = G_LevelTimePlus(kMutedPainMsec); }

int G_PowerupSecondsLeft(const playerState& ps, int powerup) {
    // Whole seconds, but at least 1: 5400 ms give 5, and 300 ms give 1 and not 0. The 64-bit
    // subtraction cannot overflow.
    return static_cast<int>(std::max<int64_t>((int64_t{ps.powerups[powerup]} - level.levelTime) / kMsecPerSecond, 1));
}
