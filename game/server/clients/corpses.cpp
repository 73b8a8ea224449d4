/*
 * Leaves bodies behind dead players, using a fixed ring of entities that are recycled and never
 * freed. G_CreateCorpseRing has to run first on each level, as G_LeaveCorpse uses the ring's
 * pointers without a check. Each new body takes over the oldest entity, copies the player's looks
 * and shape, lies still for a while, then sinks and is unlinked.
 */
#include "game/server/clients/corpses.h"

#include "game/server/combat/death.h"
#include "game/server/entities/entity_pool.h"
#include "game/server/entities/search.h"
#include "game/server/level/level.h"
#include "game/server/module/engine_calls.h"
#include "game/shared/animation.h"
#include "game/shared/player_body.h"

namespace {

constexpr int kCorpseCount = 8;
constexpr int kLyingMsec = 5000;
constexpr int kLifetimeMsec = 6500;
/// A sinking body goes down by one unit in this time.
constexpr int kSinkStepMsec = 100;

GameEntity* corpses[kCorpseCount];
int oldestCorpse = 0;

void G_CorpseSink(GameEntity& body) {
    // With thinks on time, the body sinks at 5000, 5100 and so on up to 6500 ms, which makes 16
    // units, and is unlinked at 6600. Its entity stays in the ring for the next death.
    if (level.levelTime - body.timestamp > kLifetimeMsec) {
        G_SysWorldUnlink(body);
        body.isPushable = false;
        return;
    }
    body.thinkTime = G_LevelTimePlus(kSinkStepMsec);
    body.state.pos.trBase.z -= 1;
}

/// The last frame of the death that is being played, so that it does not start again.
PlayerAnimation RestingPose(int legsAnim) {
    switch (AnimationNumber(legsAnim)) {
        case kAnimDeath1:
        case kAnimDead1: return kAnimDead1;
        case kAnimDeath2:
        case kAnimDead2: return kAnimDead2;
        default: return kAnimDead3;
    }
}

void HandOverKamikaze(const GameEntity& player, GameEntity& body) {
    // CopyLooks resets the flags to kEntityDead, so this has to come after it. Pointing the timer
    // at the body lets it go on from there while the player respawns.
    body.state.eFlags |= kEntityKamikaze;
    for (GameEntity& timer : G_EntitiesOfClass(kKamikazeTimerClass)) {
        if (timer.activator != &player) continue;
        timer.activator = &body;
        return;
    }
}

void CopyLooks(const GameEntity& player, GameEntity& body) {
    entityState& state = body.state;
    state = player.state;
    // The copy above brought the player's entity number along, and the body needs its own.
    state.number = body.Number();
    state.eFlags = kEntityDead;
    state.powerups = state.loopSound = state.event = 0;
    state.legsAnim = state.torsoAnim = RestingPose(player.state.legsAnim);
    state.pos.trType = kTrajectoryStationary;
    // A player who died in the air leaves a body that keeps the player's velocity and falls from
    // this moment on.
    if (state.groundEntityNum == kEntityNone) {
        state.pos.trType = kTrajectoryGravity;
        state.pos.trTime = level.levelTime;
        state.pos.trDelta = player.client->ps.velocity;
    }
}

void CopyShape(const GameEntity& player, GameEntity& body) {
    body.serverFlags = player.serverFlags;
    body.mins = player.mins;
    body.maxs = player.maxs;
    // The origin comes from the state that CopyLooks has filled, so CopyLooks must run before
    // this.
    body.currentOrigin = body.state.pos.trBase;
    body.traceMask = kMaskDeadSolid;
    body.contents = kContentsCorpse;
    body.ownerNum = player.Number();
    body.isPushable = true;
    body.bounceFactor = 0;
}

}  // namespace

void G_CreateCorpseRing() {
    oldestCorpse = 0;
    for (GameEntity*& body : corpses) {
        body = &G_Spawn();
        body->classname = kCorpseClass;
        // The ring keeps plain pointers for the whole level, which would dangle if an entity were
        // freed.
        body->neverFree = true;
    }
}

void G_LeaveCorpse(GameEntity& player) {
    G_SysWorldUnlink(player);
    // In a no-drop area the player is unlinked but leaves no body, and the ring does not advance.
    if (G_SysContentsAt(player.client->ps.origin, kEntityNone) & kContentsNoDrop) return;

    GameEntity& body = *corpses[oldestCorpse];
    oldestCorpse = (oldestCorpse + 1) % kCorpseCount;
    // The recycled entity may still be linked from an earlier death, so it leaves the world before
    // its position and box change.
    G_SysWorldUnlink(body);
    CopyLooks(player, body);
    CopyShape(player, body);
    if (player.state.eFlags & kEntityKamikaze) HandOverKamikaze(player, body);
    body.health = player.health;
    // A body whose health is already at or below the gib limit takes no more damage.
    body.takeDamage = player.health > kGibHealth;
    body.dieAction = G_BodyDie;
    body.timestamp = level.levelTime;
    body.ThinkAt(G_LevelTimePlus(kLyingMsec), G_CorpseSink);
    G_SysWorldLink(body);
}
