/*
 * Carries out the text commands that the server sends to the client game. Pending commands are
 * fetched in sequence, and each is dispatched by its first argument: through the command table,
 * then through the stats and race parsers. Handlers take no parameters but read the engine's
 * current command through CG_CmdArg, so they must run while that command is still the current one.
 * Whether the server started a demo recording is the state that lasts between commands.
 */
#include "game/client/commands/server_commands.h"

#include <algorithm>

#include "base/text/format.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "game/client/commands/server_info.h"
#include "game/client/commands/voice_chat.h"
#include "game/client/effects/local_entity.h"
#include "game/client/effects/marks.h"
#include "game/client/effects/particles.h"
#include "game/client/events/announcer.h"
#include "game/client/hud/hud.h"
#include "game/client/module/engine_calls.h"
#include "game/client/module/exports.h"
#include "game/client/module/extension_handshake.h"
#include "game/client/overlays/frag_feed.h"
#include "game/client/overlays/race.h"
#include "game/client/players/players.h"
#include "game/client/prediction/prediction.h"
#include "game/client/settings/cvars.h"

namespace {

/// Whether the demo that is being recorded was begun at the server's word.
bool autoRecording;

/// A name from outside, made fit to be a file's name and to stand in a console command.
struct SafeFileName {
    // Letters, digits and the few listed marks survive, and everything else becomes an underscore,
    // including blanks, quotes, semicolons, dots and slashes. So "../a;b" becomes "___a_b", which
    // can neither leave the directory nor end a console command early.
    explicit SafeFileName(std::string_view name) {
        constexpr std::string_view kHarmless = "-_()[]";
        B_strncpyz(text, name);
        for (char* c = text; *c; ++c) {
            if (!B_IsLetter(*c) && !B_IsDigit(*c) && kHarmless.find(*c) == std::string_view::npos) *c = '_';
        }
    }

    char text[128];
};

void Print() {
    const char* text = CG_CmdArg(1);
    CG_SysPrintText(text);
    CG_PushChatLine(text, false, 0);
    // The result may stand at the start or after "team ". sizeof "team" is 5, as it counts the
    // terminator, and that equals the length of "team " with its blank, so "team vote passed" is
    // compared from the "v" on.
    const auto reports = [text](const char* result) {
        return B_HasPrefix(text, result) || (B_HasPrefix(text, "team ") && B_HasPrefix(text + sizeof "team", result));
    };
    if (reports("vote failed")) CG_Announce("vote_failed");
    if (reports("vote passed")) CG_Announce("vote_passed");
}

void ShowChat(std::string_view text, bool team, int extraTime) {
    char line[kMaxChatLine];
    // Cutting to 149 characters first means that the copy, which can only get shorter as
    // separators are dropped, always leaves room for the terminator.
    text = text.substr(0, sizeof line - 1);
    *std::remove_copy(text.begin(), text.end(), line, kChatSeparator) = '\0';
    CG_ConsolePrintf("%s\n", line);
    CG_PushChatLine(line, team, extraTime);
}

/// The argument begins with the speaker's number, in two digits and a blank. Team chat keeps the blank.
void PlayerChat(bool team, const ModuleCvarHandle& beep) {
    const std::string_view argument = CG_CmdArg(1);
    const int speaker = B_TextToInt(argument);
    // The number is checked before the mute lookup, so that lookup only gets valid client numbers.
    if (!IsClientNumber(speaker) || CG_ClientMuted(speaker)) return;
    if (beep.integer) CG_SysStartLocalSound(cgs.media.talkSound, kChannelInterface);
    // From "07 hello", public chat shows "hello" and team chat " hello". The limit to the
    // argument's size matters because substr throws when it starts past the end.
    ShowChat(argument.substr(std::min<size_t>(team ? 2 : 3, argument.size())), team, 0);
}

void Chat() {
    if (!cg_teamChatsOnly.integer) PlayerChat(false, cg_chatbeep);
}

void BotChat() {
    // Unlike Chat, this asks neither cg_teamChatsOnly nor the mute list. The second argument is
    // extra display time in seconds, so 3 becomes 3000 milliseconds.
    CG_SysStartLocalSound(cgs.media.talkSound, kChannelInterface);
    const int seconds = B_TextToInt(CG_CmdArg(2));
    ShowChat(CG_CmdArg(1), false, seconds * 1000);
}

void RemapShader() {
    // The command's name counts as an argument, so exactly three more must follow; any other
    // number is ignored.
    if (CG_SysArgumentCount() != 4) return;
    char from[kMaxGamePath], to[kMaxGamePath], timeOffset[kMaxGamePath];
    CG_SysArgumentInto(1, from);
    CG_SysArgumentInto(2, to);
    CG_SysArgumentInto(3, timeOffset);
    CG_SysRemapShader(from, to, timeOffset);
}

void StartSinglePlayerMatch() {
    CG_SysSetCvarInt("ui_matchStartTime", cg.time);
    if (!ui_recordSPDemo.integer || !ui_recordSPDemoName.text[0]) return;
    // The name goes into a console line where a semicolon separates commands, so it is cleaned
    // before it is inserted.
    const SafeFileName name(ui_recordSPDemoName.text);
    CG_SysQueueConsoleText(B_FormatTemp("set g_synchronousclients 1 ; record %s \n", name.text));
}

// Brings the running module back to the start of a match without loading it anew: effect pools,
// warnings, vote, rewards and records are emptied first, and then music and the start announcement
// follow.
void CG_MapRestart() {
    if (cg_showmiss.integer) CG_SysPrintText("CG_MapRestart\n");
    CG_InitLocalEntityPool();
    CG_ResetMarkPool();
    CG_ResetParticlePool();

    cg.timeLimitWarnings = cg.fragLimitWarnings = 0;
    cg.intermission = false;
    cg.levelShot = false;
    cg.forceRespawn = true;
    cg.zoomTime = 0;
    cgs.vote.time = 0;
    CG_ClearRewards();
    CG_SilenceAnnouncer(false);
    CG_ResetRaceState(true, false);
    CG_ResetMatchRecords();
    CG_ClearComplaint();
    CG_HoldPickups();

    CG_StartLevelMusic();
    CG_SysClearLoopSounds(true);
    CG_AnnounceMatchStart();
    if (ui_singlePlayerActive.integer) StartSinglePlayerMatch();
    CG_SysSetCvar("cg_thirdPerson", "0");
    CG_SysSetCvar("ui_voteactive", "0");
}

/// Runs a console command on the server's file name, but only if the player has asked for such things.
bool RunAutoAction(AutoAction action, const char* command) {
    // cg_autoAction is a set of bits, one for each kind of action. Demo playback is refused, so
    // commands stored in a demo do not record or take screenshots again while it is watched.
    if (cg.demoPlayback || !(cg_autoAction.integer & action)) return false;
    CG_SysQueueConsoleText(B_FormatTemp("%s \"%s\"\n", command, SafeFileName(CG_CmdArg(1)).text));
    return true;
}

void StopRecording() {
    // Only a recording begun by the server's command is stopped, so one that the player started by
    // hand goes on.
    if (autoRecording) CG_SysQueueConsoleText("stoprecord\n");
    autoRecording = false;
}

void ClearSounds() {
    CG_ResetEventQueues();
    CG_SysClearLoopSounds(true);
}

struct ServerCommand {
    std::string_view name;
    void (*run)();
};

// Searched from the top for an exact, case-sensitive name. The "record" entry uses |= so that a
// later refused request does not make the client forget a recording already under way.
constexpr ServerCommand kServerCommands[] = {
    {"cs", CG_OnConfigStringChange},
    {"zarn_hello", CG_HandleExtensionHello},
    {"print", Print},
    {"chat", Chat},
    {"tchat", [] { PlayerChat(true, cg_teamChatBeep); }},
    {"bchat", BotChat},
    {"clearChat", CG_ClearChatHistory},
    {"vchat", [] { CG_HandleVoiceChatCommand(VoiceChatMode::kAll); }},
    {"vtchat", [] { CG_HandleVoiceChatCommand(VoiceChatMode::kTeam); }},
    {"vtell", [] { CG_HandleVoiceChatCommand(VoiceChatMode::kPrivate); }},
    {"map_restart", CG_MapRestart},
    {"enable_vote_ui", [] { CG_SysSetCvar("ui_voteactive", "1"); }},
    {"disable_vote_ui", [] { CG_SysSetCvar("ui_voteactive", "0"); }},
    {"complaint", [] { CG_SetComplaint(B_TextToInt(CG_CmdArg(1))); }},
    {"remapShader", RemapShader},
    {"loaddeferred", CG_LoadDeferredClients},
    {"clientLevelShot", [] { cg.levelShot = true; }},
    {"priv", [] { cg.privileges = B_TextToInt(CG_CmdArg(1)); }},
    {"record", [] { autoRecording |= RunAutoAction(kAutoRecordDemo, "record"); }},
    {"stoprecord", StopRecording},
    {"screenshot", [] { RunAutoAction(kAutoScreenshot, "screenshot"); }},
    {"clearSounds", ClearSounds},
};

}  // namespace

void CG_ResetServerCommands() { autoRecording = false; }

void CG_RunPendingServerCommands(int latestSequence) {
    // The counter moves on before the fetch, so a command that cannot be fetched is skipped, not
    // tried again. With 10 done and 12 the latest, this runs 11 and then 12.
    while (cgs.serverCommandSequence < latestSequence) {
        if (CG_SysFetchServerCommand(++cgs.serverCommandSequence)) CG_DispatchServerCommand();
    }
}

void CG_DispatchServerCommand() {
    char name[kMaxStringChars];
    CG_SysArgumentInto(0, name);
    if (!name[0] || CG_IsCenterPrintCommand(name)) return;
    for (const ServerCommand& command : kServerCommands) {
        if (command.name == name) return command.run();
    }
    // These parsers see only names that the table lacks. The first to accept the name ends the
    // search, and a name that both refuse is reported on the console.
    if (CG_ParseStatsCommand(name) || CG_RaceServerCommand(name)) return;
    CG_ConsolePrintf("Unknown client game command: %s\n", name);
}

// Shared by a map restart and by CG_ReadConfigValues, so both begin a match with the same clean
// records.
void CG_ResetMatchRecords() {
    CG_InitMatchTimers();
    CG_ClearFragFeed();
    CG_ResetHudMatchRecords();
}
