/*
 * Turns a bot's state into one line of status text and prints it when it differs from the line
 * last printed for that client. The text joins a leader mark, a carry mark and a phrase chosen by
 * ltgType, and lastStatus holds the copy to compare against. A separate probe, switched by two
 * cvars, reports which navigation area a point lies in.
 */
#include "game/server/ai/core/report.h"

#include <array>

#include "abi/bot/area_queries.h"
#include "abi/game/configstrings.h"
#include "base/text/format.h"
#include "base/text/info.h"
#include "base/text/text.h"
#include "game/server/ai/bot_brain.h"
#include "game/server/ai/core/bot_cvars.h"
#include "game/server/ai/core/bot_pool.h"
#include "game/server/module/bot_calls.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"

namespace {

constexpr size_t kStatusSize = 256;
constexpr size_t kItemNameSize = 64;

// Indexed by client number, which must stay below kMaxBots. It starts zeroed, and a status text is
// never empty, so the first status of a client is printed.
std::array<std::array<char, kStatusSize>, kMaxBots> lastStatus;

const char* ItemName(int goalNumber, std::span<char> name) {
    G_SysBotGoalLabel(goalNumber, name.data(), static_cast<int>(name.size()));
    return name.data();
}

// The mark is normally two columns wide: blanks, "F " for a flag, or a cube count such as " 5". It
// lives in one static buffer that the next call overwrites, so use it before asking for another
// bot's mark.
const char* CarryMark(const BotState& bot) {
    static char mark[4];
    B_strncpyz(mark, "  ");
    const int type = BotGameType();
    if ((type == kGameCaptureTheFlag && BotCarriesEnemyFlag(bot)) ||
        (type == kGameOneFlag && BotCarriesNeutralFlag(bot))) {
        B_strncpyz(mark, "F ");
    } else if (type == kGameHarvester && BotCarriesCubes(bot)) {
        // A red bot's load is read from the red cube slot, any other bot's from the blue one.
        const int slot = BotTeamOf(bot) == kTeamRed ? kInvRedCubes : kInvBlueCubes;
        B_Format(mark, "%2d", bot.inventory[slot]);
    }
    return mark;
}

void ActionText(const BotState& bot, std::span<char> text) {
    char name[kBotNameSize];
    char item[kItemNameSize];
    switch (bot.ltgType) {
        case kLtgHelp: B_Format(text, "helping %s", ClientShortName(bot.teammate, name, sizeof name)); break;
        case kLtgAccompany: B_Format(text, "accompanying %s", ClientShortName(bot.teammate, name, sizeof name)); break;
        case kLtgDefendKeyArea: B_Format(text, "defending %s", ItemName(bot.teamGoal.number, item)); break;
        case kLtgGetFlag: B_Format(text, "capturing flag"); break;
        case kLtgRushBase: B_Format(text, "rushing base"); break;
        case kLtgReturnFlag: B_Format(text, "returning flag"); break;
        case kLtgCamp:
        case kLtgCampOrder: B_Format(text, "camping"); break;
        case kLtgPatrol: B_Format(text, "patrolling"); break;
        case kLtgGetItem: B_Format(text, "getting item %s", ItemName(bot.teamGoal.number, item)); break;
        case kLtgKill: B_Format(text, "killing %s", ClientName(bot.teamGoal.entity, name, sizeof name)); break;
        case kLtgHarvest: B_Format(text, "harvesting"); break;
        case kLtgAttackEnemyBase: B_Format(text, "attacking the enemy base"); break;
        // Any other ltgType is shown as roaming towards the goal on top of the bot's goal stack.
        // The record starts zeroed, so item number 0 is looked up if the call fills nothing in.
        default: {
            GoalRecord goal = {};
            G_SysBotGoalTop(bot.goalState, goal);
            B_Format(text, "roaming %s", ItemName(goal.number, item));
        }
    }
}

bool HasPlayerName(int client) {
    const EngineText info = G_SysFetchConfigstring(kConfigPlayers + client);
    return !info.empty() && !Info_Find(info, "n").empty();
}

}  // namespace

// A leader who carries a flag and patrols gives "l\L\c\F \a\patrolling". The bot leads when its
// own name equals teamLeader, whatever the case.
void BotStatusText(const BotState& bot, std::span<char> text) {
    char name[kBotNameSize];
    const bool leads = B_SameTextNoCase(ClientName(bot.client, name, sizeof name), bot.teamLeader);
    char action[kStatusSize];
    ActionText(bot, action);
    B_Format(text, "l\\%s\\c\\%s\\a\\%s", leads ? "L" : " ", CarryMark(bot), action);
}

void BotPrintStatus(const BotState& bot) {
    char status[kStatusSize];
    BotStatusText(bot, status);
    std::array<char, kStatusSize>& last = lastStatus[bot.client];
    if (B_SameText(last.data(), status)) return;
    B_strncpyz(last, status);
    G_ConsolePrintf("bot %d: %s\n", bot.client, status);
}

void BotReportStatuses() {
    for (BotState& bot : BotsInUse()) {
        if (HasPlayerName(bot.client)) BotPrintStatus(bot);
    }
}

// When both cvars are set, bot_testsolid wins. The messages begin with a carriage return and have
// no newline, so repeated probes rewrite one console line, and the trailing blanks wipe out what a
// longer message left there.
void BotAIProbeArea(Vec3 point) {
    if (!BotFrameCvarsRegistered()) return;
    G_SysCvarSync(&bot_testsolid);
    G_SysCvarSync(&bot_testclusters);
    if (bot_testsolid.integer) {
        if (!G_SysNavReady()) return;
        BotPrintTyped(kBotPrintMessage, G_SysNavAreaOfPoint(point) ? "\rempty area" : "\r^1SOLID area");
    } else if (bot_testclusters.integer) {
        if (!G_SysNavReady()) return;
        // Area 0 means that the point is in no area, so it is reported as solid before any details
        // are asked for.
        const int area = G_SysNavAreaOfPoint(point);
        if (!area) return BotPrintTyped(kBotPrintMessage, "\r^1Solid!                              ");
        AasAreaInfo info = {};
        G_SysNavAreaDetails(area, &info);
        BotPrintTyped(kBotPrintMessage, "\rarea %d, cluster %d       ", area, info.cluster);
    }
}
