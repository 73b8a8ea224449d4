/*
 * Takes a bot along a grapple link with a single function for ground and air. Until
 * MOVEFLAG_ACTIVEGRAPPLE is set, each think walks to the link's start and aims at its end. Firing
 * sets the flag, and later thinks hang on for as long as the hook flies or the bot gets closer.
 * The move state carries the last distance and the time of the last progress from one think to the
 * next.
 */
#include "abi/world/contents.h"
#include "engine/botlib/move/move_variables.h"
#include "engine/botlib/move/travel_steps.h"
#include "engine/botlib/world/entities.h"
#include "engine/botlib/world/host_collision.h"
#include "engine/botlib/world/sampling.h"
#include "engine/botlib/world/world.h"

namespace {

constexpr float kAtFiringPoint = 5;
constexpr float kNearFiringPoint = 70;
constexpr float kSpeedPerUnitFromFiringPoint = 4;
constexpr float kAimTolerance = 2;
/// The line of fire must be free to within this distance of the anchor.
constexpr float kAnchorTolerance = 16;

constexpr float kNearAnchor = 48;
// The least distance that a think must gain for the pull to count as going on.
constexpr float kProgressNearAnchor = 1;
constexpr float kProgressOnTheWay = 2;
/// The seconds for which a bot holds on to a hook that gets it nowhere.
constexpr float kHookPatience = 0.4f;
// Makes the first think after a shot count as progress: with the anchor 500 away, the gain comes
// out as 999499.
constexpr float kNotPulledYet = 999999;

enum class Hook { kUnseen, kFlying, kPulling };

bool IsOffhand() { return kOffhandGrapple.Value() != 0; }

// The pull flag settles the matter without a search. Otherwise the entities are walked until the
// next number is 0.
Hook FindHook(const BotMoveState& state) {
    if (state.Has(MOVEFLAG_GRAPPLEPULL)) return Hook::kPulling;
    const int missileType = kMissileEntityType.Int();
    for (int number = AAS_NextValidEntity(0); number; number = AAS_NextValidEntity(number)) {
        if (AAS_EntityType(number) != missileType) continue;
        AreaEntityInfo missile;
        AAS_EntityInfo(number, missile);
        if (missile.details.weapon == kGrappleIndex.Int()) return Hook::kFlying;
    }
    return Hook::kUnseen;
}

// Only the offhand hook gets a command. The weapon is let go because HangOn no longer attacks.
void LetGo(BotMoveState& state) {
    if (IsOffhand()) BotAct_Command(state.client, kGrappleOffCommand.Text());
    state.Clear(MOVEFLAG_ACTIVEGRAPPLE);
}

bool KeepsPulling(BotMoveState& state, float distance) {
    const Hook hook = FindHook(state);
    const float progress = state.lastGrappleDistance - distance;
    if (hook != Hook::kUnseen && distance < kNearAnchor) return progress >= kProgressNearAnchor;
    if (hook == Hook::kFlying || (hook == Hook::kPulling && progress >= kProgressOnTheWay)) {
        state.grappleVisibleTime = AAS_ClockSeconds();
    }
    return AAS_ClockSeconds() - state.grappleVisibleTime <= kHookPatience;
}

void HangOn(const Traveller& bot) {
    const float distance = bot.LevelTo(bot.link.end).distance;
    if (KeepsPulling(bot.state, distance)) {
        if (!IsOffhand()) BotAct_Attack(bot.state.client);
        bot.state.lastGrappleDistance = distance;
    } else {
        LetGo(bot.state);
        // While this flag is set, Travel_Grapple does nothing but let go, so the bot does not fire
        // again straight away.
        bot.state.Set(MOVEFLAG_GRAPPLERESET);
        bot.GiveUpLink();
    }
}

void Fire(const Traveller& bot, Vec3 eye) {
    BotMoveState& state = bot.state;
    const BotLibTrace shot = AAS_HostTrace(eye, kPointBox, bot.link.end, state.entity, kMaskSolid);
    // A shot that stops 10 units short of the anchor will do; one that stops 20 short fails the
    // move, and nothing is fired.
    if (Distance(shot.endPosition, bot.link.end) > kAnchorTolerance) {
        bot.result.failure = true;
        return;
    }
    if (IsOffhand()) {
        BotAct_Command(state.client, kGrappleOnCommand.Text());
    } else {
        BotAct_Attack(state.client);
    }
    state.lastGrappleDistance = kNotPulledYet;
    state.Set(MOVEFLAG_ACTIVEGRAPPLE);
}

void GetReadyToFire(const Traveller& bot) {
    // Renewed on each think before the shot, so that the patience in KeepsPulling is counted from
    // the moment of firing.
    bot.state.grappleVisibleTime = AAS_ClockSeconds();
    const Vec3 eye = bot.state.origin + bot.state.viewOffset;
    bot.LookAlong(bot.link.end - eye, MOVERESULTFLAG_MOVEMENTVIEW);

    const Heading toStart = bot.WayTo(bot.link.start);
    if (toStart.distance < kAtFiringPoint && bot.IsAimed(kAimTolerance)) {
        Fire(bot, eye);
    } else {
        const bool close = toStart.distance < kNearFiringPoint;
        // At 50 units the speed is 200, and at 10 it is 40, which lets the bot settle on the
        // firing point.
        bot.MoveChecked(toStart.direction, close ? kSpeedPerUnitFromFiringPoint * toStart.distance : kBotFullSpeed);
    }

    const int area = AAS_PointAreaNum(bot.state.origin);
    // Area 0 does not count as having left the link's area.
    if (area && area != bot.state.reachabilityArea) bot.GiveUpLink();
}

}  // namespace

void Travel_Grapple(const Traveller& bot) {
    if (bot.state.Has(MOVEFLAG_GRAPPLERESET)) return LetGo(bot.state);
    if (!IsOffhand()) bot.NeedWeapon(kGrappleIndex.Int());
    if (bot.state.Has(MOVEFLAG_ACTIVEGRAPPLE)) {
        HangOn(bot);
    } else {
        GetReadyToFire(bot);
    }
}

void BotMove_StowGrapple(BotMoveState& state) {
    // A time of 0 marks the grapple as stowed, so repeated calls do not send the release command
    // again.
    if (!state.Has(MOVEFLAG_ACTIVEGRAPPLE) && state.grappleVisibleTime == 0) return;
    LetGo(state);
    state.grappleVisibleTime = 0;
}
