/*
 * Answers two questions from team chat by sending a chat line back to the player named in the
 * matched message. The status answer looks up the bot's long-term goal in a table, which gives the
 * chat line and says which name to fill in. The location answer searches the landmark items for
 * the nearest one in sight, then compares travel times to the two bases to see whether one half of
 * the map can be named as well. Nothing here changes the bot's goals.
 */
#include <string_view>

#include "abi/game/game_type.h"
#include "base/text/text.h"
#include "game/server/ai/bot_brain.h"
#include "game/server/ai/chat/chat_contexts.h"
#include "game/server/ai/chat/chat_lines.h"
#include "game/server/ai/chat/team_chat.h"
#include "game/server/ai/chat/team_chat_variable.h"
#include "game/server/module/bot_calls.h"

// What a bot answers when a team mate asks what it is doing or where it is.

namespace {

// Room for one name with its terminating null: an item label, or the name of a player in a status
// report.
constexpr int kItemNameSize = 64;

/// What each kind of long-term goal is called in the chat file, and what the line names with it.
enum class StatusDetail { kNone, kTeammate, kGoalItem, kGoalClient };

// One row ties a goal type to its chat line and to the source of the name in that line. The detail
// must fit the goal: kTeammate reads bot.teammate, while the other two read teamGoal, by number
// for an item and by entity for a client.
struct StatusRow {
    int ltgType;
    const char* chatType;
    StatusDetail detail;
};

// Searched from the top, so the first row with a matching type wins. Two goal types may share a
// chat line, as both camping rows do.
constexpr StatusRow kStatusRows[] = {
    {kLtgHelp, "helping", StatusDetail::kTeammate},
    {kLtgAccompany, "accompanying", StatusDetail::kTeammate},
    {kLtgDefendKeyArea, "defending", StatusDetail::kGoalItem},
    {kLtgGetFlag, "capturingflag", StatusDetail::kNone},
    {kLtgRushBase, "rushingbase", StatusDetail::kNone},
    {kLtgReturnFlag, "returningflag", StatusDetail::kNone},
    {kLtgCamp, "camping", StatusDetail::kNone},
    {kLtgCampOrder, "camping", StatusDetail::kNone},
    {kLtgPatrol, "patrolling", StatusDetail::kNone},
    {kLtgGetItem, "gettingitem", StatusDetail::kGoalItem},
    {kLtgKill, "killing", StatusDetail::kGoalClient},
    {kLtgHarvest, "harvesting", StatusDetail::kNone},
    {kLtgAttackEnemyBase, "attackingenemybase", StatusDetail::kNone},
};
// Kept out of the table because it is the fallback: a goal type without a row, kLtgNone included,
// is reported as roaming.
constexpr StatusRow kRoaming = {kLtgNone, "roaming", StatusDetail::kNone};

// The reference points into constants that live as long as the program, so callers may keep it.
const StatusRow& StatusOf(int ltgType) {
    for (const StatusRow& row : kStatusRows) {
        if (row.ltgType == ltgType) return row;
    }
    return kRoaming;
}

/// The items that a bot names to say where it is, in the order it tries them.
constexpr const char* kLandmarkItems[] = {"Shotgun",         "Grenade Launcher",
                                          "Rocket Launcher", "Plasmagun",
                                          "Railgun",         "Lightning Gun",
                                          "VOZ10K",          "Quad Damage",
                                          "Regeneration",    "Battle Suit",
                                          "Speed",           "Invisibility",
                                          "Flight",          "Armor",
                                          "Heavy Armor",     "Red Flag",
                                          "Blue Flag",       "Nailgun",
                                          "Prox Launcher",   "Chaingun",
                                          "Scout",           "Guard",
                                          "Doubler",         "Ammo Regen",
                                          "Neutral Flag",    "Red Obelisk",
                                          "Blue Obelisk",    "Neutral Obelisk"};

// Doubles as the "nothing seen" value and the starting best, so an item at or beyond this distance
// is never chosen.
constexpr float kNoLandmarkDistance = 999999;
/// On its team's half of the map when the travel to the other base takes this much more of the way.
constexpr float kHalfMapShare = 0.4f;

/// The nearest item of the name that the bot can see, or kNoLandmarkDistance.
float NearestVisibleItem(const BotState& bot, const char* name) {
    float nearest = kNoLandmarkDistance;
    GoalRecord goal;
    // The search starts from -1 and resumes from the item found last; a negative result ends it.
    // Each hit overwrites goal, which the body then reads.
    for (int item = G_SysBotGoalForItemName(-1, name, goal); item >= 0;
         item = G_SysBotGoalForItemName(item, name, goal)) {
        char itemName[kItemNameSize];
        G_SysBotGoalLabel(goal.number, itemName, sizeof(itemName));
        // The label must equal the whole name apart from case: an item labelled "Heavy Armor" does
        // not count as "Armor".
        if (!B_SameTextNoCase(itemName, name)) continue;
        const float distance = Distance(bot.origin, goal.origin);
        // Tested before the trace, so that no sight line is traced to an item that could not win
        // anyway.
        if (distance >= nearest) continue;
        BotTrace trace;
        BotWorldTrace(trace, bot.eye, kVecZero, kVecZero, goal.origin, bot.client, kBotSightMask);
        if (trace.fraction >= 1) nearest = distance;
    }
    return nearest;
}

// Returns null when no landmark is in sight, which callers must check.
const char* NearestLandmark(const BotState& bot) {
    const char* best = nullptr;
    float bestDistance = kNoLandmarkDistance;
    for (const char* name : kLandmarkItems) {
        const float distance = NearestVisibleItem(bot, name);
        // Strictly less, so an unseen name cannot replace the null start, and on a tie the name
        // listed earlier stays.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = name;
        }
    }
    return best;
}

/// The bases that tell the two halves of the map apart, if the game type has them.
bool BaseGoals(const GoalRecord*& red, const GoalRecord*& blue) {
    // The pointers refer to the shared goal records, not to copies. On false both are left as they
    // were, so they must not be read.
    switch (BotGameType()) {
        case kGameCaptureTheFlag:
        case kGameOneFlag: red = &redFlagGoal, blue = &blueFlagGoal; return true;
        case kGameOverload:
        case kGameHarvester: red = &redObeliskGoal, blue = &blueObeliskGoal; return true;
        default: return false;
    }
}

// Measured from the bot's current area and origin, so the two results can be compared only when
// taken at the same moment.
int TravelTime(const BotState& bot, const GoalRecord& goal) {
    return G_SysNavTravelTime(bot.areaNum, &bot.origin, goal.area, kBotDefaultTravelFlags);
}

}  // namespace

void BotReportStatus(BotState& bot, const ChatMatch& match) {
    const StatusRow& status = StatusOf(bot.ltgType);
    const int sender = ClientNumberFromName(MatchedText(match, kVarSender));
    char detail[kItemNameSize];
    // Every case but kNone fills the buffer before it is sent; kNone leaves at once with a line
    // that takes no name.
    switch (status.detail) {
        case StatusDetail::kNone: return BotTellChat(bot, sender, status.chatType);
        case StatusDetail::kTeammate: ClientShortName(bot.teammate, detail, sizeof(detail)); break;
        case StatusDetail::kGoalItem: G_SysBotGoalLabel(bot.teamGoal.number, detail, sizeof(detail)); break;
        case StatusDetail::kGoalClient: ClientName(bot.teamGoal.entity, detail, sizeof(detail)); break;
    }
    BotTellChat(bot, sender, status.chatType, {detail});
}

// Stays silent outside team games, when the message was meant for others, and when no landmark is
// in sight.
void BotReportLocation(BotState& bot, const ChatMatch& match) {
    if (!TeamGameActive() || !BotIsAddressee(bot, match)) return;
    const char* landmark = NearestLandmark(bot);
    if (!landmark) return;
    const int sender = ClientNumberFromName(MatchedText(match, kVarSender));
    const GoalRecord* red = nullptr;
    const GoalRecord* blue = nullptr;
    if (!BaseGoals(red, blue)) return BotTellChat(bot, sender, "location", {landmark});
    const float toRed = static_cast<float>(TravelTime(bot, *red));
    const float toBlue = static_cast<float>(TravelTime(bot, *blue));
    // The share is taken of both trips together. With 30 to red and 70 to blue it is 40, more than
    // 30, so the bot names red. With 45 and 55 it is still 40, below both, so the bot is near the
    // middle and names the landmark alone.
    const float share = kHalfMapShare * (toRed + toBlue);
    if (share > toRed) return BotTellChat(bot, sender, "teamlocation", {landmark, "red"});
    if (share > toBlue) return BotTellChat(bot, sender, "teamlocation", {landmark, "blue"});
    BotTellChat(bot, sender, "location", {landmark});
}
