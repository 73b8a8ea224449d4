/*
 * Lists the bot's team, orders it for the leader's plans and tells groups to move together.
 * BotSortTeammatesByBaseDistance fills the caller's array from BotTeamMembers, and
 * BotSortTeammatesByPreference then regroups that same array in place. Running them in this order
 * keeps the nearest members first within each preference. BotFormGroup takes a finished slice of
 * the team and sends the chat lines.
 */
#include "game/server/ai/team/team_members.h"

#include <algorithm>

#include "abi/bot/chat.h"
#include "abi/game/player_state.h"
#include "base/text/format.h"
#include "game/server/ai/bot_brain.h"
#include "game/server/ai/chat/chat_lines.h"
#include "game/server/ai/chat/chat_text.h"
#include "game/server/ai/chat/client_names.h"
#include "game/server/ai/team/game_records.h"
#include "game/server/ai/team/order_taking.h"
#include "game/server/ai/team/task_preferences.h"
#include "game/server/module/bot_calls.h"

namespace {

/// The travel time of a member who stands outside every area.
constexpr int kUnknownTravelTime = 1;

// A member whose state or area cannot be found gets a time of 1, which sorts it among those
// nearest the base.
int TravelTimeToBase(const BotState& bot, int client) {
    playerState state;
    if (!BotCopyPlayerState(client, state)) return kUnknownTravelTime;
    const int area = BotAreaAt(state.origin);
    if (!area) return kUnknownTravelTime;
    const GoalRecord& base = BotOwnBaseGoal(bot);
    return G_SysNavTravelTime(area, &state.origin, base.area, kBotDefaultTravelFlags);
}

/// A line that the bot says to itself, as the server would have shown it in team chat.
void QueueOwnTeamLine(BotState& bot, const char* text) {
    char name[kBotNameSize];
    char line[kChatMessageSize];
    BotFormatTeamLine(BotName(bot, name, sizeof(name)), text, line);
    G_SysBotConsoleQueue(bot.chatState, kConsoleLineChat, line);
}

}  // namespace

TeamList BotTeamMembers(const BotState& bot) {
    TeamList members;
    for (int client = 0; client < BotMaxClients(); ++client) {
        if (BotSlotIsActivePlayer(client) && BotOnSameTeam(bot, client)) members.push_back(client);
    }
    return members;
}

// The caller's array must hold most entries, and most may not exceed kMaxClients, the size of the
// local times.
int BotSortTeammatesByBaseDistance(const BotState& bot, int* clients, int most) {
    int times[kMaxClients];
    int count = 0;
    for (const int client : BotTeamMembers(bot)) {
        const int time = TravelTimeToBase(bot, client);
        // An insertion sort: passing over equal times keeps members at the same distance in client
        // order.
        int place = 0;
        while (place < count && times[place] <= time) ++place;
        if (place >= most) continue;
        // Shifts later entries back by one, and the last falls off when the list is full: with
        // most = 3 and times 10, 20, 30, a new 15 leaves 10, 15, 20.
        for (int later = std::min(count, most - 1); later > place; --later) {
            times[later] = times[later - 1];
            clients[later] = clients[later - 1];
        }
        times[place] = time;
        clients[place] = client;
        count = std::min(count + 1, most);
    }
    return count;
}

int BotSortTeammatesByPreference(int* clients, int count) {
    TeamList defenders;
    TeamList undecided;
    TeamList attackers;
    for (int i = 0; i < count; ++i) {
        const int preference = BotTaskPreference(clients[i]);
        // Defence is tested first, so a client with both bits set counts as a defender.
        TeamList& part = preference & kTaskPrefersDefence   ? defenders
                         : preference & kTaskPrefersOffence ? attackers
                                                            : undecided;
        part.push_back(clients[i]);
    }
    int written = 0;
    // The array can be overwritten now because its clients were copied into the three lists: 4, 7,
    // 2 becomes 7, 2, 4 when 7 prefers defence and 4 offence.
    for (const TeamList* part : {&defenders, &undecided, &attackers}) {
        for (const int client : *part) clients[written++] = client;
    }
    return count;
}

void BotFormGroup(BotState& bot, std::span<const int> members) {
    // Must come before front(), which is undefined on an empty span.
    if (members.empty()) return;
    const int leader = members.front();
    char leaderName[kBotNameSize];
    ClientName(leader, leaderName, sizeof(leaderName));
    for (const int member : members.subspan(1)) {
        char memberName[kBotNameSize];
        ClientName(member, memberName, sizeof(memberName));
        if (leader == bot.client) {
            BotBeginChat(bot, "cmd_accompanyme", {memberName});
        } else {
            BotBeginChat(bot, "cmd_accompany", {memberName, leaderName});
        }
        if (member != bot.client) {
            G_SysBotChatEnter(bot.chatState, member, kChatToClient);
            continue;
        }
        // The bot's own line is taken out of the chat state and queued on its own console instead
        // of being sent, so it can read the request like any team message.
        char text[kChatMessageSize];
        G_SysBotChatTake(bot.chatState, text, sizeof(text));
        QueueOwnTeamLine(bot, text);
    }
}
