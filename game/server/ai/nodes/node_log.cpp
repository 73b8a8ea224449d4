/*
 * Collects node switches as finished text lines and prints them on request. Each line is formatted
 * when the switch happens, with the time and top goal of that moment, because both may have
 * changed by the time of the dump. All bots share the one log, so it has to be reset before each
 * bot's think.
 */
#include "game/server/ai/nodes/node_log.h"

#include <array>

#include "base/text/format.h"
#include "base/text/text.h"
#include "game/server/ai/bot_brain.h"
#include "game/server/module/bot_calls.h"

namespace {

constexpr size_t kLineSize = 144;
constexpr size_t kGoalNameSize = 64;
/// The name in a line is cut to this.
constexpr size_t kLoggedNameSize = 40;

struct NodeSwitchLog {
    // Room for 51 lines, one more than the node runs allowed.
    std::array<std::array<char, kLineSize>, kMaxNodeRuns + 1> lines;
    int count;
};

NodeSwitchLog nodeLog;

void GoalText(const BotState& bot, std::span<char> text) {
    GoalRecord goal = {};
    if (G_SysBotGoalTop(bot.goalState, goal)) {
        G_SysBotGoalLabel(goal.number, text.data(), static_cast<int>(text.size()));
    } else {
        B_strncpyz(text, "no goal");
    }
}

}  // namespace

void BotResetNodeLog() { nodeLog.count = 0; }

void BotRecordNodeSwitch(const BotState& bot, const char* node, const char* reason, bool namesGoal) {
    // A full log drops further switches instead of writing past its end.
    if (nodeLog.count >= static_cast<int>(nodeLog.lines.size())) return;
    char name[kLoggedNameSize];
    ClientName(bot.client, name, sizeof name);
    char goal[kGoalNameSize] = "";
    if (namesGoal) GoalText(bot, goal);
    B_Format(nodeLog.lines[nodeLog.count++], "%s at %2.1f entered %s: %s from %s\n", name, floatTime, node, goal,
             reason);
}

void BotDumpNodeLog(const BotState& bot) {
    char name[kLoggedNameSize];
    ClientName(bot.client, name, sizeof name);
    BotPrintTyped(kBotPrintMessage, "%s at %1.1f switched more than %d AI nodes\n", name, floatTime, kMaxNodeRuns);
    for (int line = 0; line < nodeLog.count; ++line) BotPrintTyped(kBotPrintMessage, "%s", nodeLog.lines[line].data());
    // Comes after the loop, so that the lines are out before the fatal message takes effect.
    BotPrintTyped(kBotPrintFatal, "%s", "");
}
