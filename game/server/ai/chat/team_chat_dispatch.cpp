/*
 * Matches a chat line against the team-order templates and hands it to the one handler that the
 * table gives for its match type. A handler first checks what it needs, such as the game type, the
 * map's goals, the sender's team or whether the order speaks to this bot, and returns without a
 * change when that fails. An accepted order then sets the goal, its end time and the away timers
 * in the BotState. Leader, subteam and flag reports update that same state without starting a
 * goal.
 */
#include <string_view>

#include "abi/game/game_type.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "game/server/ai/bot_brain.h"
#include "game/server/ai/chat/chat_contexts.h"
#include "game/server/ai/chat/chat_lines.h"
#include "game/server/ai/chat/client_names.h"
#include "game/server/ai/chat/team_chat.h"
#include "game/server/ai/chat/team_chat_variable.h"
#include "game/server/ai/team/order_taking.h"
#include "game/server/ai/team/task_preferences.h"
#include "game/server/module/bot_calls.h"

// Team chat as orders: each message kind of the match file and what a bot does with it.

namespace {

constexpr float kGetItemSeconds = 60;
constexpr float kKillSeconds = 180;

constexpr const char* kLeaderAnswer = "I'm the team leader\n";
constexpr const char* kNoFormations = "the part of my brain to create formations has been damaged";

using TeamChatHandler = void (*)(BotState& bot, const ChatMatch& match);

/// The order lasts until the time that it names, or for the usual time.
void SetOrderEnd(BotState& bot, const ChatMatch& match, float defaultSeconds) {
    // BotOrderEndTime gives an absolute time, so it is stored as it is, while the default is a
    // duration and has to be added to floatTime.
    const float end = BotOrderEndTime(match);
    bot.teamGoalTime = end ? end : floatTime + defaultSeconds;
}

/// Leadership is settled among team mates: nobody else may name or depose a team's leader.
bool SenderIsTeammate(const BotState& bot, const ChatMatch& match) {
    return BotTeammateByName(bot, MatchedText(match, kVarSender)) >= 0;
}

void NewLeader(BotState& bot, const ChatMatch& match) {
    const MatchedText name(match, kVarSender);
    // The sender variable holds the new leader here. The name is stored as the message spells it,
    // and only when it resolves to a client on the bot's team.
    if (BotOnSameTeam(bot, BotClientByName(name))) B_strncpyz(bot.teamLeader, name.text);
}

void EnteredGame(BotState&, const ChatMatch& match) {
    // Undoes the mark that StopTeamLeader sets, so a player who enters the game again starts
    // without it.
    BotSetDeclinedLeader(BotClientByName(MatchedText(match, kVarSender)), false);
}

void DefendKeyArea(BotState& bot, const ChatMatch& match) {
    GoalRecord goal;
    // The place is looked up into a local record, so an unknown key area leaves the bot's present
    // teamGoal untouched.
    if (!BotOrderAddressed(bot, match) || !BotGoalByName(bot, MatchedText(match, kVarKeyArea), goal)) return;
    bot.teamGoal = goal;
    BotTakeOrder(bot, ClientNumberFromName(MatchedText(match, kVarSender)), kLtgDefendKeyArea);
    SetOrderEnd(bot, match, kOrderDefaultSeconds);
    // Clears what an earlier defend order may have left, so the new one starts without an old away
    // time.
    bot.defendAwayTime = 0;
    BotRememberOrder(bot);
}

bool BothExist(const GoalRecord& a, const GoalRecord& b) { return GoalExists(a) && GoalExists(b); }

void RushBase(BotState& bot, const ChatMatch& match) {
    const int type = BotGameType();
    // The order needs both ends on the map: the two flags in capture the flag, the two obelisks in
    // one flag and harvester. In other game types it is dropped.
    const bool bases = (type == kGameCaptureTheFlag && BothExist(redFlagGoal, blueFlagGoal)) ||
                       ((type == kGameOneFlag || type == kGameHarvester) && BothExist(redObeliskGoal, blueObeliskGoal));
    if (!bases || !BotIsAddressee(bot, match)) return;
    BotTakeOrder(bot, BotClientByName(MatchedText(match, kVarSender)), kLtgRushBase);
    bot.teamGoalTime = floatTime + kShortOrderSeconds;
    bot.rushBaseAwayTime = 0;
}

void StartTeamLeader(BotState& bot, const ChatMatch& match) {
    if (!TeamGameActive() || !SenderIsTeammate(bot, match)) return;
    // A player who speaks for himself is stored under the sender name of the message. For somebody
    // else the typed name may be partial, so the full name is fetched from the slot: "bob" for
    // "Bobby" stores "Bobby".
    if (match.subtype & kSubSpeakerSelf) return B_strncpyz(bot.teamLeader, MatchedText(match, kVarSender).text);
    const int leader = BotClientByName(MatchedText(match, kVarTeammate));
    if (leader == bot.client || BotOnSameTeam(bot, leader)) ClientName(leader, bot.teamLeader, sizeof(bot.teamLeader));
}

void StopTeamLeader(BotState& bot, const ChatMatch& match) {
    if (!TeamGameActive() || !SenderIsTeammate(bot, match)) return;
    // "I" refers to the speaker; otherwise the message names the one who is to stop.
    const int named = match.subtype & kSubSpeakerSelf ? kVarSender : kVarTeammate;
    const int leader = BotClientByName(MatchedText(match, named));
    if (leader < 0) return;
    char name[kBotNameSize];
    // Compares the full name of the slot with the stored leader. If somebody other than the
    // present leader is named, nothing changes and no mark is set.
    if (!B_SameTextNoCase(ClientName(leader, name, sizeof(name)), bot.teamLeader)) return;
    bot.teamLeader[0] = '\0';
    BotSetDeclinedLeader(leader, true);
}

void WhoIsTeamLeader(BotState& bot, const ChatMatch&) {
    if (TeamGameActive() && BotIsTeamLeader(bot)) BotSayToTeam(bot, kLeaderAnswer);
}

// Gives understood but unused message kinds a row in the table, so that they count as handled and
// don't print "unknown match type".
void Ignore(BotState&, const ChatMatch&) {}

void WhatAreYouDoing(BotState& bot, const ChatMatch& match) {
    if (BotIsAddressee(bot, match)) BotReportStatus(bot, match);
}

// Takes the whole name only, whereas BotClientByName, which several order handlers use, also
// accepts a part of it. The result is -1 when no slot has the name.
int Sender(const ChatMatch& match) { return ClientNumberFromName(MatchedText(match, kVarSender)); }

void JoinSubteam(BotState& bot, const ChatMatch& match) {
    if (!BotOrderAddressed(bot, match)) return;
    B_strncpyz(bot.subteam, MatchedText(match, kVarTeammate).text);
    BotTellChat(bot, Sender(match), "joinedteam", {bot.subteam});
}

void LeaveSubteam(BotState& bot, const ChatMatch& match) {
    if (!BotOrderAddressed(bot, match) || !bot.subteam[0]) return;
    // The farewell quotes the subteam, so it has to go out before the name is cleared.
    BotTellChat(bot, Sender(match), "leftteam", {bot.subteam});
    bot.subteam[0] = '\0';
}

void NoFormations(BotState& bot, const ChatMatch&) { BotSayToTeam(bot, kNoFormations); }

void FormationSpace(BotState& bot, const ChatMatch& match) {
    if (!BotOrderAddressed(bot, match)) return;
    const float number = B_TextToFloat(MatchedText(match, kVarNumber).text);
    // The feet bit picks the unit, and BotFormationDistance checks the range: "2" without feet
    // gives 64 units, while "1" gives 32, which is too near and becomes 100.
    bot.formationDist = BotFormationDistance(number, match.subtype & kSubFeet);
}

void Dismiss(BotState& bot, const ChatMatch& match) {
    if (!BotOrderAddressed(bot, match)) return;
    bot.decisionMaker = Sender(match);
    bot.ltgType = kLtgNone;
    // An order to lead the way sets leadTime without touching ltgType, so clearing the goal type
    // alone would leave the lead running.
    bot.leadTime = 0;
    bot.lastGoalLtgType = kLtgNone;
    BotTellChat(bot, bot.decisionMaker, "dismissed");
}

void Patrol(BotState& bot, const ChatMatch& match) {
    // The order of the tests matters: BotReadPatrolRoute replaces the bot's route, so it may run
    // only once the order is known to be for this bot.
    if (!BotOrderAddressed(bot, match) || !BotReadPatrolRoute(bot, match)) return;
    BotTakeOrder(bot, BotClientByName(MatchedText(match, kVarSender)), kLtgPatrol);
    SetOrderEnd(bot, match, kOrderDefaultSeconds);
    BotRememberOrder(bot);
}

void GetItem(BotState& bot, const ChatMatch& match) {
    GoalRecord goal;
    if (!BotOrderAddressed(bot, match) || !BotGoalByName(bot, MatchedText(match, kVarItem), goal)) return;
    bot.teamGoal = goal;
    BotTakeOrder(bot, BotTeammateByName(bot, MatchedText(match, kVarSender)), kLtgGetItem);
    // The time is fixed at 60 seconds; a time named in the message has no effect here.
    bot.teamGoalTime = floatTime + kGetItemSeconds;
}

/// An enemy by the name given: the whole name first, else a part of it.
int EnemyByName(const BotState& bot, const char* name) {
    // An empty text names nobody. Without this test it could pass as a part of the first enemy's
    // name.
    if (!name[0]) return -1;
    int partly = -1;
    for (int client = 0; client < kMaxClients; ++client) {
        if (BotOnSameTeam(bot, client)) continue;
        char clientName[kBotNameSize];
        ClientName(client, clientName, sizeof(clientName));
        if (!clientName[0]) continue;
        // A whole match ends the search at once, while a partial one is only remembered. For
        // "ann", with enemies "Joanna" in slot 1 and "Ann" in slot 4, the result is 4; without
        // "Ann" it is 1.
        if (B_SameTextNoCase(clientName, name)) return client;
        // The test on partly keeps the lowest slot when several names contain the text.
        if (partly < 0 && BotStrFind(clientName, name) >= 0) partly = client;
    }
    return partly;
}

void Kill(BotState& bot, const ChatMatch& match) {
    if (!BotOrderAddressed(bot, match)) return;
    const MatchedText name(match, kVarEnemy);
    const int enemy = EnemyByName(bot, name);
    // The question repeats the name as it was typed, since no client was found to take a proper
    // name from.
    if (enemy < 0) return BotTellChat(bot, Sender(match), "whois", {name});
    // Only the entity of the goal is set; its other fields keep the values of the previous goal.
    bot.teamGoal.entity = enemy;
    bot.ltgType = kLtgKill;
    // The message time falls up to two seconds ahead: at floatTime 100 it lies between 100 and
    // 102.
    bot.teamMessageTime = floatTime + 2 * BotRandom();
    bot.teamGoalTime = floatTime + kKillSeconds;
}

void ReturnFlag(BotState& bot, const ChatMatch& match) {
    const int type = BotGameType();
    if ((type != kGameCaptureTheFlag && type != kGameOneFlag) || !BotIsAddressee(bot, match)) return;
    BotTakeOrder(bot, BotClientByName(MatchedText(match, kVarSender)), kLtgReturnFlag);
    bot.teamGoalTime = floatTime + kReturnFlagSeconds;
    bot.rushBaseAwayTime = 0;
}

void WhatIsMyCommand(BotState& bot, const ChatMatch&) {
    // Nothing is answered here. The leader only raises forceOrders, and bots that don't lead let
    // the question pass.
    if (BotIsTeamLeader(bot)) bot.forceOrders = true;
}

void WhichTeam(BotState& bot, const ChatMatch& match) {
    if (!BotOrderAddressed(bot, match)) return;
    if (bot.subteam[0]) return BotTeamChat(bot, "inteam", {bot.subteam});
    BotTeamChat(bot, "noteam");
}

// Choosing one side clears the other, so offence followed by a defence request leaves defence
// alone. Defence is tested first and wins if several bits are set. Other bits of the preference
// are kept, and a subtype with none of the three bits changes nothing.
int ChangedPreference(int preference, int subtype) {
    if (subtype & kSubTaskDefence) return (preference | kTaskPrefersDefence) & ~kTaskPrefersOffence;
    if (subtype & kSubTaskOffence) return (preference | kTaskPrefersOffence) & ~kTaskPrefersDefence;
    if (subtype & kSubTaskNone) return preference & ~(kTaskPrefersDefence | kTaskPrefersOffence);
    return preference;
}

void TaskPreference(BotState& bot, const ChatMatch& match) {
    // The leader plans for its own team: what an enemy wants is none of its business.
    if (!BotIsTeamLeader(bot) || !SenderIsTeammate(bot, match)) return;
    const int sender = Sender(match);
    // The sender is used as a slot for the stored preference and for the answers, so an unknown
    // name has to stop here.
    if (sender < 0) return;
    BotSetTaskPreference(sender, ChangedPreference(BotTaskPreference(sender), match.subtype));
    char name[kBotNameSize];
    BotTellChat(bot, sender, "keepinmind", {ClientShortName(sender, name, sizeof(name))});
    BotVoiceToClient(bot, sender, "yes");
    G_SysBotInputAction(bot.client, BOTACT_AFFIRMATIVE);
}

void AttackEnemyBase(BotState& bot, const ChatMatch& match) {
    const int type = BotGameType();
    // In these games the attack is an order to get the flag. BotOrderGetFlag makes its own checks
    // of the game, the flags and the addressee, so none are needed before the call.
    if (BotIsCaptureGame(type)) return BotOrderGetFlag(bot, match);
    const bool obelisks = type == kGameOneFlag || type == kGameOverload || type == kGameHarvester;
    if (!obelisks || !BothExist(redObeliskGoal, blueObeliskGoal) || !BotIsAddressee(bot, match)) return;
    BotTakeOrder(bot, BotClientByName(MatchedText(match, kVarSender)), kLtgAttackEnemyBase);
    bot.teamGoalTime = floatTime + kOrderDefaultSeconds;
    bot.attackAwayTime = 0;
    BotRememberOrder(bot);
}

void Harvest(BotState& bot, const ChatMatch& match) {
    // Harvesting needs the neutral obelisk as well as those of the two teams.
    const bool obelisks = GoalExists(neutralObeliskGoal) && BothExist(redObeliskGoal, blueObeliskGoal);
    if (BotGameType() != kGameHarvester || !obelisks || !BotIsAddressee(bot, match)) return;
    BotTakeOrder(bot, BotClientByName(MatchedText(match, kVarSender)), kLtgHarvest);
    bot.teamGoalTime = floatTime + kShortOrderSeconds;
    bot.harvestAwayTime = 0;
    BotRememberOrder(bot);
}

void Suicide(BotState& bot, const ChatMatch& match) {
    if (!BotOrderAddressed(bot, match)) return;
    BotClientCommand(bot, "kill");
    BotVoiceToClient(bot, Sender(match), "taunt");
    G_SysBotInputAction(bot.client, BOTACT_AFFIRMATIVE);
}

/// A flag taken, captured or returned.
void FlagReport(BotState& bot, const ChatMatch& match) {
    const int type = BotGameType();
    if (type == kGameOneFlag) {
        // With one flag there is no colour to tell apart, so only the carrier is recorded and the
        // red and blue states stay as they are.
        if (match.subtype & kSubFlagEvents) bot.flagCarrier = Sender(match);
        return;
    }
    if (type != kGameCaptureTheFlag) return;
    char colour[kChatMessageSize];
    BotMatchText(match, kVarFlag, colour);
    // Any other word counts as blue.
    const bool red = B_SameTextNoCase(colour, "red");
    if (match.subtype & kSubFlagTaken) {
        (red ? bot.redFlagStatus : bot.blueFlagStatus) = kBotFlagTaken;
        const int team = BotTeamOf(bot);
        // The enemy's flag was taken, so the carrier is on the bot's own side, and the sender is
        // recorded as the one. When the bot's own flag is taken, flagCarrier is left alone.
        if ((red && team == kTeamBlue) || (!red && team == kTeamRed)) bot.flagCarrier = Sender(match);
        bot.flagStatusChanged = true;
        bot.lastFlagCaptureTime = floatTime;
    } else if (match.subtype & kSubFlagCaptured) {
        // A capture resets both flags, whichever colour the message names, and nobody carries one
        // any longer.
        bot.redFlagStatus = kBotFlagAtStand;
        bot.blueFlagStatus = kBotFlagAtStand;
        bot.flagCarrier = -1;
        bot.flagStatusChanged = true;
    } else if (match.subtype & kSubFlagReturned) {
        (red ? bot.redFlagStatus : bot.blueFlagStatus) = kBotFlagAtStand;
        bot.flagStatusChanged = true;
    }
}

struct TeamChatRow {
    int type;
    TeamChatHandler handler;
};

// Searched from the top, and the first row of a type wins. A new message kind needs a row here, or
// the dispatcher only prints that it is unknown. Help and accompany share a handler, which tells
// them apart by match.type.
constexpr TeamChatRow kTeamChatHandlers[] = {
    {kMsgNewLeader, NewLeader},
    {kMsgEnteredGame, EnteredGame},
    {kMsgHelp, BotOrderHelpAccompany},
    {kMsgAccompany, BotOrderHelpAccompany},
    {kMsgDefendKeyArea, DefendKeyArea},
    {kMsgRushBase, RushBase},
    {kMsgGetFlag, BotOrderGetFlag},
    {kMsgStartTeamLeader, StartTeamLeader},
    {kMsgStopTeamLeader, StopTeamLeader},
    {kMsgWhoIsTeamLeader, WhoIsTeamLeader},
    {kMsgWait, Ignore},
    {kMsgWhatAreYouDoing, WhatAreYouDoing},
    {kMsgJoinSubteam, JoinSubteam},
    {kMsgLeaveSubteam, LeaveSubteam},
    {kMsgCreateFormation, NoFormations},
    {kMsgFormationPosition, NoFormations},
    {kMsgFormationSpace, FormationSpace},
    {kMsgDoFormation, Ignore},
    {kMsgDismiss, Dismiss},
    {kMsgCamp, BotOrderCamp},
    {kMsgCheckpoint, BotOrderCheckpoint},
    {kMsgPatrol, Patrol},
    {kMsgLeadTheWay, BotOrderLeadTheWay},
    {kMsgGetItem, GetItem},
    {kMsgKill, Kill},
    {kMsgWhereAreYou, BotReportLocation},
    {kMsgReturnFlag, ReturnFlag},
    {kMsgWhatIsMyCommand, WhatIsMyCommand},
    {kMsgWhichTeam, WhichTeam},
    {kMsgTaskPreference, TaskPreference},
    {kMsgAttackEnemyBase, AttackEnemyBase},
    {kMsgHarvest, Harvest},
    {kMsgSuicide, Suicide},
    {kMsgFlagReport, FlagReport},
};

}  // namespace

bool BotTeamChatDispatch(BotState& bot, const char* message) {
    ChatMatch match;
    // False lets BotCheckConsoleMessages go on and treat the line as small talk. Once a template
    // matches, the result is true even if the handler turns the order down, so the bot doesn't
    // chat back at an order meant for another.
    if (!G_SysBotChatMatch(message, match, kMatchTeamOrders)) return false;
    for (const TeamChatRow& row : kTeamChatHandlers) {
        if (row.type != match.type) continue;
        row.handler(bot, match);
        return true;
    }
    BotPrintTyped(kBotPrintMessage, "unknown match type\n");
    return true;
}
