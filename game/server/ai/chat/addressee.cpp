/*
 * Works out whether a chat order is meant for this bot, and turns the names, times and patrol
 * routes in its text into goals, end times and waypoint lists. Matching goes in stages: text taken
 * from one match is matched again against a narrower context, such as the addressee list or a
 * single key area. Names resolve to level items first, then to the bot's own checkpoints. Only the
 * patrol reader changes the bot's state.
 */
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "game/server/ai/bot_brain.h"
#include "game/server/ai/chat/chat_contexts.h"
#include "game/server/ai/chat/chat_lines.h"
#include "game/server/ai/chat/client_names.h"
#include "game/server/ai/chat/team_chat.h"
#include "game/server/ai/team/game_records.h"
#include "game/server/ai/team/order_taking.h"
#include "game/server/module/bot_calls.h"

namespace {

/// Whether the name is part of the bot's name or of its subteam's.
bool NamesBot(const BotState& bot, const char* name) {
    // An empty name stands for nobody, so it must not reach the substring searches.
    if (!name[0]) return false;
    char botName[kBotNameSize];
    return BotStrFind(BotName(bot, botName, sizeof(botName)), name) >= 0 || BotStrFind(bot.subteam, name) >= 0;
}

/// Walks a list of addressees: "A, B and C".
bool AddresseesInclude(const BotState& bot, const ChatMatch& order) {
    char addressees[kChatMessageSize];
    BotMatchText(order, kVarAddressee, addressees);
    ChatMatch names;
    while (G_SysBotChatMatch(addressees, names, kMatchAddressee)) {
        if (names.type == kMatchKindEveryone) return true;
        char name[kChatMessageSize];
        BotMatchText(names, kVarTeammate, name);
        if (NamesBot(bot, name)) return true;
        if (names.type != kMatchKindMultipleNames) return false;
        // The rest of the list replaces the text being matched, so each pass handles one name
        // until a lone name, a match or unreadable text ends the walk.
        BotMatchText(names, kVarMore, addressees);
    }
    return false;
}

int ActiveTeamSize(const BotState& bot) {
    int count = 0;
    for (int client = 0; client < BotMaxClients(); ++client) {
        if (BotSlotIsActivePlayer(client) && BotOnSameTeam(bot, client)) ++count;
    }
    return count;
}

constexpr const char* kPatrolTooShort = "I need more key points to patrol\n";
constexpr const char* kPatrolNotUnderstood = "what do you say?";

/// How the route ends, from the subtype of the match of its last key area; none when more areas follow.
bool PatrolRouteEnds(int subtype, int& flags) {
    // The tests run in order of priority: 0x300 (back and more) ends the route with
    // kPatrolBackAndForth. When more areas follow, flags is left untouched.
    if (subtype & kSubPatrolBack) return flags = kPatrolBackAndForth, true;
    if (subtype & kSubPatrolReverse) return flags = kPatrolReverse, true;
    if (subtype & kSubMore) return false;
    flags = 0;
    return true;
}

}  // namespace

void BotMatchText(const ChatMatch& match, int variable, std::span<char> out) {
    G_SysBotChatMatchVar(match, variable, out.data(), static_cast<int>(out.size()));
}

bool BotIsAddressee(const BotState& bot, const ChatMatch& match) {
    char sender[kChatMessageSize];
    BotMatchText(match, kVarSender, sender);
    // Orders count only from a sender who resolves to a team mate.
    if (BotTeammateByName(bot, sender) < 0) return false;
    if (match.subtype & kSubAddressed) return AddresseesInclude(bot, match);
    ChatMatch tell;
    if (G_SysBotChatMatch(match.text, tell, kMatchReplyChat) && tell.type == kMatchKindPrivateTell) return true;
    // With no addressee and no private tell, team size and a random draw decide whether this bot
    // responds.
    return BotTakesUnaddressedOrder(ActiveTeamSize(bot), BotRandom());
}

bool BotOrderAddressed(const BotState& bot, const ChatMatch& match) {
    return TeamGameActive() && BotIsAddressee(bot, match);
}

bool BotGoalByName(const BotState& bot, const char* name, GoalRecord& goal) {
    if (name[0]) {
        for (int item = G_SysBotGoalForItemName(-1, name, goal); item >= 0;
             item = G_SysBotGoalForItemName(item, name, goal)) {
            // Dropped items are passed over and the search resumes after them. The goal is
            // meaningful only when the function returns true, since a rejected item may already
            // have written to it.
            if (!(goal.flags & kGoalDropped)) return true;
        }
    }
    const Waypoint* checkpoint = BotWaypointByName(bot.checkpoints, name);
    if (!checkpoint) return false;
    goal = checkpoint->goal;
    return true;
}

// Returns a level time, or 0 when no usable duration was given: 120 seconds read at level time 300
// gives 420.
float BotOrderEndTime(const ChatMatch& match) {
    if (!(match.subtype & kSubTimeGiven)) return 0;
    char time[kChatMessageSize];
    BotMatchText(match, kVarTime, time);
    ChatMatch given;
    if (!G_SysBotChatMatch(time, given, kMatchTime)) return 0;
    char number[kChatMessageSize];
    BotMatchText(given, kVarTime, number);
    const float seconds = BotOrderSeconds(given.type, B_TextToFloat(number));
    return seconds > 0 ? floatTime + seconds : 0;
}

bool BotReadPatrolRoute(BotState& bot, const ChatMatch& match) {
    char keyAreas[kChatMessageSize];
    BotMatchText(match, kVarKeyArea, keyAreas);
    Waypoint* first = nullptr;
    Waypoint* last = nullptr;
    int count = 0;
    int flags = 0;
    // Captures by reference because the list head is still null here and is set later in the loop.
    auto abandon = [&first] {
        BotReleaseWaypoints(first);
        return false;
    };
    for (bool ended = false; !ended;) {
        ChatMatch area;
        if (!G_SysBotChatMatch(keyAreas, area, kMatchPatrolKeyArea)) {
            BotSayToTeam(bot, kPatrolNotUnderstood);
            BotReleaseWaypoints(bot.patrolPoints);
            bot.patrolPoints = nullptr;
            bot.curPatrolPoint = nullptr;
            return abandon();
        }
        char name[kChatMessageSize];
        BotMatchText(area, kVarKeyArea, name);
        GoalRecord goal;
        if (!BotGoalByName(bot, name, goal)) return abandon();
        Waypoint* point = BotCreateWayPoint(name, goal.origin, goal.area);
        // Without a new waypoint the reading stops early; two or more points gathered so far still
        // become the route, with flags 0.
        if (!point) break;
        point->prev = last;
        (last ? last->next : first) = point;
        last = point;
        ++count;
        ended = PatrolRouteEnds(area.subtype, flags);
        if (!ended) BotMatchText(area, kVarMore, keyAreas);
    }
    if (count < 2) {
        BotSayToTeam(bot, kPatrolTooShort);
        return abandon();
    }
    // The old route is released only once the new one is complete, so an unknown name or too few
    // points leaves it in place. Text that fails to match, by contrast, clears it above.
    BotReleaseWaypoints(bot.patrolPoints);
    bot.patrolPoints = first;
    bot.curPatrolPoint = first;
    bot.patrolFlags = flags;
    return true;
}
