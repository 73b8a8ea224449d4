#include <algorithm>

#include "abi/bot/area_queries.h"
#include "game/server/ai/goals/game_type_goals.h"
#include "game/server/ai/goals/goal_kit.h"
#include "game/server/module/bot_calls.h"

// Detours toward each base, so that bots do not all come by the same way. Found once for the module's life.

namespace {

constexpr int kMaxAltRouteGoals = 32;
/// Cluster portals and the areas that the map marks for detours.
constexpr int kAltRouteKinds = kDetourClusterPortals | kDetourMarkedAreas;
/// A detour is reached once it is this close in travel time, in hundredths of a second.
constexpr int kAltRouteReachedTime = 20;

AasDetourGoal redAltRouteGoals[kMaxAltRouteGoals];
AasDetourGoal blueAltRouteGoals[kMaxAltRouteGoals];
int numRedAltRouteGoals;
int numBlueAltRouteGoals;
bool altRoutesSetUp;

int FindDetours(const GoalRecord& middle, const GoalRecord& base, AasDetourGoal* goals) {
    return G_SysNavAlternateRouteGoals(middle.origin, middle.area, base.origin, base.area, kBotDefaultTravelFlags,
                                       goals, kMaxAltRouteGoals, kAltRouteKinds);
}

void BuildAltRoutes(const GoalRecord& middle, const GoalRecord& redBase, const GoalRecord& blueBase) {
    numRedAltRouteGoals = FindDetours(middle, redBase, redAltRouteGoals);
    numBlueAltRouteGoals = FindDetours(middle, blueBase, blueAltRouteGoals);
}

/// Looks the goal up when the map has it, with the warning when it has not. True when the goal has an area.
bool LookUpMiddle(const char* itemName, GoalRecord& goal, const char* missing) {
    if (!BotFindItemGoal(itemName, goal)) BotPrintTyped(kBotPrintWarning, "%s", missing);
    return goal.area != 0;
}

void SetUpForGameType(int type) {
    switch (type) {
        case kGameCaptureTheFlag:
        case kGameAttackDefend:
            if (LookUpMiddle("Neutral Flag", neutralFlagGoal, "no alt routes without Neutral Flag\n")) {
                BuildAltRoutes(neutralFlagGoal, redFlagGoal, blueFlagGoal);
            }
            break;
        case kGameOneFlag: BuildAltRoutes(neutralFlagGoal, redFlagGoal, blueFlagGoal); break;
        case kGameOverload:
            LookUpMiddle("Neutral Obelisk", neutralObeliskGoal, "Harvester without neutral obelisk\n");
            BuildAltRoutes(neutralObeliskGoal, redObeliskGoal, blueObeliskGoal);
            break;
        case kGameHarvester: BuildAltRoutes(neutralObeliskGoal, redObeliskGoal, blueObeliskGoal); break;
        default: break;
    }
}

}  // namespace

void BotSetupAltRouteGoals() {
    if (altRoutesSetUp) return;
    SetUpForGameType(BotGameType());
    altRoutesSetUp = true;
}

bool BotChooseAltRoute(BotState& bot, int team) {
    const bool red = team == kTeamRed;
    const AasDetourGoal* const table = red ? redAltRouteGoals : blueAltRouteGoals;
    const int count = red ? numRedAltRouteGoals : numBlueAltRouteGoals;
    if (count <= 0) return false;
    const int pick = std::min(static_cast<int>(BotRandom() * static_cast<float>(count)), count - 1);
    bot.altRouteGoal = BotPointGoal(table[pick].origin, table[pick].area);
    bot.reachedAltRouteGoalTime = 0;
    return true;
}

void BotAltRoute(BotState& bot, GoalRecord& goal) {
    if (!bot.altRouteGoal.area || bot.reachedAltRouteGoalTime != 0) return;
    const int time = G_SysNavTravelTime(bot.areaNum, &bot.origin, bot.altRouteGoal.area, bot.travelFlags);
    if (time > 0 && time < kAltRouteReachedTime) bot.reachedAltRouteGoalTime = floatTime;
    goal = bot.altRouteGoal;
}
