/*
 * Looks up a link's type in one table and runs the function that the row names: one for a
 * supported bot, another for a bot in the air. Both entry points note the type in the result
 * before the lookup, so it is there even when no row matches. The steering itself is done by the
 * functions that travel_steps.h declares.
 */
#include "engine/botlib/move/travel.h"

#include "engine/botlib/move/travel_steps.h"
#include "engine/botlib/support/host.h"

namespace {

using enum TravelPath;

// A function that stands in both columns goes on steering in the same way once the bot is in the
// air.
constexpr TravelRule kTravelRules[] = {
    {AAS_TRAVEL_WALK, 5, kDirect, Travel_Walk, Travel_Walk},
    {AAS_TRAVEL_CROUCH, 5, kDirect, Travel_Crouch, nullptr},
    {AAS_TRAVEL_BARRIERJUMP, 5, kDirect, Travel_BarrierJump, Travel_FinishBarrierJump},
    {AAS_TRAVEL_JUMP, 5, kFlown, Travel_Jump, Travel_FinishJump},
    {AAS_TRAVEL_LADDER, 6, kDirect, Travel_Ladder, Travel_Ladder},
    {AAS_TRAVEL_WALKOFFLEDGE, 5, kFlown, Travel_WalkOffLedge, Travel_FinishWalkOffLedge},
    {AAS_TRAVEL_SWIM, 5, kDirect, Travel_Swim, Travel_Swim},
    {AAS_TRAVEL_WATERJUMP, 5, kDirect, Travel_WaterJump, Travel_FinishWaterJump},
    {AAS_TRAVEL_TELEPORT, 5, kAbrupt, Travel_Teleport, nullptr},
    {AAS_TRAVEL_ELEVATOR, 10, kCarried, Travel_Elevator, Travel_FinishElevator},
    {AAS_TRAVEL_ROCKETJUMP, 6, kAbrupt, Travel_WeaponJump, Travel_FinishWeaponJump},
    {AAS_TRAVEL_VOZJUMP, 6, kAbrupt, Travel_WeaponJump, Travel_FinishWeaponJump},
    {AAS_TRAVEL_GRAPPLEHOOK, 8, kFlown, Travel_Grapple, Travel_Grapple},
    {AAS_TRAVEL_JUMPPAD, 10, kCarried, Travel_JumpPad, Travel_FinishJumpPad},
    {AAS_TRAVEL_FUNCBOB, 10, kCarried, Travel_BobbingPlatform, Travel_FinishBobbingPlatform},
};

}  // namespace

// The pointer leads into the static table, so it stays valid and callers need not free it.
const TravelRule* BotMove_TravelRule(const AasReachability& link) {
    for (const TravelRule& rule : kTravelRules) {
        if (rule.type == link.Type()) return &rule;
    }
    return nullptr;
}

void BotMove_Travel(const Traveller& bot) {
    bot.result.travelType = bot.link.Type();
    const TravelRule* const rule = BotMove_TravelRule(bot.link);
    if (!rule) return BotLib_Fatal("travel type %d not implemented yet\n", bot.link.Type());
    // Called without a null test, unlike the airborne half, so a new row must name a function
    // here.
    rule->supported(bot);
}

void BotMove_FinishTravel(const Traveller& bot) {
    bot.result.travelType = bot.link.Type();
    const TravelRule* const rule = BotMove_TravelRule(bot.link);
    if (!rule) return BotLib_Fatal("(last) travel type %d not implemented yet\n", bot.link.Type());
    if (rule->airborne) rule->airborne(bot);
}
