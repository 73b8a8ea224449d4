/*
 * Moves bots along links that need no run-up or mover: walking, crouching, ladders, swimming,
 * teleporters and jumps out of water. Each think works out a direction from the link and the bot's
 * place, sends the actions and records the direction in the result. On ladders and in water the
 * view is set along with the movement, as the bot goes where it looks.
 */
#include "abi/world/contents.h"
#include "base/math/random.h"
#include "engine/botlib/move/travel_steps.h"
#include "engine/botlib/world/host_collision.h"
#include "engine/botlib/world/world.h"

namespace {

constexpr float kHalfSpeed = kBotFullSpeed / 2;

/// This near to a link's start, a walker heads for its end.
constexpr float kAtWalkStart = 10;
constexpr float kDuckingDistance = 20;
/// The speed at the very edge of a gap; it grows with the distance.
constexpr float kSpeedAtGap = 40;
constexpr float kSpeedPerUnitFromGap = 2;

/// A climber looks this much more steeply than the ladder's end lies.
constexpr float kLadderViewSteepening = 3;
constexpr float kNearTeleporter = 30;

// A water jump aims above its end, and a little differently each think so as not to stick.
constexpr float kWaterJumpLift = 15;
constexpr float kWaterJumpWobble = 40;
constexpr float kNearWaterEdge = 40;
constexpr float kSurfacingLift = 70;
constexpr float kSurfacingWobble = 10;
constexpr float kSurfacingDepth = 32;

}  // namespace

void Travel_Walk(const Traveller& bot) {
    Heading heading = bot.LevelTo(bot.link.start);
    bot.CheckBlocked(heading.direction);
    // From here on the heading may be to the link's end, so the crouch test below measures to
    // whichever point the bot is making for.
    if (heading.distance < kAtWalkStart) heading = bot.LevelTo(bot.link.end);
    if (AAS_AreaCrouchOnly(bot.link.area) && heading.distance < kDuckingDistance) BotAct_Crouch(bot.state.client);

    const float gap = BotMove_GapDistance(bot.state.origin, heading.direction, bot.state.entity);
    // A gap 50 units ahead gives 40 + 2 * 50 = 140, and the walk flag halves that to 70. A
    // distance of 0 or less means full speed.
    float speed = gap > 0 ? kSpeedAtGap + kSpeedPerUnitFromGap * gap : kBotFullSpeed;
    if (bot.state.Has(MOVEFLAG_WALK)) {
        speed /= 2;
        BotAct_Walk(bot.state.client);
    }
    bot.Move(heading.direction, speed);
}

void Travel_Crouch(const Traveller& bot) {
    BotAct_Crouch(bot.state.client);
    bot.MoveChecked(bot.LevelTo(bot.link.end).direction, kBotFullSpeed);
}

void Travel_Ladder(const Traveller& bot) {
    const Vec3 direction = bot.StraightTo(bot.link.end).direction;
    // Only the height is tripled. A direction of (0.6, 0, 0.8) becomes (0.6, 0, 2.4), which raises
    // the view from about 53 to 76 degrees.
    bot.LookAlong(Multiply(direction, {1, 1, kLadderViewSteepening}), MOVERESULTFLAG_MOVEMENTVIEW);
    // The climb comes from going forward along the view, so the sideways move is set to zero.
    BotAct_Move(bot.state.client, kVecZero, 0);
    BotAct_Forward(bot.state.client);
    bot.result.moveDirection = direction;
}

void Travel_Swim(const Traveller& bot) {
    // Heads for the link's start, not its end, so the bot swims to where the link begins.
    const Vec3 direction = bot.StraightTo(bot.link.start).direction;
    bot.MoveChecked(direction, kBotFullSpeed);
    bot.LookAlong(direction, MOVERESULTFLAG_SWIMVIEW);
}

void Travel_Teleport(const Traveller& bot) {
    // The bot has already been through, and walking on to the start would take it back to the
    // teleporter.
    if (bot.state.Has(MOVEFLAG_TELEPORTED)) return;
    const Heading heading = bot.WayTo(bot.link.start);
    bot.MoveChecked(heading.direction, heading.distance < kNearTeleporter ? kHalfSpeed : kBotFullSpeed);
    bot.NoteSwimming();
}

void Travel_WaterJump(const Traveller& bot) {
    // A random value of 0.5 gives a lift of 15 + 20 = 35, and one of -0.5 gives -5, slightly below
    // the end.
    const float lift = kWaterJumpLift + kWaterJumpWobble * BG_RandomSigned();
    const Vec3 direction = bot.StraightTo(bot.link.end + kVecUp * lift).direction;
    BotAct_Forward(bot.state.client);
    if (bot.LevelTo(bot.link.end).distance < kNearWaterEdge) BotAct_SetFlag0x20(bot.state.client);
    bot.LookAlong(direction, MOVERESULTFLAG_MOVEMENTVIEW);
    bot.result.moveDirection = direction;
}

void Travel_FinishWaterJump(const Traveller& bot) {
    // While the water jump itself carries the bot, it is not steered.
    if (bot.state.Has(MOVEFLAG_WATERJUMP)) return;
    // Helps only a bot with liquid 32 units below its origin; over dry ground it gets no move from
    // here.
    if (!(AAS_ContentsAtPoint(bot.state.origin - kVecUp * kSurfacingDepth) & kMaskLiquid)) return;

    const Vec3 wobble = Vec3{BG_RandomSigned(), BG_RandomSigned(), BG_RandomSigned()} * kSurfacingWobble;
    // Aims well above the end, so that the bot keeps going up and out of the liquid.
    const Vec3 direction = bot.StraightTo(bot.link.end + kVecUp * kSurfacingLift + wobble).direction;
    bot.Move(direction, kBotFullSpeed);
    bot.LookAlong(direction, MOVERESULTFLAG_MOVEMENTVIEW);
}
