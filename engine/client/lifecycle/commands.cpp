/*
 * Registers the client's console commands from one table and removes them through the same table.
 * Some handlers live here: they print connection details, relay text to the server or set the
 * player model. The rest of the table points at functions of other client parts. Completers sit
 * beside the handlers and offer file names or further commands, depending on which argument is
 * being typed.
 */
#include "engine/client/lifecycle/commands.h"

#include "base/text/format.h"
#include "base/text/info.h"
#include "base/text/text.h"
#include "engine/client/browser/discovery.h"
#include "engine/client/browser/pings.h"
#include "engine/client/browser/server_status.h"
#include "engine/client/capture/video_capture.h"
#include "engine/client/cinematic/cinematic.h"
#include "engine/client/client.h"
#include "engine/client/demo/demo.h"
#include "engine/client/demo/demo_files.h"
#include "engine/client/download/background_download.h"
#include "engine/client/input/keys.h"
#include "engine/client/net/connect.h"
#include "engine/client/net/rcon.h"
#include "engine/client/net/reliable_commands.h"
#include "engine/client/state/active.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/connection.h"
#include "engine/client/video/restart.h"
#include "engine/client/video/video_modes.h"
#include "engine/common/cmd/args.h"
#include "engine/common/cmd/commands.h"
#include "engine/common/common_cvars.h"
#include "engine/common/console/completion.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/files/listing.h"
#include "engine/common/files/pure.h"
#include "engine/common/net/net.h"
#include "engine/common/print.h"

namespace {

constexpr char kNotConnected[] = "Not connected to a server.\n";

void CL_Cmd_f() {
    // A demo also runs in the active state but has no server to take the command, so it is refused
    // separately.
    if (clStatic.state != CONN_ACTIVE || clConnection.demo.playing) return Com_ConsolePrint(kNotConnected);
    // "cmd say hi" queues "say hi" as a reliable command. A bare "cmd" and "cmd userinfo" end
    // without a message.
    if (Cmd_CountArgs() > 1 && !B_SameTextNoCase(Cmd_ArgText(1), "userinfo"))
        CL_AddReliableCommand(Cmd_JoinArgsFrom(1));
}

void CL_Configstrings_f() {
    // Unlike "cmd", this also works during demo playback, since it just reads strings that the
    // client already holds.
    if (clStatic.state != CONN_ACTIVE) return Com_ConsolePrint(kNotConnected);
    for (int index = 0; index < kMaxConfigstrings; ++index) {
        // Empty slots are skipped, so the printed numbers can have gaps.
        if (const char* text = CL_ConfigstringText(index); text[0]) Com_ConsolePrintf("%4i: %s\n", index, text);
    }
}

/// The console is logged, so the join password that the user info carries to the server stays out of it.
void PrintUserInfo() {
    std::string_view info = Cvar_BuildInfo(kCvarUserInfo);
    // Info_TakePair moves the view past each pair it hands out, and the loop ends when it finds no
    // further pair.
    for (InfoPair pair; Info_TakePair(info, pair);) {
        const std::string_view value = Cvar_IsSecret(pair.key) ? std::string_view(kCvarSecretShown) : pair.value;
        // Views need not end in a null, so the length is passed along with the text. The key is
        // padded to 20 columns to line the values up.
        Com_ConsolePrintf("%-20.*s %.*s\n", ZARN_VIEW_ARGS(pair.key), ZARN_VIEW_ARGS(value));
    }
}

void CL_Clientinfo_f() {
    Com_ConsolePrintf("--------- Client Information ---------\n");
    Com_ConsolePrintf("state: %i\n", clStatic.state);
    Com_ConsolePrintf("Server: %s\n", clStatic.serverName);
    Com_ConsolePrintf("User info settings:\n");
    PrintUserInfo();
    Com_ConsolePrintf("--------------------------------------\n");
}

// An empty configstring prints nothing, not even the heading, so both commands stay silent before
// the server's info has arrived.
void PrintInfoConfigstring(Configstring index, const char* heading) {
    const char* info = CL_ConfigstringText(index);
    if (!info[0]) return;
    Com_ConsolePrint(heading);
    Info_PrintPairs(info);
}

void CL_Serverinfo_f() { PrintInfoConfigstring(kConfigServerInfo, "Server info settings:\n"); }
void CL_Systeminfo_f() { PrintInfoConfigstring(kConfigSystemInfo, "System info settings:\n"); }

void CL_Model_f() {
    const char* model = Cmd_ArgText(1);
    // Without an argument the current model is printed and nothing changes. With one, the head
    // model is set to the same name, which replaces a head chosen separately.
    if (!model[0]) return Com_ConsolePrintf("model is set to %s\n", Cvar_TextOf("model"));
    Cvar_Store("model", model);
    Cvar_Store("headmodel", model);
}

void ListOpenedPaks() { Com_ConsolePrintf("Opened Pack Names: %s\n", FS_ListPakNames()); }
void ListReferencedPaks() { Com_ConsolePrintf("Referenced Pack Names: %s\n", FS_ListReferencedNames()); }
/// Completers count the command's name as the first argument.
constexpr int kFirstArgument = 2;

void CL_CompleteRcon(const char* line, int argument) {
    // Skips the word "rcon" and completes the rest as if it were a command line of its own, so
    // "rcon ma" completes "ma". While the command's own name is being typed, nothing is offered.
    if (argument >= kFirstArgument) EditLine_CompleteCommand(EditLine_SkipWords(line, 1));
}

void CompleteRecordName(const char*, int argument) {
    if (argument != kFirstArgument) return;
    // The extension ends in the current protocol number, so the names offered match demos of that
    // protocol.
    EditLine_CompleteFileName(kDemoDirectory, B_FormatTemp(".%s%d", kDemoExtensionPrefix, comCvars.protocol->integer),
                              true);
}

void CompleteDemoName(const char*, int argument) {
    if (argument != kFirstArgument) return;
    // The filter is set for the file listing as a whole, not for this call. It has to be cleared
    // afterwards, or later completions of maps and videos would be filtered as demos.
    FS_SetListFilter(CL_HasPlayableDemoExtension);
    EditLine_CompleteFileName(kDemoDirectory, "", false);
    FS_SetListFilter(nullptr);
}

void CompleteVideoName(const char*, int argument) {
    if (argument == kFirstArgument) EditLine_CompleteFileName("videos", ".avi", true);
}

void CompleteMapName(const char*, int argument) {
    if (argument == kFirstArgument) EditLine_CompleteFileName("maps", ".bsp", true);
}

// Each entry holds a name, a handler and, where arguments can be completed, a completer. Two names
// may share a handler, as "download" and "dlmap" do; there just the second completes map names.
// Removal goes through this table too, so a new entry needs no separate cleanup.
constexpr CommandSpec kClientCommands[] = {
    {"cmd", CL_Cmd_f},
    {"configstrings", CL_Configstrings_f},
    {"clientinfo", CL_Clientinfo_f},
    {"snd_restart", CL_Snd_Restart_f},
    {"vid_restart", CL_Vid_Restart_f},
    // The retail menus run it after changing a setting; our renderers notice such changes by themselves.
    {"postprocess_restart", [] {}},
    {"renderer_switch", CL_RendererSwitch_f},
    {"disconnect", CL_Disconnect_f},
    {"togglemenu", CL_ToggleMenu_f},
    {"record", CL_Record_f, CompleteRecordName},
    {"demo", CL_PlayDemo_f, CompleteDemoName},
    {"cinematic", CL_PlayCinematic_f},
    {"stoprecord", CL_StopRecord_f},
    {"connect", CL_Connect_f},
    {"reconnect", CL_ReconnectCommand},
    {"localservers", CL_LocalServers_f},
    {"globalservers", CL_GlobalServers_f},
    {"rcon", CL_Rcon_f, CL_CompleteRcon},
    {"ping", CL_Ping_f},
    {"serverstatus", CL_ServerStatus_f},
    {"showip", NET_PrintLocalAddresses},
    {"fs_openedList", ListOpenedPaks},
    {"fs_referencedList", ListReferencedPaks},
    {"model", CL_Model_f},
    {"video", CL_Video_f, CompleteVideoName},
    {"video-pipe", CL_Video_f},
    {"stopvideo", CL_CloseAVI},
    {"serverinfo", CL_Serverinfo_f},
    {"systeminfo", CL_Systeminfo_f},
    {"download", CL_Download_f},
    {"dlmap", CL_Download_f, CompleteMapName},
    {"modelist", CL_ModeList_f},
};

}  // namespace

void CL_AddClientCommands() { Cmd_AddCommands(kClientCommands); }

void CL_RemoveClientCommands() { Cmd_DeleteCommands(kClientCommands); }

void CL_AddCallVoteCommand() {
    // The null handler gives completion a name to find. An existing "callvote" keeps its handler,
    // but its completer is replaced either way. The rcon completer fits because it skips one word
    // and completes what follows, whatever that first word is.
    if (!Cmd_Find("callvote")) Cmd_AddCommand("callvote", nullptr);
    Cmd_SetCompleter("callvote", CL_CompleteRcon);
}
