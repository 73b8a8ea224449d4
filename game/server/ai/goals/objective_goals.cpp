/*
 * Turns the flag, obelisk and cube tasks into a goal to move to, one function for each family of
 * game types. BotObjectiveLongTermGoal picks that function by game type, and the function then
 * goes by ltgType. A task that has just reached its place sets an away time; until that has passed
 * it gives no answer, so the caller goes on to roaming for items. Tasks end when teamGoalTime
 * passes or their purpose is met, which clears ltgType or, for cube carriers, starts a harvest.
 */
#include "game/server/ai/goals/game_type_goals.h"
#include "game/server/ai/goals/goal_kit.h"
#include "game/server/ai/goals/long_term_goals.h"
#include "game/server/module/bot_calls.h"

// The long-term goals of the flag, obelisk and cube tasks.

namespace {

// Away times are the base plus a random part of the spread: 5 to 15 seconds for a rush to the
// base, 2 to 7, 3 to 8 and 4 to 7 for the pairs below. The random part keeps bots from returning
// in step.
constexpr float kRushBaseAwayBase = 5;
constexpr float kRushBaseAwaySpread = 10;
constexpr float kOneFlagAttackAwayBase = 2;
constexpr float kOneFlagAttackAwaySpread = 5;
constexpr float kObeliskAttackAwayBase = 3;
constexpr float kObeliskAttackAwaySpread = 5;
constexpr float kHarvestAwayBase = 4;
constexpr float kHarvestAwaySpread = 3;
/// Standing this close to the obelisk counts as being at it.
constexpr float kObeliskReach = 60;
/// Above this, a bot on its way to the obelisk first collects what it lacks.
constexpr int kNeedsSuppliesThreshold = 50;

// Clears only the type. The callers go on and still return the goal they had for this call.
void EndTaskWhenDue(BotState& bot) {
    if (bot.teamGoalTime < floatTime) bot.ltgType = kLtgNone;
}

/// Sends the start announcement of a task once, with the matching voice chat to the team.
void AnnounceToTeam(BotState& bot, const char* chatType, const char* voiceChat) {
    if (!BotAnnouncementDue(bot)) return;
    BotTellTeam(bot, chatType);
    BotVoiceToClient(bot, -1, voiceChat);
    bot.teamMessageTime = 0;
}

void AnnounceGetFlag(BotState& bot) { AnnounceToTeam(bot, "captureflag_start", "ongetflag"); }
void AnnounceReturnFlag(BotState& bot) { AnnounceToTeam(bot, "returnflag_start", "onreturnflag"); }
void AnnounceAttack(BotState& bot) { AnnounceToTeam(bot, "attackenemybase_start", "onoffense"); }

/// The end of a task that heads for a goal: the detour first, then the goal.
LongTermAnswer HeadFor(BotState& bot, const GoalRecord& target, GoalRecord& goal) {
    // The target is copied first, since BotAltRoute works on goal itself; the target, often one of
    // the map's shared goals, stays as it was.
    goal = target;
    BotAltRoute(bot, goal);
    return true;
}

LongTermAnswer CaptureTheFlag(BotState& bot, GoalRecord& goal) {
    // Kept apart because the cases below clear bot.ltgType while the task is still being handled.
    const int kind = bot.ltgType;
    if (kind != kLtgGetFlag && kind != kLtgRushBase && kind != kLtgReturnFlag) return std::nullopt;
    // Own and enemy goals are chosen by asking whether the team is red, so any other team would be
    // treated as blue. Such a bot loses the task here instead.
    if (!IsRedOrBlue(BotTeamOf(bot))) {
        bot.ltgType = kLtgNone;
        return false;
    }
    const bool red = BotTeamOf(bot) == kTeamRed;
    switch (kind) {
        case kLtgGetFlag:
            AnnounceGetFlag(bot);
            goal = BotEnemyFlagGoal(bot);
            // At the enemy's flag the task is done, and the bot notes that flag as taken: blue for
            // a red bot, red for a blue one.
            if (BotTouchingGoal(bot, goal)) {
                (red ? bot.blueFlagStatus : bot.redFlagStatus) = kBotFlagTaken;
                bot.ltgType = kLtgNone;
            }
            break;
        case kLtgRushBase:
            // The bot is on its break after a visit to its own base, and roams until the break
            // ends.
            if (bot.rushBaseAwayTime >= floatTime) return std::nullopt;
            goal = BotOwnFlagGoal(bot);
            if (!BotCarriesEnemyFlag(bot)) bot.ltgType = kLtgNone;
            if (BotTouchingGoal(bot, goal)) {
                // Still holding the enemy flag at its own base, the bot keeps the task and sets a
                // break. Having arrived at 200 with a random value of 0.5, it comes back to the
                // task after 210.
                if (BotCarriesEnemyFlag(bot)) {
                    G_SysBotAvoidReachReset(bot.moveState);
                    bot.rushBaseAwayTime = floatTime + kRushBaseAwayBase + kRushBaseAwaySpread * BotRandom();
                } else {
                    bot.ltgType = kLtgNone;
                }
            }
            break;
        default:
            AnnounceReturnFlag(bot);
            goal = BotEnemyFlagGoal(bot);
            if (BotTouchingGoal(bot, goal)) bot.ltgType = kLtgNone;
            break;
    }
    EndTaskWhenDue(bot);
    // goal is both the source and the output here; the copy gives HeadFor two separate records.
    const GoalRecord target = goal;
    return HeadFor(bot, target, goal);
}

/// Attacks the enemy's base, and lingers there a little after each visit.
LongTermAnswer AttackBase(BotState& bot, const GoalRecord& base, float awayBase, float awaySpread, GoalRecord& goal) {
    // attackAwayTime is shared by the base attacks here and the obelisk attack in Overload.
    if (bot.attackAwayTime >= floatTime) return std::nullopt;
    AnnounceAttack(bot);
    goal = base;
    EndTaskWhenDue(bot);
    // The break counts from the last touch, and this call still returns the base as the goal.
    if (BotTouchingGoal(bot, goal)) bot.attackAwayTime = floatTime + awayBase + awaySpread * BotRandom();
    return true;
}

LongTermAnswer OneFlag(BotState& bot, GoalRecord& goal) {
    switch (bot.ltgType) {
        case kLtgGetFlag:
            AnnounceGetFlag(bot);
            goal = neutralFlagGoal;
            if (BotTouchingGoal(bot, goal)) bot.ltgType = kLtgNone;
            EndTaskWhenDue(bot);
            return true;
        case kLtgRushBase: {
            const GoalRecord& base = BotEnemyFlagGoal(bot);
            // Losing the flag, running out of time and reaching the base all end the rush, yet the
            // base is still handed out in this call.
            if (!BotCarriesNeutralFlag(bot) || bot.teamGoalTime < floatTime || BotTouchingGoal(bot, base)) {
                bot.ltgType = kLtgNone;
            }
            return HeadFor(bot, base, goal);
        }
        case kLtgAttackEnemyBase:
            return AttackBase(bot, BotEnemyFlagGoal(bot), kOneFlagAttackAwayBase, kOneFlagAttackAwaySpread, goal);
        // This task has no place of its own: it is announced and timed here, while the bot gets
        // its goal from roaming.
        case kLtgReturnFlag:
            AnnounceReturnFlag(bot);
            EndTaskWhenDue(bot);
            return std::nullopt;
        default: return std::nullopt;
    }
}

LongTermAnswer Overload(BotState& bot, int travelFlags, GoalRecord& goal) {
    if (bot.ltgType != kLtgAttackEnemyBase || bot.attackAwayTime >= floatTime) return std::nullopt;
    AnnounceAttack(bot);
    const GoalRecord& obelisk = BotEnemyObeliskGoal(bot);
    // A bot short of supplies collects items first. This returns before the arrival and time
    // checks, so the task type stays while it stocks up.
    if (BotNeedsSupplies(bot) > kNeedsSuppliesThreshold) return BotItemLongTermGoal(bot, travelFlags, goal);
    // Either test will do: touching the goal's box, or standing within 60 units of its origin.
    if (BotTouchingGoal(bot, obelisk) || DistanceSquared(bot.origin, obelisk.origin) < kObeliskReach * kObeliskReach) {
        bot.attackAwayTime = floatTime + kObeliskAttackAwayBase + kObeliskAttackAwaySpread * BotRandom();
    }
    EndTaskWhenDue(bot);
    return HeadFor(bot, obelisk, goal);
}

LongTermAnswer Harvester(BotState& bot, GoalRecord& goal) {
    switch (bot.ltgType) {
        case kLtgRushBase: {
            const GoalRecord& obelisk = BotEnemyObeliskGoal(bot);
            // Without cubes, out of time or at the obelisk, the bot turns to harvesting. The
            // answer is false rather than empty, so no item is picked in this call and the new
            // task is first handled in the next one.
            if (!BotCarriesCubes(bot) || bot.teamGoalTime < floatTime || BotTouchingGoal(bot, obelisk)) {
                BotStartHarvest(bot);
                return false;
            }
            return HeadFor(bot, obelisk, goal);
        }
        case kLtgAttackEnemyBase:
            return AttackBase(bot, BotEnemyObeliskGoal(bot), kOneFlagAttackAwayBase, kOneFlagAttackAwaySpread, goal);
        case kLtgHarvest:
            // Between visits to the neutral obelisk the bot roams for 4 to 7 seconds, which lets
            // it pick up other things.
            if (bot.harvestAwayTime >= floatTime) return std::nullopt;
            AnnounceToTeam(bot, "harvest_start", "onoffense");
            goal = neutralObeliskGoal;
            EndTaskWhenDue(bot);
            if (BotTouchingGoal(bot, goal)) {
                bot.harvestAwayTime = floatTime + kHarvestAwayBase + kHarvestAwaySpread * BotRandom();
            }
            return true;
        default: return std::nullopt;
    }
}

}  // namespace

// A game type without objectives gives no answer, as does a task that its game type does not know.
LongTermAnswer BotObjectiveLongTermGoal(BotState& bot, int travelFlags, GoalRecord& goal) {
    switch (BotGameType()) {
        case kGameCaptureTheFlag:
        case kGameAttackDefend: return CaptureTheFlag(bot, goal);
        case kGameOneFlag: return OneFlag(bot, goal);
        case kGameOverload: return Overload(bot, travelFlags, goal);
        case kGameHarvester: return Harvester(bot, goal);
        default: return std::nullopt;
    }
}
