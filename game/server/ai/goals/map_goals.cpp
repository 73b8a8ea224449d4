#include <array>
#include <span>

#include "base/text/numbers.h"
#include "base/text/text.h"
#include "game/server/ai/core/bot_cvars.h"
#include "game/server/ai/goals/game_type_goals.h"
#include "game/server/ai/goals/goal_kit.h"
#include "game/server/level/level.h"
#include "game/server/modes/obelisks.h"
#include "game/server/module/bot_calls.h"
#include "game/server/module/engine_calls.h"

// What the bots learn of a map when it is prepared: the game type, the flags and obelisks, and the inline models.

GoalRecord redFlagGoal;
GoalRecord blueFlagGoal;
GoalRecord neutralFlagGoal;
GoalRecord redObeliskGoal;
GoalRecord blueObeliskGoal;
GoalRecord neutralObeliskGoal;

namespace {

int gameType;
int maxInlineModel;

/// An obelisk's entity stands within this of the goal that the library made of it.
constexpr float kObeliskEntityReach = 10;
/// The size of a map entity's "model" text as the bots read it.
constexpr int kModelTextSize = 128;

/// A goal of the map that the game type needs, found by its item's name.
struct MapGoal {
    std::array<GameType, 2> types;  ///< The same type twice when only one needs it.
    const char* itemName;
    GoalRecord* goal;
    const char* missing;      ///< The warning when the map lacks it.
    const char* entityClass;  ///< For an obelisk, the class of the entity that stands there; else null.
};

constexpr MapGoal kMapGoals[] = {
    {{kGameCaptureTheFlag, kGameAttackDefend}, "Red Flag", &redFlagGoal, "CTF without Red Flag\n", nullptr},
    {{kGameCaptureTheFlag, kGameAttackDefend}, "Blue Flag", &blueFlagGoal, "CTF without Blue Flag\n", nullptr},
    {{kGameOneFlag, kGameOneFlag}, "Neutral Flag", &neutralFlagGoal, "One Flag CTF without Neutral Flag\n", nullptr},
    {{kGameOneFlag, kGameOneFlag}, "Red Flag", &redFlagGoal, "One Flag CTF without Red Flag\n", nullptr},
    {{kGameOneFlag, kGameOneFlag}, "Blue Flag", &blueFlagGoal, "One Flag CTF without Blue Flag\n", nullptr},
    {{kGameOverload, kGameOverload}, "Red Obelisk", &redObeliskGoal, "Obelisk without red obelisk\n", kRedObeliskClass},
    {{kGameOverload, kGameOverload},
     "Blue Obelisk",
     &blueObeliskGoal,
     "Obelisk without blue obelisk\n",
     kBlueObeliskClass},
    {{kGameHarvester, kGameHarvester},
     "Red Obelisk",
     &redObeliskGoal,
     "Harvester without red obelisk\n",
     kRedObeliskClass},
    {{kGameHarvester, kGameHarvester},
     "Blue Obelisk",
     &blueObeliskGoal,
     "Harvester without blue obelisk\n",
     kBlueObeliskClass},
    {{kGameHarvester, kGameHarvester},
     "Neutral Obelisk",
     &neutralObeliskGoal,
     "Harvester without neutral obelisk\n",
     kNeutralObeliskClass},
};

/// The current value of a cvar that no frame refreshes.
int FreshValue(ModuleCvarHandle& cvar) {
    G_SysCvarSync(&cvar);
    return cvar.integer;
}

/// The first entity of the class that stands at the goal becomes the goal's entity.
void BotSetGoalEntityByClass(GoalRecord& goal, const char* entityClass) {
    for (const GameEntity& entity : G_EntitiesInUse()) {
        if (!entity.IsClass(entityClass)) continue;
        if (DistanceSquared(entity.state.origin, goal.origin) < kObeliskEntityReach * kObeliskEntityReach) {
            goal.entity = entity.Number();
            return;
        }
    }
}

void FindMapGoals() {
    for (const MapGoal& wanted : kMapGoals) {
        if (gameType != wanted.types[0] && gameType != wanted.types[1]) continue;
        if (!BotFindItemGoal(wanted.itemName, *wanted.goal)) BotPrintTyped(kBotPrintWarning, "%s", wanted.missing);
        if (wanted.entityClass) BotSetGoalEntityByClass(*wanted.goal, wanted.entityClass);
    }
}

/// The number after the star of an inline model's name; 0 for any other model.
int InlineModelNumber(std::string_view model) {
    if (!B_HasPrefix(model, "*")) return 0;
    return B_TextToInt(model.substr(1));
}

void CountInlineModels() {
    maxInlineModel = 0;
    for (int entity = G_SysNavNextMapEntity(0); entity; entity = G_SysNavNextMapEntity(entity)) {
        char model[kModelTextSize];
        if (!G_SysNavEntityKeyText(entity, "model", model, sizeof model)) continue;
        maxInlineModel = std::max(maxInlineModel, InlineModelNumber(model));
    }
}

}  // namespace

bool BotFindItemGoal(const char* itemName, GoalRecord& goal) {
    GoalRecord found{};
    if (G_SysBotGoalForItemName(-1, itemName, found) < 0) return false;
    goal = found;
    return true;
}

void BotDeathmatchSetup() {
    gameType = G_SysCvarIntValue("g_gametype");
    BotRegisterDeathmatchCvars();
    FindMapGoals();
    CountInlineModels();
    BotResetWaypointPool();
}

int BotGameType() { return gameType; }
int BotMaxInlineModel() { return maxInlineModel; }

bool BotRocketJumpAllowed() { return bot_rocketjump.integer != 0; }
bool BotChallengeMode() { return FreshValue(bot_challenge) != 0; }
bool BotPredictsObstacles() { return FreshValue(bot_predictobstacles) != 0; }

const GoalRecord& BotOwnFlagGoal(const BotState& bot) {
    return BotTeamOf(bot) == kTeamRed ? redFlagGoal : blueFlagGoal;
}
const GoalRecord& BotEnemyFlagGoal(const BotState& bot) {
    return BotTeamOf(bot) == kTeamRed ? blueFlagGoal : redFlagGoal;
}
const GoalRecord& BotOwnObeliskGoal(const BotState& bot) {
    return BotTeamOf(bot) == kTeamRed ? redObeliskGoal : blueObeliskGoal;
}
const GoalRecord& BotEnemyObeliskGoal(const BotState& bot) {
    return BotTeamOf(bot) == kTeamRed ? blueObeliskGoal : redObeliskGoal;
}
