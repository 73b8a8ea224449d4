/*
 * Runs a grappling hook from its strike until it lets go. G_HookImpact latches the flying entity,
 * places it at a snapped point and schedules G_HookThink, which decides whether the hook may still
 * hold, moves it with its victim, hurts the victim and refreshes the owner's grapplePoint.
 * G_HookFree takes back the movement flags that latching gave to owner and victim, then releases
 * the entity. The state is spread over the hook, its parent's client and the held player's client,
 * and these have to change together.
 */
#include "game/server/weapons/hook.h"

#include "base/math/angles.h"
#include "base/math/directions.h"
#include "game/server/combat/damage.h"
#include "game/server/entities/config_index.h"
#include "game/server/entities/entity_pool.h"
#include "game/server/entities/events.h"
#include "game/server/entities/placement.h"
#include "game/server/level/amounts.h"
#include "game/server/modes/teams.h"
#include "game/server/module/engine_calls.h"
#include "game/server/settings/cvars.h"
#include "game/server/weapons/fire.h"
#include "game/server/weapons/shot.h"
#include "game/shared/player_body.h"

// A latched hook's `enemy` is the player or mover that it holds. With `count` set it stays where it struck that
// mover. `bouncesSoFar` counts the frames in which its owner could not see it, and `wait` is when it next hurts.

namespace {

constexpr int kBlindFramesAllowed = 2;

bool HoldsMover(const GameEntity& hook) { return hook.enemy && hook.enemy->state.eType == ET_MOVER; }

/// Both give the point at which the hook comes to rest.
Vec3 LatchOntoPlayer(GameEntity& hook, GameEntity& player, int normal) {
    G_AddEvent(hook, EV_MISSILE_HIT, normal);
    // G_HookFree finds the victim through this pointer to clear kMoveHeldByHook, so it must stay
    // set for as long as the flag does.
    hook.enemy = &player;
    hook.eventStartedAt = G_LevelTimePlus(weapon_reload_gh.integer);
    player.client->ps.pm_flags |= kMoveHeldByHook;
    return G_CentreOf(player);
}

Vec3 LatchOntoSurface(GameEntity& hook, GameEntity& other, Vec3 point, int normal) {
    G_AddEvent(hook, EV_MISSILE_MISS, normal);
    if (other.state.eType != ET_MOVER) return point;
    // On a door or a rotating mover the hook keeps its strike point, while on a train `count`
    // stays 0 and ClingAndHurt carries the hook along. Another kind of mover leaves `enemy` unset,
    // so the hook treats it like a plain wall.
    hook.count = other.IsClass("func_door") || other.IsClass("func_rotating");
    if (hook.count || other.IsClass("func_train")) hook.enemy = &other;
    return point;
}

/// Plays the sound of the cable's snap when it gives true.
bool CableBreaks(GameEntity& hook, const GameEntity& owner) {
    const playerState& player = owner.client->ps;
    const float eyeHeight = player.pm_flags & kMoveCrouched ? kCrouchedViewHeight : kStandingViewHeight;
    const Vec3 eye = player.origin + kVecUp * eyeHeight;
    // The offset shifts the end along the line from the eye: past the hook when positive, short of
    // it when negative. At -8, with the hook 100 units away, the trace covers 92.
    const Vec3 end = hook.currentOrigin + Normalized(hook.currentOrigin - eye) * g_latchedHookOffset.value;
    const TraceResult sight = G_SysSweepPoint(eye, end, owner.Number(), kMaskSolid);
    // The first two blind frames pass and the third breaks the cable. A clear frame doesn't set
    // the count back, so blind frames add up even when they are apart.
    if (sight.fraction == 1 || ++hook.bouncesSoFar <= kBlindFramesAllowed) return false;

    G_BroadcastEvent(sight.endPos, EV_GENERAL_SOUND).state.eventParm =
        G_SoundConfigIndex("sound/weapons/grapple/grreset.wav");
    return true;
}

bool CanHold(const GameEntity& held, const GameEntity& owner) {
    if (!held.inUse || &held == &owner) return false;
    if (held.state.eType != ET_PLAYER || !held.client) return true;
    // A living player is held unless on the owner's team. A dead one is let go, unless frozen.
    return held.health > 0 ? !G_SameTeam(held, owner) : held.client->ps.pm_type == kPlayerFrozen;
}

bool KeepsItsGrip(GameEntity& hook, const GameEntity& owner) {
    // The owner must be known to be in use before CableBreaks runs, since that reads the client,
    // counts blind frames and may play the sound. A hook that holds a mover skips the sight test.
    if (!owner.inUse || (!HoldsMover(hook) && CableBreaks(hook, owner))) return false;
    const playerState& player = owner.client->ps;
    if (player.weapon != kWeaponHook || player.weaponstate == kWeaponDropping) return false;
    return !hook.enemy || CanHold(*hook.enemy, owner);
}

void ClingAndHurt(GameEntity& hook, GameEntity& owner) {
    GameEntity& held = *hook.enemy;
    G_PlaceEntityAt(hook, G_SnapTowards(G_CentreOf(held), hook.currentOrigin));
    G_SysWorldLink(hook);
    // A held player loses their own hook. CanHold has already ruled out the owner as the victim,
    // so this doesn't free the hook that is being run.
    if (held.client && held.client->hookEntity) G_HookFree(*held.client->hookEntity);
    // `wait` is a float, so the comparison is made in double, which holds any int level time
    // exactly; a float would round times above 2^24 ms.
    if (static_cast<double>(hook.wait) >= level.levelTime) return;

    hook.wait = static_cast<float>(G_LevelTimePlus(weapon_reload_gh.integer));
    const Shot aim = G_AimShot(owner);
    G_ApplyDamage(held, {.inflictor = &hook,
                         .attacker = &owner,
                         .direction = aim.fireForward,
                         .damage = G_Scaled(g_damage_gh.integer, aim.fireDamageScale),
                         .means = MOD_GRAPPLE});
}

}  // namespace

// The hook must have a parent with a client, as the owner's player state is written at the end.
void G_HookImpact(GameEntity& hook, const TraceResult& trace, GameEntity& other) {
    const int normal = B_DirectionIndex(trace.plane.normal);
    const bool isPlayer = other.takeDamage && other.client;
    const Vec3 grip =
        isPlayer ? LatchOntoPlayer(hook, other, normal) : LatchOntoSurface(hook, other, trace.endPos, normal);
    // The grip is rounded back toward the base of the hook's trajectory, which keeps it on the
    // side that the hook came from. Marker, hook and owner all get this same point.
    const Vec3 point = G_SnapTowards(grip, hook.state.pos.trBase);

    GameEntity& marker = G_Spawn();
    marker.releaseAfterEvent = true;
    if (isPlayer) marker.state.otherEntityNum = other.Number();
    G_PlaceEntityAt(marker, point);
    G_SysWorldLink(marker);

    hook.state.eType = ET_GRAPPLE;
    hook.state.angles = B_VecToAngles(-trace.plane.normal);
    hook.state.generic1 = normal;
    hook.ThinkAt(G_LevelTimePlus(G_ServerFrameMsec()), G_HookThink);
    G_PlaceEntityAt(hook, point);
    G_SysWorldLink(hook);

    playerState& owner = hook.parent->client->ps;
    owner.pm_flags |= kMoveHookPulling;
    owner.grapplePoint = point;
}

void G_HookThink(GameEntity& hook) {
    // G_HookFree does nothing for a hook without an owner, so such a hook is released directly.
    if (!hook.parent || !hook.parent->client) return G_ReleaseEntity(hook);
    GameEntity& owner = *hook.parent;
    if (!KeepsItsGrip(hook, owner)) return G_HookFree(hook);

    // A hook on a door or a rotating mover is neither moved nor does it hurt anything.
    if (hook.enemy && !(HoldsMover(hook) && hook.count)) ClingAndHurt(hook, owner);
    // The held player's death frees the hook.
    if (hook.state.eType == ET_GRAPPLE) owner.client->ps.grapplePoint = hook.currentOrigin;
}

void G_HookFree(GameEntity& hook) {
    if (!hook.parent || !hook.parent->client) return;
    GameClient& owner = *hook.parent->client;
    owner.hookEntity = nullptr;
    owner.ps.eFlags &= ~kEntityFiring;
    owner.ps.grapplePoint = kVecZero;
    owner.ps.pm_flags = (owner.ps.pm_flags & ~kMoveHookPulling) | kMoveSwallowAttack;
    // What is held may be a mover, which has no client and was never given the flag.
    if (hook.enemy && hook.enemy->client) hook.enemy->client->ps.pm_flags &= ~kMoveHeldByHook;
    // This comes last because the lines above still read the hook's parent and enemy.
    G_ReleaseEntity(hook);
}
