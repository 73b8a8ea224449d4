/*
 * Console commands with which the operator lists, kicks, records and addresses clients. The
 * handlers read the current command line, and those that need a running server or an argument
 * check that first and print why they stop. A name or number is then turned into a client, which
 * goes on to the code that drops it or records its demo. "say" is registered apart from the rest,
 * and a flag remembers whether it was.
 */
#include "engine/server/admin/operator_commands.h"

#include <limits>
#include <string>

#include "base/text/color_codes.h"
#include "base/text/format.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "engine/common/clock.h"
#include "engine/common/cmd/args.h"
#include "engine/common/cmd/commands.h"
#include "engine/common/common_cvars.h"
#include "engine/common/print.h"
#include "engine/server/admin/filter.h"
#include "engine/server/admin/frame_times.h"
#include "engine/server/admin/queries.h"
#include "engine/server/clients/lifecycle.h"
#include "engine/server/clients/server_commands.h"
#include "engine/server/clients/transmit.h"
#include "engine/server/clients/userinfo.h"
#include "engine/server/cvars.h"
#include "engine/server/server.h"
#include "engine/server/snapshots/demos.h"
#include "engine/server/state.h"

namespace {

// Whether "say" was added, so that its removal follows what was done and does not ask again
// whether the server is dedicated.
bool hasDedicatedCommands = false;

bool RequireServer() {
    if (server.runState != kServerRunning) Com_ConsolePrintf("Server is not running.\n");
    return server.runState == kServerRunning;
}

bool RequireArgument(const char* usage) {
    if (!RequireServer()) return false;
    // The count includes the command's own name, so one argument makes two.
    if (Cmd_CountArgs() < 2) Com_ConsolePrintf("usage: %s %s\n", Cmd_ArgText(0), usage);
    return Cmd_CountArgs() >= 2;
}

std::string Plain(std::string name) { return B_StripColors(name.data()); }

ServerClient* ClientByNumber(const char* text) {
    // Text that is no number becomes -1, which is no slot. A slot below kSlotConnected is refused
    // with the same message, though "status" may still list it.
    ServerClient* client = SV_FindClient(B_ParseSignedDecimal(text).value_or(-1));
    if (client && client->state >= kSlotConnected) return client;
    Com_ConsolePrintf("There is no client in slot %s.\n", text);
    return nullptr;
}

/// A name with its colours wins over one that is the same without them.
ServerClient* ClientByName(std::string_view name) {
    // The exact pass visits every slot before the plain one starts. With "^1Bob" in slot 0 and
    // "Bob" in slot 3, the name Bob finds slot 3. Among equal matches the lowest slot wins.
    for (const bool exact : {true, false}) {
        for (ServerClient& client : server.clients) {
            if (client.state >= kSlotConnected && B_SameTextNoCase(exact ? client.name : Plain(client.name), name))
                return &client;
        }
    }
    Com_ConsolePrintf("Player %.*s is not on the server.\n", ZARN_VIEW_ARGS(name));
    return nullptr;
}

void Kick(ServerClient* client) {
    // Both lookups print their own message before they return null, so nothing is added here.
    if (!client) return;
    if (NET_AddressIsLoopback(client->channel.remoteAddress)) return Com_ConsolePrintf("The host cannot be kicked.\n");
    SV_DropClient(*client, "was kicked");
}

void KickByName() {
    if (RequireArgument("<player name>")) Kick(ClientByName(Cmd_JoinArgsFrom(1)));
}

void KickByNumber() {
    if (RequireArgument("<client number>")) Kick(ClientByNumber(Cmd_ArgText(1)));
}

std::string PingColumn(const ServerClient& client) {
    if (client.state == kSlotZombie) return "GONE";
    // Asked before the state, so a client that is downloading shows DOWN and not LOAD or its ping.
    if (client.download.inProgress) return "DOWN";
    return client.state == kSlotActive ? std::to_string(client.ping) : "LOAD";
}

/// The game holds the largest score for one that it has not counted yet, as in a race without a finished run.
std::string ScoreColumn(const ServerClient& client) {
    const int score = SV_ScoreOf(client);
    return score == std::numeric_limits<int32_t>::max() ? "-" : std::to_string(score);
}

void Status() {
    if (!RequireServer()) return;
    Com_ConsolePrintf("map: %s\n", svCvars.mapName->text);
    Com_ConsolePrintf("num score ping %-20s %-21s %6s %-17s location\n", "name", "address", "rate", "account");
    for (const ServerClient& client : server.clients) {
        if (client.state == kSlotFree) continue;
        // The temporary strings live until the end of this whole call, so their c_str() pointers
        // hold while it prints. A slot without a connection shows rate 0 and no location, and an
        // account is shown only when it is verified.
        Com_ConsolePrintf("%3d %5s %4s %-20s %-21s %6d %-17s %s\n", SV_ClientNumber(client),
                          ScoreColumn(client).c_str(), PingColumn(client).c_str(), Plain(client.name).c_str(),
                          NET_AddressTextWithPort(client.channel.remoteAddress),
                          client.HasConnection() ? SV_EffectiveRate(client) : 0,
                          client.identity.verified ? std::to_string(client.identity.id).c_str() : "-",
                          client.HasConnection() ? client.location.c_str() : "-");
    }
}

void ReloadFilter() {
    if (!RequireServer()) return;
    // The list must be new before the walk, which applies the user info of every connected client
    // again.
    SV_LoadFilter();
    for (ServerClient& client : server.clients) {
        if (client.state >= kSlotConnected) SV_ApplyClientUserinfo(client, false, true);
    }
}

void StartRecording() {
    if (!RequireArgument("<client number> [demo name]")) return;
    const ServerClient* client = ClientByNumber(Cmd_ArgText(1));
    if (!client) return;
    if (Cmd_CountArgs() > 2) return SV_StartServerDemo(*client, Cmd_ArgText(2));

    CalendarTime now;
    Com_WallClock(&now);
    // The month counts from zero, so 2 is written as 03. The client number at the end keeps apart
    // two recordings that start within the same second.
    const std::string name =
        B_FormatTemp("server-%04d%02d%02d-%02d%02d%02d-%d", now.yearsSince1900 + kCalendarBaseYear, now.month + 1,
                     now.dayOfMonth, now.hour, now.minute, now.second, SV_ClientNumber(*client));
    SV_StartServerDemo(*client, name);
}

void StopRecording() {
    if (!RequireServer()) return;
    // A number without a client leaves this null, and then the loop stops nothing, as the argument
    // count is not 1 either.
    const ServerClient* only = Cmd_CountArgs() > 1 ? ClientByNumber(Cmd_ArgText(1)) : nullptr;
    for (const ServerClient& client : server.clients) {
        // Without an argument every slot is passed on, whether it is being recorded or not.
        if (Cmd_CountArgs() == 1 || &client == only) SV_StopServerDemo(client);
    }
}

/// The game may have a form of its own for it.
void Say() {
    // The argument is checked first, so an empty "say" does not reach the game. When the game
    // takes the command, nothing is printed from here.
    if (!RequireArgument("<text>") || SV_GameCommand()) return;
    const std::string line = std::string("server: ") + Cmd_JoinArgsFrom(1) + "\n";
    for (ServerClient& client : server.clients) {
        if (client.state == kSlotActive) SV_PrintToClient(client, line);
    }
}

constexpr CommandSpec kCommands[] = {
    {"status", Status},
    {"kick", KickByName},
    {"clientkick", KickByNumber},
    {"reload_filter", ReloadFilter},
    {"sv_frametimes", SV_PrintFrameTimes},
    {"sv_record", StartRecording},
    {"sv_stoprecord", StopRecording},
};

constexpr CommandSpec kDedicatedCommands[] = {{"say", Say}};

}  // namespace

void SV_RegisterOperatorCommands() { Cmd_AddCommands(kCommands); }

void SV_AddDedicatedCommands() {
    hasDedicatedCommands = Com_IsDedicated();
    if (hasDedicatedCommands) Cmd_AddCommands(kDedicatedCommands);
}

void SV_RemoveDedicatedCommands() {
    // The flag makes a call without an earlier add, or a second call in a row, do nothing.
    if (hasDedicatedCommands) Cmd_DeleteCommands(kDedicatedCommands);
    hasDedicatedCommands = false;
}
