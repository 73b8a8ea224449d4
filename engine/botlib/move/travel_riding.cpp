/*
 * Takes bots on, along and off elevators and bobbing platforms. Each supported half asks whether
 * the bot is on the mover: if so, it keeps to the centre until the ride has arrived; if not, it
 * walks away, boards or waits. The two kinds differ only in how they tell that the mover has
 * arrived or can be boarded. The finishing halves steer a bot that is in the air during a ride.
 */
#include "engine/botlib/move/move_variables.h"
#include "engine/botlib/move/movers.h"
#include "engine/botlib/move/travel_steps.h"

namespace {

// The speeds at which a bot jumps up an edge beside a mover.
constexpr float kAlightingHopSpeed = 100;
constexpr float kBoardingHopSpeed = 50;
// With the careful approach's gain of 6, a bot less than about 0.83 units from its goal stands
// still.
constexpr float kSlowestStep = 5;

constexpr Approach kCentringApproach = {4, 100};
constexpr float kCentredOnMover = 10;
constexpr float kCentredOverMover = 5;

/// This near to the link's end, and off the mover, the ride is over.
constexpr float kRideOverDistance = 64;
constexpr float kAtBoardingPoint = 20;
constexpr float kElevatorAirSpeed = 300;

// How near a bobbing platform must be to an end of its way.
constexpr float kPlatformAtStop = 16;
constexpr float kPlatformNearStop = 24;

/// True when the bot jumps at an edge in that direction, which a swimmer never needs to.
bool Hops(const Traveller& bot, Vec3 direction) {
    return !bot.Swims() && BotMove_CheckBarrierJump(bot.state, direction, kBoardingHopSpeed);
}

// Below the slowest step nothing is sent at all, so a waiting bot does not jitter about its goal.
void Creep(const Traveller& bot, const Heading& heading) {
    const float speed = kCarefulApproach.SpeedAt(heading.distance);
    if (speed > kSlowestStep) bot.Move(heading.direction, speed);
}

void KeepToCentre(const Traveller& bot, float tolerance) {
    const Heading heading = bot.LevelTo(BotMove_MoverCenter(bot.link));
    if (heading.distance > tolerance) bot.Move(heading.direction, kCentringApproach.SpeedAt(heading.distance));
}

void StandOnMover(const Traveller& bot, bool arrived) {
    if (!arrived) return KeepToCentre(bot, kCentredOnMover);
    const Vec3 direction = bot.LevelTo(bot.link.end).direction;
    bot.result.moveDirection = direction;
    // The check itself makes the jump when there is an edge to get up, so the bot walks only when
    // it returns false.
    if (!BotMove_CheckBarrierJump(bot.state, direction, kAlightingHopSpeed)) bot.Move(direction, kBotFullSpeed);
}

void WalkAwayFromMover(const Traveller& bot, const Heading& toEnd) {
    bot.result.moveDirection = toEnd.direction;
    if (!Hops(bot, toEnd.direction)) Creep(bot, toEnd);
    // The ride is done, and keeping the link would send the bot back to the mover.
    bot.GiveUpLink();
}

/// True when the bot is to walk that way now.
bool PrepareToBoard(const Traveller& bot, const Heading& heading) {
    // Called directly because Traveller::CheckBlocked passes true where this passes false.
    BotMove_CheckBlocked(bot.state, heading.direction, false, bot.result);
    bot.result.moveDirection = heading.direction;
    return !bot.Swims() && !Hops(bot, heading.direction);
}

// The bot may still creep to the link's start while it waits; the type and the flag tell the
// caller why it gets no farther.
void WaitForMover(const Traveller& bot, BotMoveResultType reason) {
    const Heading toStart = bot.WayTo(bot.link.start);
    if (PrepareToBoard(bot, toStart)) Creep(bot, toStart);
    bot.result.type = reason;
    bot.result.flags |= MOVERESULTFLAG_WAITING;
}

void BoardMover(const Traveller& bot) {
    const Heading toStart = bot.WayTo(bot.link.start);
    const Heading toCentre = bot.WayTo(BotMove_MoverCenter(bot.link));
    // The bot goes to the start first and turns to the centre once it is within 20 units, once the
    // centre is nearer, or once it stands between the two. With the start 100 away and the centre
    // 60, it heads for the centre.
    const bool pastStart = toStart.distance < kAtBoardingPoint || toCentre.distance < toStart.distance ||
                           Dot(toStart.direction, toCentre.direction) < 0;
    const Heading& heading = pastStart ? toCentre : toStart;
    if (PrepareToBoard(bot, heading)) bot.Move(heading.direction, kCarefulApproach.SpeedAt(heading.distance));
}

void StandBesideMover(const Traveller& bot, bool readyToBoard, BotMoveResultType reasonToWait) {
    // Tested before boarding, or a bot that has just got off would step back on to a mover that is
    // ready. The distance is straight, so a bot far below the end is not taken to have arrived.
    if (const Heading toEnd = bot.StraightTo(bot.link.end); toEnd.distance < kRideOverDistance) {
        WalkAwayFromMover(bot, toEnd);
    } else if (readyToBoard) {
        BoardMover(bot);
    } else {
        WaitForMover(bot, reasonToWait);
    }
    bot.NoteSwimming();
}

bool IsOnMover(const Traveller& bot) { return BotMove_OnMover(bot.state.origin, bot.state.entity, bot.link); }

}  // namespace

void Travel_Elevator(const Traveller& bot) {
    if (IsOnMover(bot)) {
        // Arrival is judged by the bot's own height: it gets off once the end is less than a
        // barrier's height above or below.
        StandOnMover(bot, B_AbsFloat(bot.state.origin.z - bot.link.end.z) < kBarrierHeight.Value());
    } else {
        StandBesideMover(bot, BotMove_ElevatorIsDown(bot.link), MOVERESULT_ELEVATORUP);
    }
}

void Travel_FinishElevator(const Traveller& bot) {
    const Vec3 toBottom = BotMove_MoverCenter(bot.link) - bot.state.origin;
    const Vec3 toTop = bot.link.end - bot.state.origin;
    // Goes to whichever is nearer in height. With the end 30 above and the mover's centre 200
    // below, it makes for the end, which also wins a tie.
    bot.Move(Normalized(B_AbsFloat(toTop.z) <= B_AbsFloat(toBottom.z) ? toTop : toBottom), kElevatorAirSpeed);
}

void Travel_BobbingPlatform(const Traveller& bot) {
    const BobbingPositions platform = BotFuncBobStartEnd(bot.link);
    if (IsOnMover(bot)) {
        // Getting off starts within 24 units of the stop, a little before the platform is there,
        // while boarding waits until it is within 16.
        StandOnMover(bot, Distance(platform.current, platform.end) < kPlatformNearStop);
    } else {
        StandBesideMover(bot, Distance(platform.current, platform.start) <= kPlatformAtStop, MOVERESULT_WAITFORFUNCBOB);
    }
}

void Travel_FinishBobbingPlatform(const Traveller& bot) {
    const BobbingPositions platform = BotFuncBobStartEnd(bot.link);
    // Until the platform is at its end, the bot stays above it so as to land on it again.
    if (Distance(platform.current, platform.end) >= kPlatformAtStop) return KeepToCentre(bot, kCentredOverMover);
    Creep(bot, bot.WayTo(bot.link.end));
    bot.NoteSwimming();
}
