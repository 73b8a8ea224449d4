/*
 * Steers bots over barriers, gaps, ledges, weapon jumps and jump pads. The supported half of each
 * pair brings the bot to the link's start and sets it off; the finishing half steers it in the
 * air. TakeOff links the two for running and weapon jumps by setting jumpReachability, without
 * which their finishing halves do nothing. Falls from ledges, weapon jumps and pads share
 * SteerFall.
 */
#include "engine/botlib/move/move_variables.h"
#include "engine/botlib/move/travel_steps.h"
#include "engine/botlib/physics/queries.h"
#include "engine/botlib/world/sampling.h"

namespace {

constexpr float kAtBarrier = 9;
/// A bot moves on to a barrier once it rises slower than this.
constexpr float kBarrierRiseSpeed = 250;

constexpr float kLongestRunUp = 80;
constexpr float kRunUpSampleSpacing = 10;
constexpr float kRunUpSampleHeight = 2;
constexpr Approach kTakeOffApproach = {5, 80};
constexpr float kAtTakeOffPoint = 5;
/// The bot is between the run-up point and the edge when its directions from the two are this opposed.
constexpr float kOnRunUpCosine = -0.8f;
constexpr float kJumpDistance = 24;
constexpr float kDelayedJumpDistance = 32;
constexpr float kPastEndCosine = -0.5f;
constexpr float kOverJumpEnd = 24;

constexpr float kNearLedge = 48;
/// A drop that ends within this distance of its start is taken slowly.
constexpr float kSheerDropReach = 20;
constexpr float kSheerDropSpeed = 100;
constexpr Approach kSheerDropApproach = {4, 64};
constexpr float kLedgeOvershoot = 16;

constexpr float kStraightDown = 90;
constexpr float kWeaponJumpAimTolerance = 5;

/// As far back from the link's start as its area allows.
Vec3 RunUpPoint(const Traveller& bot) {
    const Vec3 start = bot.link.start;
    const Vec3 back = Normalized(Horizontal(AAS_JumpRunStart(bot.link) - start));
    float length = 0;
    // Length grows only past samples that lie in the bot's area. If the samples at 10, 20 and 30
    // do and the one at 40 does not, the run-up is 30; if the first fails, it is the link's start
    // itself.
    for (; length < kLongestRunUp; length += kRunUpSampleSpacing) {
        const Vec3 sample = start + back * (length + kRunUpSampleSpacing) + kVecUp * kRunUpSampleHeight;
        if (AAS_PointAreaNum(sample) != bot.state.reachabilityArea) break;
    }
    return start + back * length;
}

// Heads for the link's end and not its start, since the bot must not slow down or turn at the
// edge.
void TakeOff(const Traveller& bot) {
    bot.Move(bot.LevelTo(bot.link.end).direction, kBotFullSpeed);
    bot.state.jumpReachability = bot.state.lastReachability;
}

/// Steers a fall to a point; when it will not come down there, straight for the link's end.
Steering SteerFall(const Traveller& bot, Vec3 target) {
    const Steering straight = {bot.LevelTo(bot.link.end).direction, kBotFullSpeed};
    return BotMove_AirControl(bot.state.origin, bot.state.velocity, target).value_or(straight);
}

}  // namespace

void Travel_BarrierJump(const Traveller& bot) {
    const Heading heading = bot.LevelTo(bot.link.start);
    bot.CheckBlocked(heading.direction);
    // Inside this distance the bot jumps without a move, and only the result is told the
    // direction. Farther off it slows down: 180 at 30 units, and 360 from 60 on.
    if (heading.distance < kAtBarrier) {
        BotAct_Jump(bot.state.client);
        bot.result.moveDirection = heading.direction;
    } else {
        bot.Move(heading.direction, kCarefulApproach.SpeedAt(heading.distance));
    }
}

void Travel_FinishBarrierJump(const Traveller& bot) {
    // While the bot still rises fast it is left alone, as it may not yet have cleared the barrier.
    // A falling bot has a negative speed here and is steered.
    if (bot.state.velocity.z >= kBarrierRiseSpeed) return;
    bot.MoveChecked(Horizontal(bot.link.end - bot.state.origin), kBotFullSpeed);
}

void Travel_Jump(const Traveller& bot) {
    const Heading toEdge = bot.LevelTo(bot.link.start);
    const Heading toRunUp = bot.LevelTo(RunUpPoint(bot));
    // No state records that the run has begun; it is worked out anew each think. Between the two
    // points the directions are opposed, with a product near -1, so the run goes on. Behind the
    // run-up point the product is near 1, and the bot first walks to that point. With no run-up
    // the points coincide, and only the distance test can pass.
    const bool running =
        Dot(toEdge.direction, toRunUp.direction) < kOnRunUpCosine || toRunUp.distance < kAtTakeOffPoint;
    if (!running) return bot.Move(toRunUp.direction, kTakeOffApproach.SpeedAt(toRunUp.distance));

    // From 32 units on the bot just runs, between 24 and 32 it asks for a delayed jump, and nearer
    // than that it jumps at once.
    if (toEdge.distance < kJumpDistance) {
        BotAct_Jump(bot.state.client);
    } else if (toEdge.distance < kDelayedJumpDistance) {
        BotAct_DelayedJump(bot.state.client);
    }
    TakeOff(bot);
}

void Travel_FinishJump(const Traveller& bot) {
    if (!bot.state.jumpReachability) return;
    const Heading toEnd = bot.LevelTo(bot.link.end);
    const Vec3 alongLink = Normalized(Horizontal(bot.link.end - bot.link.start));
    // The bot has flown past the end but is still within 24 units of it, so it is not turned
    // round. Farther past, it is steered back.
    if (Dot(toEnd.direction, alongLink) < kPastEndCosine && toEnd.distance < kOverJumpEnd) return;
    bot.Move(toEnd.direction, kBotFullSpeed);
}

void Travel_WalkOffLedge(const Traveller& bot) {
    const AasReachability& link = bot.link;
    bot.CheckBlocked(bot.StraightTo(link.start).direction);
    const bool sheer = Length(Horizontal(link.end - link.start)) < kSheerDropReach;
    const Heading toLedge = bot.LevelTo(link.start);

    if (toLedge.distance < kNearLedge) {
        // A sheer drop is left slowly so that the bot lands close below the edge. Otherwise the
        // speed is the one worked out to carry it from start to end, or full speed if there is
        // none.
        const float speed =
            sheer ? kSheerDropSpeed : AAS_JumpHorizontalSpeed(0, link.start, link.end).value_or(kBotFullSpeed);
        bot.MoveChecked(bot.LevelTo(link.end).direction, speed);
    } else {
        // Braking is 0 from 64 units on and grows towards the ledge: at 50 units it is 256 - 200 =
        // 56, which is taken off full speed.
        const float braking =
            kSheerDropApproach.SpeedAt(kSheerDropApproach.range) - kSheerDropApproach.SpeedAt(toLedge.distance);
        bot.MoveChecked(toLedge.direction, sheer ? kBotFullSpeed - braking : kBotFullSpeed);
    }
}

void Travel_FinishWalkOffLedge(const Traveller& bot) {
    bot.CheckBlocked(bot.StraightTo(bot.link.end).direction);
    const Heading toEnd = bot.LevelTo(bot.link.end);
    // Aims 16 units beyond the end while the bot is farther away than that, and at the end itself
    // once it is near.
    const float overshoot = toEnd.distance > kLedgeOvershoot ? kLedgeOvershoot : 0;
    const Steering steering = SteerFall(bot, bot.link.end + toEnd.direction * overshoot);
    bot.Move(steering.direction, steering.speed);
}

void Travel_WeaponJump(const Traveller& bot) {
    const int client = bot.state.client;
    const Heading toStart = bot.LevelTo(bot.link.start);
    bot.LookAlong(toStart.direction, MOVERESULTFLAG_MOVEMENTVIEWSET);
    // Must come after LookAlong, which writes all the angles, and before IsAimed, which compares
    // them with the bot's present view.
    bot.result.idealViewAngles[kPitch] = kStraightDown;

    if (toStart.distance < kAtTakeOffPoint && bot.IsAimed(kWeaponJumpAimTolerance)) {
        BotAct_Jump(client);
        BotAct_Attack(client);
        TakeOff(bot);
    } else {
        bot.Move(toStart.direction, kTakeOffApproach.SpeedAt(toStart.distance));
    }

    const int weapon = (bot.link.Type() == AAS_TRAVEL_ROCKETJUMP ? kRocketLauncherIndex : kVozIndex).Int();
    BotAct_View(client, bot.result.idealViewAngles);
    // Selected on each think of the approach, not just at the jump, so that the weapon is asked
    // for before the shot.
    BotAct_SelectWeapon(client, weapon);
    bot.NeedWeapon(weapon);
}

void Travel_FinishWeaponJump(const Traveller& bot) {
    if (!bot.state.jumpReachability) return;
    const Steering steering = SteerFall(bot, bot.link.end);
    bot.Move(steering.direction, steering.speed);
}

void Travel_JumpPad(const Traveller& bot) {
    bot.MoveChecked(Horizontal(bot.link.start - bot.state.origin), kBotFullSpeed);
}

void Travel_FinishJumpPad(const Traveller& bot) {
    // There is no test of jumpReachability as in the other flights, because Travel_JumpPad does
    // not set it.
    const Steering steering = SteerFall(bot, bot.link.end);
    bot.MoveChecked(steering.direction, steering.speed);
}
