/*
 * Keeps up the wanted number of players and holds back bots that are to enter later. Each
 * G_ServiceBotQueue call first compares the players with bot_minplayers, at most once per
 * interval, and then lets in the waiting bots whose time has come. Bots are added and removed by
 * console commands appended for later, so the counts do not change within the same pass.
 * G_ResetBotRoster has to run before the first service call, because it binds the cvar that the
 * count reads.
 */
#include "game/server/bots/roster.h"

#include <algorithm>
#include <utility>

#include "base/math/random.h"
#include "base/text/color_codes.h"
#include "base/text/format.h"
#include "base/text/info.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "game/server/bots/bots.h"
#include "game/server/bots/definitions.h"
#include "game/server/clients/connection.h"
#include "game/server/level/level.h"
#include "game/server/match/match_clock.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"

namespace {

// Serves only for counting and kicking; AdjustTeam turns it into kTeamFree before a bot is added.
constexpr int kAnyTeam = -1;
constexpr size_t kMostDelayedBots = 16;
constexpr int kFirstCountMsec = 2000;
constexpr int kCountIntervalMsec = 10000;
constexpr size_t kMaxQueuedBotName = 36;

struct DelayedBot {
    int clientNum;
    int beginAt;  ///< 0 in a free entry.

    bool IsDue() const { return beginAt != 0 && beginAt <= level.levelTime; }
};

DelayedBot delayedBots[kMostDelayedBots];
// 0 means that no count was made on this level, and the first one then skips the interval.
int lastCountTime = 0;
ModuleCvarHandle minimumPlayers;

bool IsOnTeam(const GameClient& client, int team) {
    return client.IsConnected() && (team == kAnyTeam || client.currentTeam == team);
}

int CountOnTeam(int team, bool bots) {
    return static_cast<int>(std::ranges::count_if(
        G_ClientSlots(), [&](const GameClient& client) { return IsOnTeam(client, team) && client.IsBot() == bots; }));
}

int G_HumansOnTeam(int team) { return CountOnTeam(team, false); }

int G_BotsOnTeam(int team) {
    return CountOnTeam(team, true) + static_cast<int>(std::ranges::count_if(delayedBots, &DelayedBot::IsDue));
}

// Only bots on the given team block a definition: the same one can still be free for the other
// team.
bool IsFree(const char* definition, int team) {
    return std::ranges::none_of(G_ClientSlots(), [&](const GameClient& client) {
        return IsOnTeam(client, team) && client.IsBot() &&
               B_SameTextNoCase(client.playerName, Info_Find(definition, "name"));
    });
}

void QueueAddBot(const char* definition, int team) {
    const std::string_view ownSkill = Info_Find(definition, "skill");
    // The definition's own skill goes before the general g_spSkill.
    const float skill = ownSkill.empty() ? B_TextToFloat(G_SysCvarText("g_spSkill")) : B_TextToFloat(ownSkill);
    char name[kMaxQueuedBotName];
    B_strncpyz(name, Info_Find(definition, "name"));
    // An info string holds no quotes, and stripping removes line breaks, so the name stays one argument.
    B_StripColors(name);
    // The pair of quotes holds the place of the team, so that the 0 after it is still read as the
    // delay.
    const char* teamText = team == kTeamRed ? "red" : team == kTeamBlue ? "blue" : "\"\"";
    G_SysAppendCommandText(B_FormatTemp("addbot \"%s\" %1.2f %s 0\n", name, skill, teamText));
}

// Counts the free definitions, draws a number and walks the list again down to it. With 5 free and
// a draw of 0.5, remaining starts at 2 and the second free definition is queued. With none free,
// nothing happens.
void G_AddAnyFreeBot(int team) {
    const auto isFree = [team](const char* definition) { return IsFree(definition, team); };
    const auto freeCount = static_cast<float>(std::ranges::count_if(G_BotDefinitions(), isFree));
    int remaining = static_cast<int>(BG_RandomFraction() * freeCount);
    for (const char* definition : G_BotDefinitions()) {
        if (isFree(definition) && --remaining < 1) return QueueAddBot(definition, team);
    }
}

/// By slot, since a name may be anything and a human may bear it too. False when the team has no bot.
bool G_KickOneBot(int team) {
    for (const GameClient& client : G_ConnectedClients()) {
        if (!client.IsBot() || !IsOnTeam(client, team)) continue;
        G_SysAppendCommandText(B_FormatTemp("clientkick %i\n", client.Number()));
        return true;
    }
    return false;
}

/// Adds or removes at most one bot, and always leaves one of the team's places to a human.
void AdjustTeam(int team, int places) {
    const int wanted = std::min(minimumPlayers.integer, places - 1);
    const int present = G_HumansOnTeam(team) + G_BotsOnTeam(team);
    if (present < wanted) {
        G_AddAnyFreeBot(team == kAnyTeam ? kTeamFree : team);
    } else if (present > wanted && !(team == kAnyTeam && G_KickOneBot(kTeamSpectator))) {
        G_KickOneBot(team);
    }
}

/// Once the level is leaving, every client counts as connecting: a count then would see an empty server.
void G_KeepMinimumPlayers() {
    if (G_InIntermission() || level.leaving || G_MatchMsec() < kFirstCountMsec) return;
    if (lastCountTime != 0 && level.levelTime - lastCountTime < kCountIntervalMsec) return;
    // Stamped before the cvar is read, so a minimum of 0 is also looked at just once per interval.
    lastCountTime = level.levelTime;
    G_SysCvarSync(&minimumPlayers);
    if (minimumPlayers.integer <= 0) return;

    if (IsTeamGame(G_GameType())) {
        AdjustTeam(kTeamRed, level.maxClients / 2);
        AdjustTeam(kTeamBlue, level.maxClients / 2);
    } else if (G_GameType() != kGameRace) {
        // A duel counts everyone connected, those waiting as spectators too; the remaining types
        // count only the free team. A race gets no bots this way.
        AdjustTeam(G_GameType() == kGameDuel ? kAnyTeam : kTeamFree, level.maxClients);
    }
}

}  // namespace

void G_ResetBotRoster() {
    std::ranges::fill(delayedBots, DelayedBot{});
    lastCountTime = 0;
    G_SysCvarBind(&minimumPlayers, "bot_minplayers", "0", kCvarServerInfo);
}

// A delay of 0 begins the bot at once, and so does a full queue, after a message: a late place in
// the queue is never worth losing the bot.
void G_BeginBot(int clientNum, int delay) {
    if (delay != 0) {
        DelayedBot* entry = std::ranges::find(delayedBots, 0, &DelayedBot::beginAt);
        if (entry != std::end(delayedBots)) {
            *entry = {clientNum, G_LevelTimePlus(delay)};
            return;
        }
        G_ConsolePrintf("^3Unable to delay bot spawn\n");
    }
    ClientBegin(clientNum);
}

void G_ServiceBotQueue() {
    G_KeepMinimumPlayers();
    for (DelayedBot& bot : delayedBots) {
        // The entry is freed before ClientBegin runs, so anything that call does to the queue no
        // longer finds this bot in it.
        if (bot.IsDue()) ClientBegin(std::exchange(bot, {}).clientNum);
    }
}

// Keeps an old entry from starting whoever gets the slot next. Free entries also hold client
// number 0, but clearing them again changes nothing.
void G_DropBotBeginEntry(int clientNum) {
    for (DelayedBot& bot : delayedBots) {
        if (bot.clientNum == clientNum) bot = {};
    }
}
