/*
 * Turns touches, uses and the passing of time into effects: firing other entities, hurting,
 * launching or teleporting players. Touch triggers share G_InitTrigger, after which their spawn
 * functions adjust the flags and link them, since only a linked trigger can be touched. The think
 * time doubles as state: for trigger_multiple a pending think means it is still waiting, for a
 * timer that it is running. Push velocities live in the entity state's `origin2`, which the touch
 * and use actions read when they launch a player.
 */
#include "game/server/world/triggers.h"

#include "base/math/random.h"
#include "game/server/combat/damage.h"
#include "game/server/entities/config_index.h"
#include "game/server/entities/entity_pool.h"
#include "game/server/entities/events.h"
#include "game/server/entities/placement.h"
#include "game/server/entities/search.h"
#include "game/server/entities/spawn_keys.h"
#include "game/server/level/amounts.h"
#include "game/server/modes/flags.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"
#include "game/server/world/map_classes.h"
#include "game/server/world/teleport.h"
#include "game/shared/player_events.h"

namespace {

enum TeamFilterFlag { kRedOnly = 0x1, kBlueOnly = 0x2 };
enum HurtFlag { kHurtStartsOff = 0x1, kHurtSilently = 0x4, kHurtIgnoresProtection = 0x8, kHurtSlowly = 0x10 };
constexpr int kTeleportSpectatorsOnly = 0x1;
constexpr int kTimerStartsOn = 0x1;
constexpr int kPushPlaysSound = 0x1;

constexpr int kAlwaysDelayMsec = 300;
constexpr int kDefaultHurtDamage = 5;
constexpr int kFallbackFrameMsec = 25;
constexpr float kDefaultPushSpeed = 1000;
/// How far a `random` that is too large is put below the `wait`, in seconds.
constexpr float kRandomMargin = 0.1f;

/// Leaves it unlinked.
void G_InitTrigger(GameEntity& entity, TouchAction action) {
    // Zero angles count as not given, and leave the direction as it was.
    if (entity.state.angles != kVecZero) entity.travelDir = G_AnglesToMoveDir(entity.state.angles);
    G_SysBindBrushModel(entity, entity.model);
    G_SysWorldUnlink(entity);
    entity.contents = kContentsTrigger;
    // This overwrites the flags, so a spawn function that wants the trigger sent to clients has to
    // clear the bit after this call.
    entity.serverFlags = kSendToNobody;
    entity.touchAction = action;
}

/// The trigger is ready again as soon as no think is pending.
void EndWait(GameEntity& trigger) { trigger.thinkTime = 0; }

void FireMultiple(GameEntity& trigger, GameEntity*, GameEntity* activator) {
    trigger.activator = activator;
    // A pending think means the trigger is still waiting. Uses in that time are dropped, not
    // queued.
    if (trigger.thinkTime != 0 || !G_PassesTeamFilter(trigger, activator)) return;
    G_FireTargets(trigger, activator);
    // A wait of 0 or less makes the trigger fire once; it then goes on to its removal below.
    if (trigger.wait > 0) return trigger.ThinkAt(G_TimeAfterWait(trigger), EndWait);

    // Whoever touched it is still walking a list that holds it.
    trigger.touchAction = nullptr;
    // The think also keeps the trigger from firing again by a use before it is released.
    trigger.ThinkAt(G_LevelTimePlus(kMapSettlingMsec), G_ReleaseEntity);
}

void TouchMultiple(GameEntity& trigger, GameEntity& other) {
    // Goes through the use action, so that a touch and a use obey the same wait and team filter.
    if (other.client) G_UseEntity(trigger, &other, &other);
}

void FireOnce(GameEntity& trigger) {
    G_FireTargets(trigger, &trigger);
    G_ReleaseEntity(trigger);
}

// Being linked is the on state: an unlinked trigger is not touched and so hurts nobody.
void ToggleHurt(GameEntity& trigger, GameEntity*, GameEntity*) {
    if (trigger.linked) {
        G_SysWorldUnlink(trigger);
    } else {
        G_SysWorldLink(trigger);
    }
}

/// Each player in the field keeps its own cadence, so that nobody is spared while another stands in it too.
void TouchHurt(GameEntity& trigger, GameEntity& other) {
    if (!other.takeDamage || !other.client) return;
    // Indexed by the player's number, and moved forward only when that player is actually hurt.
    int& allowedAt = trigger.hurtAllowedAt[other.Number()];
    if (allowedAt > level.levelTime) return;
    // With sv_fps at 0 there is no frame length to work out, hence the fixed fallback.
    const int frameMsec = sv_fps.integer > 0 ? G_ServerFrameMsec() : kFallbackFrameMsec;
    // By default the field hurts once per server frame: at 40 frames a second, 5 damage adds up to
    // 200 a second. The slow flag brings that down to 5.
    allowedAt = G_LevelTimePlus(trigger.spawnflags & kHurtSlowly ? kMsecPerSecond : frameMsec);
    if (!(trigger.spawnflags & kHurtSilently)) G_EntitySound(other, trigger.noiseSound);
    G_ApplyDamage(other, {.inflictor = &trigger,
                          .attacker = &trigger,
                          .damage = trigger.dmg,
                          .flags = trigger.spawnflags & kHurtIgnoresProtection ? kDamageNoProtection : 0,
                          .means = MOD_TRIGGER_HURT});
}

/// Keeps in `origin2` the velocity whose arc has its top at the target.
void G_AimPushAtTarget(GameEntity& pusher) {
    const GameEntity* target = G_PickTarget(pusher.target);
    if (!target) return G_ReleaseEntity(pusher);
    // Measured from the middle of the pusher's box, so its absolute bounds must be set before this
    // runs.
    const Vec3 way = target->state.origin - Bounds{pusher.absMin, pusher.absMax}.Center();
    // The time to fall from the target's height, which is also the time to rise to it. For a
    // target 300 units away and 400 up, with gravity 800, it is 1 second, giving 300 sideways and
    // 800 upwards.
    const float seconds = B_Sqrt(way.z / (0.5f * g_gravity.value));
    // A target level with the pusher or below it gives zero or no real number, and no arc peaks
    // there. Such a pusher is removed, as is one without gravity.
    if (g_gravity.value <= 0 || !B_IsFinite(seconds) || seconds <= 0) return G_ReleaseEntity(pusher);
    pusher.state.origin2 = Truncated(Horizontal(way) / seconds + kVecUp * (g_gravity.value * seconds));
}

void TouchPush(GameEntity& pad, GameEntity& other) {
    // A player with a hook out is not launched.
    if (other.client && !other.client->hookEntity) BG_ApplyJumpPad(other.client->ps, pad.state);
}

void UsePush(GameEntity& pusher, GameEntity*, GameEntity* activator) {
    GameClient* client = activator ? activator->client : nullptr;
    if (!client || client->ps.pm_type != kPlayerNormal || client->HasPowerup(kPowerupFlight)) return;
    // Replaces the velocity instead of adding to it, so the launch is the same however the player
    // arrived.
    client->ps.velocity = pusher.state.origin2;
    G_PushSound(*activator, pusher.noiseSound);
}

void TouchTeleporter(GameEntity& teleporter, GameEntity& other) {
    if (!other.client || other.client->ps.pm_type == kPlayerDead) return;
    // The flag keeps players out of a spectators' teleporter, but spectators may use the ordinary
    // ones as well.
    if ((teleporter.spawnflags & kTeleportSpectatorsOnly) && !other.client->IsSpectator()) return;
    G_UseTeleporter(teleporter, other);
}

void Tick(GameEntity& timer) {
    G_FireTargets(timer, timer.activator);
    // Only the time is set, since the think itself stays Tick from spawn on.
    timer.thinkTime = G_TimeAfterWait(timer);
}

void ToggleTimer(GameEntity& timer, GameEntity*, GameEntity* activator) {
    timer.activator = activator;
    if (timer.thinkTime != 0) {
        timer.thinkTime = 0;
    } else {
        // Switching on fires the targets at once, and the wait comes after that.
        Tick(timer);
    }
}

}  // namespace

void G_PushSound(GameEntity& pushed, int soundIndex) {
    constexpr int kQuietMsec = 1500;
    // Contact with a pusher can last for many frames, and without this pause the sound would
    // restart in each.
    if (pushed.pushSoundAt >= level.levelTime) return;
    pushed.pushSoundAt = G_LevelTimePlus(kQuietMsec);
    G_EntitySound(pushed, soundIndex);
}

int G_TimeAfterWait(const GameEntity& entity) {
    // A wait of 2 with a random of 0.5 gives 1.5 to 2.5 seconds. A random above the wait could
    // give a time already past, which is why trigger_multiple and func_timer lower it.
    return G_LevelTimePlusSeconds(entity.wait + static_cast<double>(BG_RandomSigned()) * entity.random);
}

// Box, contents and action are all in place before the link, which makes the trigger touchable at
// once.
GameEntity& G_SpawnTriggerBox(const char* classname, GameEntity& parent, const Bounds& box, TouchAction action) {
    GameEntity& trigger = G_Spawn();
    trigger.classname = classname;
    trigger.parent = &parent;
    trigger.contents = kContentsTrigger;
    trigger.touchAction = action;
    trigger.mins = box.mins;
    trigger.maxs = box.maxs;
    G_SysWorldLink(trigger);
    return trigger;
}

bool G_PassesTeamFilter(const GameEntity& entity, const GameEntity* activator) {
    if (!activator || !activator->client) return true;
    const Team team = activator->client->currentTeam;
    // With neither flag both tests pass. A player on no team fails as soon as one of them is set.
    return (!(entity.spawnflags & kRedOnly) || team == kTeamRed) &&
           (!(entity.spawnflags & kBlueOnly) || team == kTeamBlue);
}

void SP_trigger_multiple(GameEntity& entity) {
    entity.wait = G_SpawnKeyFloat("wait", 0.5f);
    if (entity.wait >= 0 && entity.random >= entity.wait) {
        G_ConsolePrintf("trigger_multiple has random >= wait\n");
        // With a wait of 2 and a random of 5, the random becomes 1.9 and the delay lies between
        // 0.1 and 3.9 seconds.
        entity.random = entity.wait - kRandomMargin;
    }
    entity.useAction = FireMultiple;
    G_InitTrigger(entity, TouchMultiple);
    G_SysWorldLink(entity);
}

void SP_trigger_always(GameEntity& entity) { entity.ThinkAt(G_LevelTimePlus(kAlwaysDelayMsec), FireOnce); }

void SP_trigger_hurt(GameEntity& entity) {
    G_InitTrigger(entity, TouchHurt);
    entity.noiseSound = G_SoundConfigIndex("sound/world/electro.wav");
    entity.useAction = ToggleHurt;
    if (entity.dmg == 0) entity.dmg = kDefaultHurtDamage;
    if (!(entity.spawnflags & kHurtStartsOff)) G_SysWorldLink(entity);
}

/// The clients are sent jump pads and teleporters, so that they can predict them.
void SP_trigger_push(GameEntity& entity) {
    G_InitTrigger(entity, TouchPush);
    // Called only to register the sound; the index is not needed here.
    G_SoundConfigIndex(kJumpPadSound);
    entity.serverFlags &= ~kSendToNobody;
    entity.state.eType = ET_PUSH_TRIGGER;
    // A frame action, unlike the single think of target_push, so the arc is worked out again when
    // g_gravity changes or the target moves.
    entity.frameAction = G_AimPushAtTarget;
    G_SysWorldLink(entity);
}

void SP_trigger_teleport(GameEntity& entity) {
    G_InitTrigger(entity, TouchTeleporter);
    G_SoundConfigIndex(kJumpPadSound);
    // A teleporter for spectators only stays hidden from the clients, so they do not predict it
    // for players it would refuse.
    if (!(entity.spawnflags & kTeleportSpectatorsOnly)) entity.serverFlags &= ~kSendToNobody;
    entity.state.eType = ET_TELEPORT_TRIGGER;
    G_SysWorldLink(entity);
}

void SP_trigger_capturezone(GameEntity& entity) {
    G_InitTrigger(entity, G_CaptureZoneTouch);
    G_SysWorldLink(entity);
}

void SP_func_timer(GameEntity& entity) {
    entity.random = G_SpawnKeyFloat("random", 1);
    entity.wait = G_SpawnKeyFloat("wait", 1);
    // The defaults of 1 and 1 end up here too, and give 0.1 to 1.9 seconds between ticks.
    if (entity.random >= entity.wait) {
        G_ConsolePrintf("func_timer at %s has random >= wait\n", G_VectorText(entity.state.origin));
        entity.random = entity.wait - kRandomMargin;
    }
    entity.useAction = ToggleTimer;
    entity.think = Tick;
    entity.serverFlags = kSendToNobody;
    if (entity.spawnflags & kTimerStartsOn) {
        // Nobody has used a timer that starts by itself, so it acts as its own activator.
        entity.activator = &entity;
        entity.thinkTime = G_LevelTimePlus(kMapSettlingMsec);
    }
}

void SP_target_push(GameEntity& entity) {
    if (entity.speed == 0) entity.speed = kDefaultPushSpeed;
    // The velocity for a pusher without a target. With one, the think below replaces it by an arc.
    entity.state.origin2 = G_AnglesToMoveDir(entity.state.angles) * entity.speed;
    entity.useAction = UsePush;
    if (entity.spawnflags & kPushPlaysSound) entity.noiseSound = G_SoundConfigIndex(kJumpPadSound);
    if (entity.target) {
        // Makes a box of a single point, so that the aiming code, which starts from the middle of
        // the bounds, starts from the origin.
        entity.absMin = entity.absMax = entity.state.origin;
        entity.ThinkAt(G_LevelTimePlus(kMapSettlingMsec), G_AimPushAtTarget);
    }
}
