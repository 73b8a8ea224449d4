/*
 * Governs a mine from the moment it strikes something until it explodes. On a surface it waits,
 * then Arm gives it health, a time limit and a trigger box, and a touch within reach, a shot or
 * the time limit sets it off. On a living player it hides and counts down to ExplodeOnPlayer,
 * which either blasts or, inside a shield, hurts the carrier alone. Each stage hands over to the
 * next through the mine's think, so a stage that ends early has only to move or replace that
 * think.
 */
#include "game/server/weapons/mines.h"

#include "base/math/angles.h"
#include "game/server/combat/damage.h"
#include "game/server/combat/splash.h"
#include "game/server/entities/config_index.h"
#include "game/server/entities/entity_pool.h"
#include "game/server/entities/events.h"
#include "game/server/entities/placement.h"
#include "game/server/level/amounts.h"
#include "game/server/module/engine_calls.h"
#include "game/server/settings/cvars.h"
#include "game/server/weapons/fire.h"
#include "game/server/weapons/missiles.h"
#include "game/server/world/triggers.h"

// A mine's `enemy` is what it sticks to, and its `activator` the trigger around it once it is armed. The `activator`
// of a player is the mine that it carries.

namespace {

constexpr int kArmingMsec = 2000;
constexpr int kTrippedMsec = 500;
constexpr int kCarriedMsec = 10000;
constexpr int kCarriedInShieldMsec = 2000;
constexpr int kJuicingDamage = 1000;
constexpr float kStackedRadiusScale = 1.5f;
constexpr float kStuckHalfSize = 4;
/// The model stands upright on its surface.
constexpr float kUprightPitch = 90;

void RemoveTrigger(GameEntity& mine) {
    if (mine.activator) G_ReleaseEntity(*mine.activator);
    // Cleared so that a second call, as when ExplodeMine follows Trip, releases nothing twice.
    mine.activator = nullptr;
}

void Trip(GameEntity& mine) {
    mine.state.loopSound = 0;
    G_AddEvent(mine, EV_PROXIMITY_MINE_TRIGGER);
    RemoveTrigger(mine);
}

void ExplodeMine(GameEntity& mine) {
    G_DetonateMissile(mine);
    RemoveTrigger(mine);
}

void MineShot(GameEntity& mine, GameEntity&, GameEntity&, int, MeansOfDeath) {
    // The blast waits for the mine's own think, so mines that set each other off do not explode
    // inside one another's damage calls.
    mine.ThinkAt(G_LevelTimePlus(1), ExplodeMine);
}

void TouchTrigger(GameEntity& trigger, GameEntity& other) {
    GameEntity& mine = *trigger.parent;
    // A trigger can outlast its mine, whose slot may serve another entity by now. This comes
    // first, since the checks below read the mine's fields.
    if (mine.activator != &trigger) return G_ReleaseEntity(trigger);
    if (!other.client) return;
    const Vec3 centre = Bounds{trigger.mins, trigger.maxs}.Center();
    // The trigger is a box but the reach a sphere: with a radius of 150 a corner lies about 260
    // units out and does not count.
    if (Distance(centre, other.state.pos.trBase) > static_cast<float>(mine.areaRadius)) return;
    if (IsTeamGame(G_GameType()) && other.client->currentTeam == mine.state.generic1) return;
    if (!G_HasLineToTarget(other, centre)) return;

    // Arm left ExplodeMine as the think, so moving the time is enough. Trip releases the trigger,
    // which must not be used afterwards.
    mine.thinkTime = G_LevelTimePlus(kTrippedMsec);
    Trip(mine);
}

void Arm(GameEntity& mine) {
    mine.ThinkAt(G_LevelTimePlusSeconds(g_proxMineTimeout.integer), ExplodeMine);
    mine.takeDamage = true;
    mine.health = 1;
    mine.state.loopSound = G_SoundConfigIndex("sound/weapons/proxmine/wstbtick.wav");

    const Bounds reach = Bounds::Around(mine.state.pos.trBase, static_cast<float>(mine.areaRadius));
    mine.activator = &G_SpawnTriggerBox("proxmine_trigger", mine, reach, TouchTrigger);
}

void StickToSurface(GameEntity& mine, const TraceResult& trace, GameEntity& other) {
    const Vec3 normal = trace.plane.normal;
    G_PlaceEntityAt(mine, G_SnapTowards(trace.endPos, mine.state.pos.trBase));
    G_AddEvent(mine, EV_PROXIMITY_MINE_STICK, trace.surfaceFlags);
    mine.ThinkAt(G_LevelTimePlus(kArmingMsec), Arm);
    mine.state.angles = B_VecToAngles(normal);
    mine.state.angles[kPitch] += kUprightPitch;
    mine.enemy = &other;
    mine.dieAction = MineShot;
    mine.travelDir = normal;
    // The box grows out of the surface: on a floor with normal (0, 0, 1) it runs from (-4, -4, 0)
    // to (4, 4, 8).
    mine.mins = (normal - Splat(1)) * kStuckHalfSize;
    mine.maxs = (normal + Splat(1)) * kStuckHalfSize;
    G_SysWorldLink(mine);
}

// The pointer may be left over from a former life or lead to a reused entity, so the flag, the
// class and the mine's own enemy must all agree.
GameEntity* CarriedMine(const GameEntity& player) {
    GameEntity* mine = player.activator;
    const bool ticks = player.client->ps.eFlags & kEntityTicking;
    return ticks && mine && mine->IsClass(kMineClass) && mine->enemy == &player ? mine : nullptr;
}

/// The shield keeps the blast inside.
void Juice(GameEntity& mine, GameEntity& player) {
    G_ApplyDamage(player, {.inflictor = mine.parent,
                           .attacker = mine.parent,
                           .direction = kVecZero,
                           .point = mine.currentOrigin,
                           .damage = kJuicingDamage,
                           .flags = kDamageNoKnockback,
                           .means = MOD_JUICED});
    player.client->invulnerableUntil = 0;
    G_SpawnEventEntity(player.client->ps.origin, EV_JUICED);
    G_ReleaseEntity(mine);
}

void ExplodeOnPlayer(GameEntity& mine) {
    GameEntity& player = *mine.enemy;
    // A new life, such as a round's, leaves the mine behind.
    if (!player.inUse || CarriedMine(player) != &mine) return G_ReleaseEntity(mine);
    player.client->ps.eFlags &= ~kEntityTicking;
    if (G_IsInvulnerable(player)) return Juice(mine, player);

    // The detonation takes its point from the mine's path, so the move to the player comes first.
    // The mine must also be sent again for clients to get the event.
    G_PlaceEntityAt(mine, player.state.pos.trBase);
    mine.serverFlags &= ~kSendToNobody;
    G_DetonateMissile(mine);
}

void StickToPlayer(GameEntity& mine, GameEntity& player) {
    G_AddEvent(mine, EV_PROXIMITY_MINE_STICK);
    if (GameEntity* first = CarriedMine(player)) {
        // A second mine strengthens the first, whose countdown runs on: a radius of 150 becomes
        // 225.
        G_Raise(first->areaDamage, mine.areaDamage);
        first->areaRadius = G_Scaled(first->areaRadius, kStackedRadiusScale);
        // G_AdvanceMissile goes on reading the mine after the contact, so its think releases it
        // and not this call.
        return mine.ThinkAt(G_LevelTimePlus(0), G_ReleaseEntity);
    }
    player.client->ps.eFlags |= kEntityTicking;
    player.activator = &mine;
    mine.enemy = &player;
    mine.state.eFlags |= kEntityNoDraw;
    mine.serverFlags |= kSendToNobody;
    G_PlaceEntityAt(mine, mine.currentOrigin);
    mine.ThinkAt(G_LevelTimePlus(G_IsInvulnerable(player) ? kCarriedInShieldMsec : kCarriedMsec), ExplodeOnPlayer);
}

}  // namespace

void G_MineImpact(GameEntity& mine, const TraceResult& trace, GameEntity& other) {
    if (mine.state.pos.trType != kTrajectoryGravity) return;
    if (other.client && other.state.eType == ET_PLAYER && other.health > 0) {
        StickToPlayer(mine, other);
    } else {
        StickToSurface(mine, trace, other);
    }
}

void G_SetOffMine(GameEntity& mine) {
    Trip(mine);
    G_DetonateMissile(mine);
}

void G_DiscardCarriedMine(GameEntity& player) {
    // The lookup needs the ticking flag, so the flag is cleared after it.
    if (GameEntity* mine = CarriedMine(player)) mine->ThinkAt(G_LevelTimePlus(0), G_ReleaseEntity);
    player.client->ps.eFlags &= ~kEntityTicking;
}

bool G_IsMineTrigger(const GameEntity& entity) { return entity.touchAction == TouchTrigger; }
