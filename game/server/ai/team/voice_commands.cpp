/*
 * Turns the voice chats of team mates into tasks for the bot, and sends the bot's own voice chats.
 * BotVoiceCommand splits the text, checks that the speaker is on the bot's team, finds the handler
 * in a table and runs it. A handler that gives a task first settles the goal, then calls
 * BotTakeOrder, sets the deadline and in most cases has the order remembered. Outgoing chats meet
 * in SendVoice, which picks the form for one client or for the whole team.
 */
#include <string_view>

#include "abi/game/game_type.h"
#include "base/text/format.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "game/server/ai/bot_brain.h"
#include "game/server/ai/chat/chat_lines.h"
#include "game/server/ai/team/order_taking.h"
#include "game/server/ai/team/task_preferences.h"
#include "game/server/ai/team/voice_orders.h"
#include "game/server/module/bot_calls.h"

// The voice chats that a bot takes as orders from its team mates, and those it sends.

namespace {

/// The longest voice command that a bot reads.
constexpr size_t kMaxVoiceCommandText = 255;

using VoiceHandler = void (*)(BotState& bot, int speaker, int mode);

// Attack and defend is not among these types, so there "returnflag" has no effect and "offense"
// becomes an attack on the enemy base.
bool InFlagGame() { return BotGameType() == kGameCaptureTheFlag || BotGameType() == kGameOneFlag; }

// The deadline is written after BotTakeOrder and before BotRememberOrder, the same order of steps
// as in the handlers that do this by hand.
void TakeRememberedOrder(BotState& bot, int speaker, int ltgType, float seconds) {
    BotTakeOrder(bot, speaker, ltgType);
    bot.teamGoalTime = floatTime + seconds;
    BotRememberOrder(bot);
}

void BotVoiceGetFlag(BotState& bot, int speaker, int) {
    const int type = BotGameType();
    // One flag needs all three flag goals on the map, capture the flag only the red and the blue
    // one. When one is lacking, the bot keeps its present task.
    const bool flagGame = type == kGameCaptureTheFlag || (type == kGameOneFlag && GoalExists(neutralFlagGoal));
    if (!flagGame || !GoalExists(redFlagGoal) || !GoalExists(blueFlagGoal)) return;
    BotTakeOrder(bot, speaker, kLtgGetFlag);
    bot.teamGoalTime = floatTime + kOrderDefaultSeconds;
    if (type == kGameCaptureTheFlag) BotChooseAltRoute(bot, BotEnemyTeamOf(bot));
    BotRememberOrder(bot);
}

// The same word means three tasks: fetch the flag in the flag games, harvest in harvester, and
// attack the enemy base in the other types. The harvest order runs for its own, separate length of
// time.
void BotVoiceOffense(BotState& bot, int speaker, int mode) {
    if (InFlagGame()) return BotVoiceGetFlag(bot, speaker, mode);
    if (BotGameType() == kGameHarvester) {
        bot.harvestAwayTime = 0;
        return TakeRememberedOrder(bot, speaker, kLtgHarvest, kShortOrderSeconds);
    }
    bot.attackAwayTime = 0;
    TakeRememberedOrder(bot, speaker, kLtgAttackEnemyBase, kOrderDefaultSeconds);
}

}  // namespace

// FindLeader also calls this directly, to give a bot under a human leader something to do when no
// earlier order can be restored. Without a base in the game type, or off the red and blue teams,
// nothing changes.
void BotVoiceDefend(BotState& bot, int speaker, int) {
    const int type = BotGameType();
    const bool hasBase = InFlagGame() || type == kGameOverload || type == kGameHarvester;
    if (!hasBase || !IsRedOrBlue(BotTeamOf(bot))) return;
    bot.teamGoal = BotOwnBaseGoal(bot);
    bot.defendAwayTime = 0;
    TakeRememberedOrder(bot, speaker, kLtgDefendKeyArea, kOrderDefaultSeconds);
}

namespace {

// Ends the current task instead of giving one, so BotTakeOrder is not used and the speaker is
// noted by hand. The kind of the last goal is cleared too, so that the dismissed task does not
// linger there.
void BotVoicePatrol(BotState& bot, int speaker, int) {
    bot.decisionMaker = speaker;
    bot.ltgType = kLtgNone;
    bot.leadTime = 0;
    bot.lastGoalLtgType = kLtgNone;
    BotTellChat(bot, speaker, "dismissed");
    BotVoiceToClient(bot, -1, "onpatrol");
}

/// The team goal becomes where the client stands; when that is unknown the bot asks the speaker where it is.
bool GoToClient(BotState& bot, int speaker, int client) {
    if (BotGoalAtClient(client, bot.teamGoal)) return true;
    char name[kBotNameSize];
    BotTellChat(bot, speaker, "whereareyou", {ClientShortName(client, name, sizeof(name))});
    return false;
}

void BotVoiceCamp(BotState& bot, int speaker, int) {
    // When the place is unknown, the bot has asked for it and keeps its present task; the speaker
    // has to give the order again.
    if (!GoToClient(bot, speaker, speaker)) return;
    BotTakeOrder(bot, speaker, kLtgCampOrder);
    bot.teammate = speaker;
    bot.arriveTime = 0;
    bot.teamGoalTime = floatTime + kOrderDefaultSeconds;
    BotRememberOrder(bot);
}

// The speaker gives the order and the team mate is the one to follow. They are the same client for
// "followme" and may differ for "followflagcarrier".
void Accompany(BotState& bot, int speaker, int teammate) {
    if (!GoToClient(bot, speaker, teammate)) return;
    BotTakeOrder(bot, speaker, kLtgAccompany);
    bot.teammate = teammate;
    // Counts as seen right now, so that the time out of sight runs from this order and not from an
    // older one.
    bot.teammateVisibleTime = floatTime;
    bot.formationDist = kAccompanyFormationDist;
    bot.arriveTime = 0;
    bot.teamGoalTime = floatTime + kOrderDefaultSeconds;
    BotRememberOrder(bot);
}

void BotVoiceFollowMe(BotState& bot, int speaker, int) { Accompany(bot, speaker, speaker); }

void BotVoiceFollowFlagCarrier(BotState& bot, int speaker, int) {
    const int carrier = BotFlagCarrierOfTeam(bot);
    if (carrier >= 0) Accompany(bot, speaker, carrier);
}

// Unlike the other tasks here, this one is not passed to BotRememberOrder.
void BotVoiceReturnFlag(BotState& bot, int speaker, int) {
    if (!InFlagGame()) return;
    BotTakeOrder(bot, speaker, kLtgReturnFlag);
    bot.rushBaseAwayTime = 0;
    bot.teamGoalTime = floatTime + kReturnFlagSeconds;
}

// The latest claim wins: the name replaces any earlier leader without a question.
void BotVoiceStartLeader(BotState& bot, int speaker, int) {
    ClientName(speaker, bot.teamLeader, sizeof(bot.teamLeader));
}

void BotVoiceStopLeader(BotState& bot, int speaker, int) {
    char name[kBotNameSize];
    // Only the present leader can step down; the same words from anyone else change nothing.
    if (!B_SameTextNoCase(ClientName(speaker, name, sizeof(name)), bot.teamLeader)) return;
    bot.teamLeader[0] = '\0';
    // With the name emptied the bots search again, and this mark keeps FirstHumanLeader from
    // choosing the same human at once.
    BotSetDeclinedLeader(speaker, true);
}

void BotVoiceWhoIsLeader(BotState& bot, int, int) {
    if (!TeamGameActive() || !BotIsTeamLeader(bot)) return;
    BotTeamChat(bot, "iamteamleader");
    BotVoiceToClient(bot, -1, "startleader");
}

/// The speaker's wish is kept, and the bot says so.
void KeepInMind(BotState& bot, int speaker, int wanted, int dropped) {
    // The two wishes exclude each other: a speaker marked for offence who now asks for defence
    // loses the first mark and gains the second, while other marks stay.
    BotSetTaskPreference(speaker, (BotTaskPreference(speaker) & ~dropped) | wanted);
    char name[kBotNameSize];
    BotTellChat(bot, speaker, "keepinmind", {ClientShortName(speaker, name, sizeof(name))});
    BotVoiceToClient(bot, speaker, "yes");
    G_SysBotInputAction(bot.client, BOTACT_AFFIRMATIVE);
}

void BotVoiceWantOnDefense(BotState& bot, int speaker, int) {
    KeepInMind(bot, speaker, kTaskPrefersDefence, kTaskPrefersOffence);
}

void BotVoiceWantOnOffense(BotState& bot, int speaker, int) {
    KeepInMind(bot, speaker, kTaskPrefersOffence, kTaskPrefersDefence);
}

struct VoiceCommandRow {
    std::string_view name;
    VoiceHandler handler;
};

constexpr VoiceCommandRow BotVoiceCommands[] = {
    {"getflag", BotVoiceGetFlag},
    {"offense", BotVoiceOffense},
    {"defend", BotVoiceDefend},
    {"defendflag", BotVoiceDefend},
    {"patrol", BotVoicePatrol},
    {"camp", BotVoiceCamp},
    {"followme", BotVoiceFollowMe},
    {"followflagcarrier", BotVoiceFollowFlagCarrier},
    {"returnflag", BotVoiceReturnFlag},
    {"startleader", BotVoiceStartLeader},
    {"stopleader", BotVoiceStopLeader},
    {"whoisleader", BotVoiceWhoIsLeader},
    {"wantondefense", BotVoiceWantOnDefense},
    {"wantonoffense", BotVoiceWantOnOffense},
};

const VoiceCommandRow* FindVoiceCommand(std::string_view name) {
    for (const VoiceCommandRow& row : BotVoiceCommands) {
        if (B_SameTextNoCase(row.name, name)) return &row;
    }
    return nullptr;
}

/// The fields of a voice command as the server sends it: whether it is voice only, who spoke, the colour of its
/// text and the voice chat's name.
struct VoiceCommandText {
    int speaker = -1;
    std::string_view name;
};

// Fields are cut off the front one by one: "0 3 50 defend" gives speaker 3 and the name "defend".
// A speaker that is not a number becomes -1, and a missing name stays empty and matches no row.
VoiceCommandText ParseVoiceCommand(std::string_view text) {
    text = text.substr(0, kMaxVoiceCommandText);
    B_TakeUntil(text, ' ');
    const std::string_view speaker = B_TakeUntil(text, ' ');
    B_TakeUntil(text, ' ');
    VoiceCommandText parsed;
    parsed.speaker = B_ParseSignedDecimal(speaker).value_or(-1);
    parsed.name = B_TakeUntil(text, ' ');
    return parsed;
}

// A negative client means the whole team, and that form carries no number: client 4 with "yes"
// gives "votell 4 yes", client -1 with "onpatrol" gives "vosay_team onpatrol".
void SendVoice(const BotState& bot, const char* toClient, const char* toTeam, int client, const char* voiceChat) {
    char command[kMaxVoiceCommandText + 1];
    if (client < 0) {
        B_Format(command, "%s %s", toTeam, voiceChat);
    } else {
        B_Format(command, "%s %d %s", toClient, client, voiceChat);
    }
    BotClientCommand(bot, command);
}

}  // namespace

// True means that the text was a known command from a team mate, even if its handler then found no
// use for it in this game type.
bool BotVoiceCommand(BotState& bot, int mode, const char* text) {
    if (!TeamGameActive() || mode == kVoiceToAll) return false;
    const VoiceCommandText command = ParseVoiceCommand(text);
    if (!BotOnSameTeam(bot, command.speaker)) return false;
    const VoiceCommandRow* row = FindVoiceCommand(command.name);
    if (!row) return false;
    row->handler(bot, command.speaker, mode);
    return true;
}

void BotVoiceOrder(BotState& bot, int client, const char* voiceChat) {
    SendVoice(bot, "vtell", "vsay_team", client, voiceChat);
}

void BotVoiceToClient(BotState& bot, int client, const char* voiceChat) {
    SendVoice(bot, "votell", "vosay_team", client, voiceChat);
}
