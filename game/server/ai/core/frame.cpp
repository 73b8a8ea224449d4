/*
 * Runs the bots for one server frame. Cvars are refreshed first; a pause then repeats idle
 * commands and ends the frame early. Otherwise the library gets its frame when enough time has
 * gathered, the bots whose residual is full think, and every connected bot submits a command
 * whether it thought or not. The module clock, floatTime, is read between the library frame and
 * the thinks, and a false result means that the navigation data is not ready.
 */
#include <algorithm>

#include "base/math/angles.h"
#include "base/text/format.h"
#include "base/text/info.h"
#include "game/server/ai/bot_brain.h"
#include "game/server/ai/core/bot_cvars.h"
#include "game/server/ai/core/bot_pool.h"
#include "game/server/ai/core/breeding.h"
#include "game/server/ai/core/controls.h"
#include "game/server/ai/core/entity_feed.h"
#include "game/server/ai/core/lifecycle.h"
#include "game/server/ai/core/report.h"
#include "game/server/ai/core/think.h"
#include "game/server/bots/bots.h"
#include "game/server/clients/client.h"
#include "game/server/level/level.h"
#include "game/server/level/seconds.h"
#include "game/server/match/intermission.h"
#include "game/server/module/bot_calls.h"
#include "game/server/settings/cvars.h"

float floatTime = 0;

namespace {

constexpr int kLongestThinkMsec = 200;
constexpr float kItemRefreshSeconds = 0.3f;
constexpr char kInterbreedCommand[] = "addbot %s 4 free %i %s%d\n";
constexpr int kInterbreedDelayMsec = 50;

/// The bounds of a character's view turning: the share of the remaining turn taken per step, and degrees a second.
constexpr float kLeastViewFactor = 0.01f, kMostViewFactor = 1;
constexpr float kLeastViewChange = 1, kMostViewChange = 1800;
constexpr ViewTurning kIdleTurning = {.factor = 0.05f, .maxChange = 360, .smooth = false};

// The interval for which the residuals were last spread; a different one calls for a new spread.
int botThinkTimeMs = 0;
int lastFrameTime = 0;
// Milliseconds gathered toward the next library frame.
int frameRemainder = 0;
float nextItemUpdateTime = 0;

bool ClientIsConnected(int client) { return gameClients[client].IsConnected(); }

// The last command is sent again without buttons and moves but with its old angles and weapon, so
// the bot stands still while its command time keeps up with the server.
void SubmitPausedCommands(int time) {
    for (BotState& bot : BotsInUse()) {
        if (!ClientIsConnected(bot.client)) continue;
        usercmd& command = bot.lastUcmd;
        command.buttons = 0;
        command.forwardmove = command.rightmove = command.upmove = 0;
        command.serverTime = time;
        G_SysBotSubmitUsercmd(bot.client, command);
    }
}

/// Cvars that ask the library for something once, and go back to "0".
void PassOnLibraryRequests() {
    const struct {
        const ModuleCvarHandle& cvar;
        const char* cvarName;
        const char* variable;
    } kRequests[] = {{bot_memorydump, "bot_memorydump", "memorydump"},
                     {bot_saveroutingcache, "bot_saveroutingcache", "saveroutingcache"}};
    for (const auto& request : kRequests) {
        if (!request.cvar.integer) continue;
        G_SysBotLibrarySetVar(request.variable, "1");
        G_SysCvarAssign(request.cvarName, "0");
    }
}

// Works in two passes when the game is not a duel. The first switches the game type and finishes
// the level; a later frame, finding a duel, replaces the bots with copies of the requested
// character.
void StartInterbreeding() {
    G_SysCvarSync(&bot_interbreedchar);
    if (!bot_interbreedchar.text[0]) return;
    if (G_SysCvarIntValue("g_gametype") != kGameDuel) {
        G_SysCvarAssign("g_gametype", "1");
        G_FinishLevel();
        // The request stays in bot_interbreedchar, so that it is found again once the game type
        // has changed.
        return;
    }
    BotReleaseAllBots(false);
    G_SysBotLibrarySetVar("bot_reloadcharacters", "1");
    const char* const name = bot_interbreedchar.text;
    // The delays stagger the arrivals: the third bot, with i = 2, is given a delay of 100 and the
    // character's name followed by 2.
    for (int i = 0; i < bot_interbreedbots.integer; ++i)
        G_SysAppendCommandText(B_FormatTemp(kInterbreedCommand, name, i * kInterbreedDelayMsec, name, i));
    G_SysCvarAssign("bot_interbreedchar", "");
    BotStartBreeding();
}

/// The think interval of this frame, as bot_thinktime says.
int ApplyThinkTime() {
    const int thinkTime = bot_thinktime.integer;
    // The cap goes to the cvar, while this frame goes on with the value already read: 500 is used
    // here and 200 is written back.
    if (thinkTime > kLongestThinkMsec) G_SysCvarAssignInt("bot_thinktime", kLongestThinkMsec);
    if (thinkTime != botThinkTimeMs) {
        botThinkTimeMs = thinkTime;
        BotSpreadThinkTimes(thinkTime);
    }
    return thinkTime;
}

/// False when the navigation data is not ready yet.
bool RunLibraryFrame(int time) {
    G_SysBotLibraryFrame(static_cast<float>(time) / kMsecPerSecond);
    if (!G_SysNavReady()) return false;
    // Bots that waited are set up before the entities are sent, as soon as the data is ready.
    BotSetUpWaitingBots();
    BotSendEntities();
    // floatTime still holds the clock of the previous frame here, since BotAIRunFrame reads it
    // after this call.
    if (floatTime > nextItemUpdateTime) {
        G_SysBotItemsRefresh();
        nextItemUpdateTime = floatTime + kItemRefreshSeconds;
    }
    return true;
}

/// False when the navigation data is not ready.
bool RunThinks(int elapsed, int interval) {
    for (int client = 0; client < level.maxClients; ++client) {
        BotState* const bot = BotStateOf(client);
        if (!bot) continue;
        bot->thinkResidual += elapsed;
        if (bot->thinkResidual < interval) continue;
        bot->thinkResidual -= interval;
        if (!G_SysNavReady()) return false;
        // A bot that is not connected still uses up its interval, so it keeps its place in the
        // spread.
        if (ClientIsConnected(client)) BotAI(client, static_cast<float>(interval) / kMsecPerSecond);
    }
    return true;
}

// Without an enemy the fixed idle values apply; with one, the character's traits do, held to the
// bounds above. Smooth turning depends on bot_challenge in both cases.
ViewTurning TurningOf(const BotState& bot) {
    if (bot.enemy < 0) return {kIdleTurning.factor, kIdleTurning.maxChange, bot_challenge.integer != 0};
    return {
        .factor = G_SysBotTraitBoundedFloat(bot.character, kTraitViewFactor, kLeastViewFactor, kMostViewFactor),
        .maxChange = G_SysBotTraitBoundedFloat(bot.character, kTraitViewMaxChange, kLeastViewChange, kMostViewChange),
        .smooth = bot_challenge.integer != 0};
}

// The new view is also handed to the library, which has to happen before SubmitCommand fetches the
// input.
void BotTurnView(BotState& bot, float seconds) {
    BotTurnViewAngles(bot.viewAngles, bot.viewAngleSpeed, bot.idealViewAngles, TurningOf(bot), seconds);
    G_SysBotInputView(bot.client, bot.viewAngles);
}

void SubmitCommand(BotState& bot, int time, int elapsed) {
    const int32_t(&delta)[3] = gameClients[bot.client].ps.delta_angles;
    // Between frames the view is stored without the delta angles. They are added for the turn
    // toward the ideal view and removed again below; both steps must use the same deltas, or the
    // view would drift.
    bot.viewAngles = BotWithDeltaAngles(bot.viewAngles, delta, 1);
    BotTurnView(bot, static_cast<float>(elapsed) / kMsecPerSecond);
    BotInput input;
    G_SysBotInputFetch(bot.client, static_cast<float>(time) / kMsecPerSecond, input);
    // A held attack is let go before the respawn press comes again.
    if ((input.actionFlags & BOTACT_FLAG8) && (bot.lastUcmd.buttons & kButtonAttack))
        input.actionFlags &= ~(BOTACT_FLAG8 | BOTACT_ATTACK);
    // Kept for the next frame, where its attack button decides whether a respawn press must pause
    // and where a game pause takes its angles from.
    bot.lastUcmd = BotBuildUserCommand(input, delta, time);
    bot.viewAngles = BotWithDeltaAngles(bot.viewAngles, delta, -1);
    G_SysBotSubmitUsercmd(bot.client, bot.lastUcmd);
}

void SubmitCommands(int time, int elapsed) {
    for (BotState& bot : BotsInUse()) {
        if (ClientIsConnected(bot.client)) SubmitCommand(bot, time, elapsed);
    }
}

/// Leaving a training map leaves its settings behind.
void EndTrainingOffTrainingMaps() {
    if (!g_training.integer || level.trainingMap) return;
    BotSetCvarIfDifferent("g_training", "0");
    BotSetCvarIfDifferent("bot_gauntlet", "0");
    BotSetCvarIfDifferent("bot_training", "0");
    BotSetCvarIfDifferent("bot_dynamicSkill", "1");
}

}  // namespace

bool BotAIRunFrame(int time) {
    G_ServiceBotQueue();
    BotRefreshFrameCvars();
    if (bot_report.integer) BotReportStatuses();
    if (bot_pause.integer) {
        SubmitPausedCommands(time);
        return true;
    }
    PassOnLibraryRequests();
    StartInterbreeding();

    const int thinkTime = ApplyThinkTime();
    const int elapsed = time - lastFrameTime;
    lastFrameTime = time;
    frameRemainder += elapsed;
    // Being no shorter than the frame, the interval allows at most one library frame per call.
    // With a think time of 100, frames of 50 run the library in every second call, and a frame of
    // 150 makes the interval 150.
    const int interval = std::max(thinkTime, elapsed);
    if (frameRemainder >= interval) {
        frameRemainder -= interval;
        if (!RunLibraryFrame(time)) return false;
    }
    // Read after the library frame, so that the thinks below work with the current clock.
    floatTime = G_SysNavClock();
    if (!RunThinks(elapsed, interval)) return false;
    SubmitCommands(time, elapsed);
    EndTrainingOffTrainingMaps();
    return true;
}
