/*
 * Routes a word sent by a client to its handler through one constant table, whose trait bits
 * decide whether the word still works after the match has ended and whether it counts toward the
 * flood limit. G_ClientCommand tries the extension acknowledgement and the privileged commands
 * before the table, so a word that those accept never meets the table's rules. Handlers receive
 * only the player and read their arguments from the engine's current command, so they have to run
 * while that command is current.
 */
#include "game/server/commands/client_commands.h"

#include "base/text/numbers.h"
#include "base/text/text.h"
#include "game/server/clients/conduct.h"
#include "game/server/clients/extension_handshake.h"
#include "game/server/clients/following.h"
#include "game/server/clients/team_change.h"
#include "game/server/clients/userinfo.h"
#include "game/server/clients/vitals.h"
#include "game/server/combat/damage.h"
#include "game/server/combat/death.h"
#include "game/server/commands/arguments.h"
#include "game/server/commands/chat.h"
#include "game/server/commands/cheats.h"
#include "game/server/commands/complaints.h"
#include "game/server/commands/drops.h"
#include "game/server/commands/match_commands.h"
#include "game/server/commands/privileged.h"
#include "game/server/commands/scoreboard.h"
#include "game/server/commands/votes.h"
#include "game/server/entities/placement.h"
#include "game/server/items/item_timers.h"
#include "game/server/items/throwing.h"
#include "game/server/level/level.h"
#include "game/server/modes/race.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"

namespace {

constexpr int kSuicideHealth = -999;

void Suicide(GameEntity& player) {
    // A dead player is turned away here, so that repeating the command cannot run the death a
    // second time.
    if (player.client->IsWatching() || player.health <= 0) return;
    if (!g_allowKill.integer) return G_SendPrint(player.Number(), "Kill is not enabled on this server.\n");
    // The health goes down first, so that G_PlayerDie finds the player already at -999.
    G_SetHealth(player, kSuicideHealth);
    G_PlayerDie(player, player, player, kLethalDamage, MOD_SUICIDE);
}

void SayWhere(GameEntity& player) { G_SendPrint(player.Number(), "%s\n", G_VectorText(player.client->ps.origin)); }

// Needs exactly one argument: "teamtask 3" stores 3 in the userinfo, and any other number of
// arguments is ignored without a message.
void SetTeamTask(GameEntity& player) {
    if (G_SysCmdArgTotal() == 2) G_SetUserinfoNumber(player.Number(), "teamtask", B_TextToInt(G_SysCmdArgAt(1)));
}

void SendScoresAndAccuracy(GameEntity& player) {
    G_SendScoreboard(player);
    G_SendAccuracy(player, "acc");
}

// In the intermission the word picks a map and nothing else. Otherwise the same answer is offered
// first to an open complaint and then to the running vote, so one command can settle both.
void Vote(GameEntity& player) {
    if (G_InIntermission()) return G_MapVote(player);
    G_ComplaintAnswer(player);
    G_CastVote(player);
}

// The kind is a template argument because a table row holds a plain function, with no place for a
// second parameter.
template <DropKind Kind>
void Drop(GameEntity& player) {
    G_DropCommand(player, Kind);
}

// Bits, so that a row can combine them. A row with 0 works only until the match ends and is not
// counted.
enum CommandTrait {
    kAlways = 0x1,  ///< Works once the match has ended, too.
    kNoisy = 0x2,   ///< Counts toward the flood limit.
};

struct ClientCommandRow {
    std::string_view word;
    EntityAction run;  ///< Null for a word that clients send, and that is accepted without effect.
    int traits = 0;
};

// A word needs a row even when nothing runs for it, as with "stats", because a word without one is
// answered with "unknown cmd".
constexpr ClientCommandRow kClientCommands[] = {
    {"say", G_SayCommand, kAlways | kNoisy},
    {"say_team", G_SayTeamCommand, kAlways | kNoisy},
    {"tell", G_TellCommand, kAlways | kNoisy},
    {"botSay", G_BotSayCommand, kAlways},
    {"vsay", G_VoiceSayCommand, kAlways},
    {"vsay_team", G_VoiceSayTeamCommand, kAlways},
    {"vosay", G_VoiceOnlySayCommand, kAlways},
    {"vosay_team", G_VoiceOnlySayTeamCommand, kAlways},
    {"vtell", G_VoiceTellCommand, kAlways},
    {"votell", G_VoiceOnlyTellCommand, kAlways},
    {"vtaunt", G_VoiceTauntCommand, kAlways},
    {"gc", G_TeamOrderCommand, kNoisy},

    {"score", G_SendScoreboard, kAlways},
    {"acc", SendScoresAndAccuracy, kAlways},
    {"pstats", [](GameEntity& player) { G_SendAccuracy(player, "pstats"); }, kAlways},
    {"specresp", [](GameEntity& player) { G_SendAllItemTimers(player.Number()); }},
    {"where", SayWhere},

    {"readyup", G_ReadyUpCommand, kAlways | kNoisy},
    {"ragequit", [](GameEntity& player) { G_SysRageQuit(player.Number()); }, kAlways},
    {"forfeit", G_ForfeitCommand},
    {"callvote", G_CallVote, kNoisy},
    {"vote", Vote, kAlways},
    {"complaint", G_ComplaintAnswer},

    {"team", G_TeamBroadcastCommand},
    {"teamtask", SetTeamTask},
    {"follow", G_FollowCommand},
    {"follownext", G_FollowNextCommand},
    {"followprev", G_FollowPreviousCommand},
    {"spec", G_SpecCommand},

    {"kill", Suicide},
    {"dropflag", Drop<kDropFlag>},
    {"droppowerup", Drop<kDropPowerup>},
    {"droprune", Drop<kDropRune>},
    {"dropweapon", Drop<kDropWeapon>},
    {"racepoint", G_RacePointCommand},
    {"raceinit", G_RaceReset},

    {"give", G_GiveCommand},
    {"god", G_GodCommand},
    {"notarget", G_NoTargetCommand},
    {"noclip", G_NoClipCommand},
    {"levelshot", G_LevelShotCommand},
    {"setviewpos", G_SetViewPosCommand},

    {"stats", nullptr},
};

bool MayPreselectTeam(const GameClient& client) {
    return client.connectionState == kClientConnecting && IsTeamGame(G_GameType()) && !level.restarted;
}

}  // namespace

void G_ClientCommand(int clientNum) {
    if (!G_IsClientSlot(clientNum)) return;
    GameClient& client = gameClients[clientNum];
    GameEntity& player = client.Entity();
    const EngineText word = G_SysCmdArgAt(0);
    // Until the client is fully connected, "team" is the one word that can have an effect; other
    // words are dropped without a reply.
    if (!client.IsConnected()) {
        if (MayPreselectTeam(client) && B_SameTextNoCase(word, "team")) G_TeamBroadcastCommand(player);
        return;
    }
    // Both come before the test for the end of the match, so an acknowledgement or a privileged
    // command still gets through afterwards.
    if (G_HandleExtensionAck(player, word) || G_RunPrivilegedCommand(&player, word)) return;

    const ClientCommandRow* command = G_FindCommand(kClientCommands, word);
    // Comes before the reply to unknown words, so once the match has ended such a word is ignored
    // and not answered.
    if (G_MatchEnded() && !(command && (command->traits & kAlways))) return;
    if (!command) return G_SendPrint(clientNum, "unknown cmd %s\n", word.text);
    // Counted before the handler runs, so a noisy command that its handler then refuses counts as
    // well.
    if (command->traits & kNoisy) G_CountTowardFlood(client);
    if (command->run) command->run(player);
}
