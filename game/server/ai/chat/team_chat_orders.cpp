/*
 * Carries out the orders for which a person or a place must be found first. Help, accompany and
 * camp orders put the place in bot.teamGoal and then call BotTakeOrder; if the search fails, the
 * bot asks in chat or gives up before that call. Leading the way has its own goal, mate and times
 * and leaves the goal type alone. Checkpoints form a doubly linked list headed by bot.checkpoints,
 * whose nodes come from a shared pool and must go back to it.
 */
#include <string_view>

#include "abi/game/game_type.h"
#include "base/text/format.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "game/server/ai/bot_brain.h"
#include "game/server/ai/chat/chat_contexts.h"
#include "game/server/ai/chat/chat_lines.h"
#include "game/server/ai/chat/client_names.h"
#include "game/server/ai/chat/team_chat.h"
#include "game/server/ai/chat/team_chat_variable.h"
#include "game/server/ai/goals/goal_kit.h"
#include "game/server/ai/team/order_taking.h"
#include "game/server/module/bot_calls.h"

// The orders that need a place or a person found first.

namespace {

constexpr float kHelpSeconds = 60;
constexpr float kLeadSeconds = 600;
/// A checkpoint is given a little above the floor that the player stood on.
constexpr float kCheckpointRaise = 0.5f;

void SetOrderEnd(BotState& bot, const ChatMatch& match, float defaultSeconds) {
    const float end = BotOrderEndTime(match);
    // At floatTime 200, a help order that names no time ends at 260.
    bot.teamGoalTime = end ? end : floatTime + defaultSeconds;
}

/// The client that an order names: the speaker for "me", else a team mate by name. -1 when it is nobody known.
int NamedTeammate(const BotState& bot, const ChatMatch& match, bool& thirdParty) {
    const MatchedText named(match, kVarTeammate);
    ChatMatch me;
    // Set before the first return, so the caller gets a defined value on every path.
    thirdParty = false;
    if (G_SysBotChatMatch(named, me, kMatchAddresseeMe) && me.type == kMatchKindMe)
        return ClientNumberFromName(MatchedText(match, kVarSender));
    const int client = BotClientByName(named);
    // The bot itself is returned as a valid client, apart from the -1 for an unknown name, and the
    // caller then drops the order quietly.
    if (client == bot.client) return client;
    if (!BotOnSameTeam(bot, client)) return -1;
    thirdParty = true;
    return client;
}

/// Asks the team where the one to go to is.
void AskWhere(BotState& bot, const ChatMatch& match, int client, bool thirdParty) {
    char name[kBotNameSize];
    if (thirdParty) return BotTeamChat(bot, "whereis", {ClientName(client, name, sizeof(name))});
    BotTeamChat(bot, "whereareyou", {MatchedText(match, kVarSender)});
}

GoalRecord GoalWhereBotStands(const BotState& bot) { return BotPointGoal(bot.origin, bot.areaNum, bot.entityNum); }

bool ReadPoint(const char* text, Vec3& point) {
    std::string_view rest = text;
    for (size_t axis = 0; axis < 3; ++axis) {
        // Each call takes one word off the front of rest: "12 -40 8" fills x with 12, y with -40
        // and z with 8. Text that runs out early gives false.
        const std::string_view word = B_TakeUntil(rest, ' ');
        if (word.empty()) return false;
        point[axis] = B_TextToFloat(word);
    }
    return true;
}

/// Drops a checkpoint from the bot's list and gives it back to the pool.
void RemoveCheckpoint(BotState& bot, Waypoint* point) {
    (point->prev ? point->prev->next : bot.checkpoints) = point->next;
    if (point->next) point->next->prev = point->prev;
    // The node is cut loose before its release, so that the pool can't reach the rest of the bot's
    // list through its links.
    point->next = nullptr;
    point->prev = nullptr;
    BotReleaseWaypoints(point);
}

void AddCheckpoint(BotState& bot, Waypoint* point) {
    point->prev = nullptr;
    point->next = bot.checkpoints;
    // The old head must get its back link before the head moves; afterwards bot.checkpoints would
    // be the new node, which would then point to itself.
    if (bot.checkpoints) bot.checkpoints->prev = point;
    bot.checkpoints = point;
}

}  // namespace

void BotOrderHelpAccompany(BotState& bot, const ChatMatch& match) {
    if (!BotOrderAddressed(bot, match)) return;
    const int sender = ClientNumberFromName(MatchedText(match, kVarSender));
    bool thirdParty = false;
    const int mate = NamedTeammate(bot, match, thirdParty);
    if (mate < 0) {
        ChatMatch me;
        const MatchedText named(match, kVarTeammate);
        // NamedTeammate gives -1 for an unknown speaker as well as for an unknown name. The test
        // for "me" is repeated so that the question quotes the speaker's name and not the word
        // "me".
        const bool aboutSender = G_SysBotChatMatch(named, me, kMatchAddresseeMe) && me.type == kMatchKindMe;
        return BotTellChat(bot, sender, "whois", {aboutSender ? MatchedText(match, kVarSender).text : named.text});
    }
    if (mate == bot.client) return;
    bool found = BotGoalAtClient(mate, bot.teamGoal);
    // If the mate can't be located, an item named in the order can serve as the place to go to.
    if (!found && (match.subtype & kSubNearItem)) {
        if (!BotGoalByName(bot, MatchedText(match, kVarItem), bot.teamGoal)) return;
        found = true;
    }
    if (!found) return AskWhere(bot, match, mate, thirdParty);
    bot.teammate = mate;
    const bool help = match.type == kMsgHelp;
    BotTakeOrder(bot, sender, help ? kLtgHelp : kLtgAccompany);
    bot.teammateVisibleTime = floatTime;
    // A help order ends here. The formation distance, the arrival time and the remembering below
    // belong to accompany orders only.
    if (help) return SetOrderEnd(bot, match, kHelpSeconds);
    SetOrderEnd(bot, match, kOrderDefaultSeconds);
    bot.formationDist = kAccompanyFormationDist;
    bot.arriveTime = 0;
    BotRememberOrder(bot);
}

void BotOrderCamp(BotState& bot, const ChatMatch& match) {
    if (!BotOrderAddressed(bot, match)) return;
    const MatchedText senderName(match, kVarSender);
    const int sender = BotClientByName(senderName);
    if (sender < 0) return BotTeamChat(bot, "whois", {senderName});
    // "There" is the spot where the bot now stands, "here" is where the speaker stands, and with
    // neither the order must name a key area.
    if (match.subtype & kSubThere) {
        bot.teamGoal = GoalWhereBotStands(bot);
    } else if (match.subtype & kSubHere) {
        // The bot can't be sent to its own position by its own message.
        if (sender == bot.client) return;
        if (!BotGoalAtClient(sender, bot.teamGoal)) return BotTellChat(bot, sender, "whereareyou", {senderName});
    } else if (!BotGoalByName(bot, MatchedText(match, kVarKeyArea), bot.teamGoal)) {
        return;
    }
    BotTakeOrder(bot, sender, kLtgCampOrder);
    SetOrderEnd(bot, match, kOrderDefaultSeconds);
    bot.arriveTime = 0;
    BotRememberOrder(bot);
}

void BotOrderGetFlag(BotState& bot, const ChatMatch& match) {
    const int type = BotGameType();
    // With one flag the neutral flag must exist too, besides the red and blue ones that both game
    // types need.
    const bool flagGame = type == kGameCaptureTheFlag || (type == kGameOneFlag && GoalExists(neutralFlagGoal));
    if (!flagGame || !GoalExists(redFlagGoal) || !GoalExists(blueFlagGoal) || !BotIsAddressee(bot, match)) return;
    BotTakeOrder(bot, BotClientByName(MatchedText(match, kVarSender)), kLtgGetFlag);
    bot.teamGoalTime = floatTime + kOrderDefaultSeconds;
    if (type == kGameCaptureTheFlag) BotChooseAltRoute(bot, BotEnemyTeamOf(bot));
    BotRememberOrder(bot);
}

void BotOrderCheckpoint(BotState& bot, const ChatMatch& match) {
    // A checkpoint takes a waypoint from the pool that all bots share: only a team mate may set one.
    if (!TeamGameActive() || BotTeammateByName(bot, MatchedText(match, kVarSender)) < 0) return;
    Vec3 point = {};
    ReadPoint(MatchedText(match, kVarPosition), point);
    // The raise comes before the area lookup, so the area belongs to the point that is stored.
    point.z += kCheckpointRaise;
    const int sender = ClientNumberFromName(MatchedText(match, kVarSender));
    // The answer is kept apart from the work: a bot that isn't addressed still stores the
    // checkpoint but says nothing, so the whole team can learn the place without a chorus.
    const bool addressed = BotIsAddressee(bot, match);
    const int area = BotAreaAt(point);
    if (!area) {
        if (addressed) BotTellChat(bot, sender, "checkpoint_invalid");
        return;
    }
    const MatchedText name(match, kVarName);
    // The old checkpoint of that name goes first. This keeps names unique in the list and returns
    // a waypoint to the pool before a new one is drawn.
    if (Waypoint* old = BotWaypointByName(bot.checkpoints, name)) RemoveCheckpoint(bot, old);
    Waypoint* checkpoint = BotCreateWayPoint(name, point, area);
    if (!checkpoint) return;
    AddCheckpoint(bot, checkpoint);
    if (!addressed) return;
    char where[kChatMessageSize];
    B_Format(where, "%1.0f %1.0f %1.0f", point.x, point.y, point.z);
    BotTellChat(bot, sender, "checkpoint_confirm", {name, where});
}

void BotOrderLeadTheWay(BotState& bot, const ChatMatch& match) {
    if (!BotOrderAddressed(bot, match)) return;
    bool thirdParty = false;
    int client;
    const char* whoisName;
    const MatchedText named(match, kVarTeammate);
    const MatchedText senderName(match, kVarSender);
    if (match.subtype & kSubSomebodyElse) {
        client = BotClientByName(named);
        // A player of another team is treated like an unknown name, and the bot asks who is meant.
        if (client != bot.client && !BotOnSameTeam(bot, client)) client = -1;
        thirdParty = true;
        whoisName = named;
    } else {
        client = ClientNumberFromName(senderName);
        whoisName = senderName;
    }
    if (client < 0) return BotTeamChat(bot, "whois", {whoisName});
    if (!BotGoalAtClient(client, bot.leadTeamGoal)) {
        // Marks the lead goal as having no target, since the mate's place is unknown.
        bot.leadTeamGoal.entity = -1;
        return AskWhere(bot, match, client, thirdParty);
    }
    bot.leadTeammate = client;
    bot.leadTime = floatTime + kLeadSeconds;
    bot.leadVisibleTime = 0;
    // The time is stored with its sign turned: at floatTime 100 it lies between -102 and -100.
    // Code that reads it has to look at the sign first, as a plain comparison with floatTime would
    // take it for long past.
    bot.leadMessageTime = -(floatTime + 2 * BotRandom());
}
