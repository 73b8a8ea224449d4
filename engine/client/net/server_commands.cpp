/*
 * Stores the server's reliable commands as they arrive and hands them out by number later.
 * CL_ParseCommandString files each new one in a ring slot by its sequence; CL_GetServerCommand
 * parses the stored text into the current arguments, does the engine's part and tells the caller
 * whether the client game should run it too. Long configstrings are collected in `joinedCommand`
 * across several calls, so their pieces must be fetched in order. A disconnect is obeyed on
 * arrival only while nothing would fetch it.
 */
#include "engine/client/net/server_commands.h"

#include <algorithm>
#include <cstring>

#include "base/text/format.h"
#include "base/text/info.h"
#include "base/text/text.h"
#include "engine/client/client.h"
#include "engine/client/console/console.h"
#include "engine/client/download/http_redirect.h"
#include "engine/client/modules/cgame.h"
#include "engine/client/net/game_state.h"
#include "engine/client/net/server_message.h"
#include "engine/client/state/active.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/connection.h"
#include "engine/client/state/cvars.h"
#include "engine/common/cmd/args.h"
#include "engine/common/cmd/buffer.h"
#include "engine/common/common_cvars.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/error.h"
#include "engine/common/net/message.h"
#include "engine/common/print.h"
#include "engine/platform/system.h"

namespace {

// The space at the end makes the whole command name count: `cs 5 x` matches, `cstatus` does not.
constexpr std::string_view kConfigstringPrefixes[] = {"cs ", "bcs0 ", "bcs1 ", "bcs2 "};

/// A configstring too long for one command comes in pieces, which are joined into a "cs" command here.
char joinedCommand[kMaxBigInfoString];

/// Whether the client is waiting in a state in which no client game fetches commands.
bool NobodyRunsCommands() {
    if (CL_cURL_InProgress()) return false;
    if (CL_CGameModule()) return clStatic.state == CONN_PRIMED;
    return clStatic.state == CONN_CONNECTED && clConnection.download.file != kNoFile;
}

// Replaces the current command even when the text is something else. True means that the client
// has already been sent back to the main menu.
bool ObeyIfDisconnect(const char* text) {
    Cmd_ParseLine(text);
    if (!B_SameTextNoCase(Cmd_ArgText(0), "disconnect")) return false;

    const char* reason =
        Cmd_CountArgs() > 1 ? B_FormatTemp("Server disconnected: %s", Cmd_ArgText(1)) : "Server disconnected.";
    Com_ConsolePrintf("%s\n", reason);
    Cvar_Store("com_errorMessage", reason);
    CL_ReturnToMainMenu();
    return true;
}

void JoinPiece(const char* ending) {
    if (!B_AppendFormat(joinedCommand, "%s%s", Cmd_ArgText(2), ending)) {
        Com_RaiseError(kErrorDrop, "bcs exceeded BIG_INFO_STRING");
    }
}

/// Applying it may parse other lines, so the command is made the current one again afterwards.
void ApplyConfigstringCommand(const char* text) {
    Cmd_ParseLine(text);
    CL_ConfigstringModified();
    Cmd_ParseLine(text);
}

[[noreturn]] void RaiseServerDisconnect() {
    if (Cmd_CountArgs() > 1) Com_RaiseError(kErrorServerDisconnect, "Server disconnected - %s", Cmd_ArgText(1));
    Com_RaiseError(kErrorServerDisconnect, "Server disconnected");
}

void NoteMapRestart() {
    std::ranges::fill(clActive.input.commands, usercmd{});
    clStatic.cgameLoadTime = Sys_ElapsedMilliseconds();
}

/// A remote server may not make the client write files.
bool TakeLevelShot() {
    if (!comCvars.serverRunning->integer) return false;
    Con_Close();
    // The waits put the shot off by some frames, so that the closed console is out of the picture.
    Cbuf_AddText("wait ; wait ; wait ; wait ; screenshot levelshot\n");
    return true;
}

// False keeps a command from the client game: it sees neither the first pieces of a long
// configstring nor a level shot asked for by a remote server.
bool RunEngineShare(const char* text) {
    Cmd_ParseLine(text);
    const std::string_view name = Cmd_ArgText(0);

    if (name == "disconnect") RaiseServerDisconnect();
    if (name == "clientLevelShot") return TakeLevelShot();
    if (name == "bcs0") {
        // The quote opened here is closed by bcs2: pieces `ab`, `cd` and `ef` for index 5 end as
        // `cs 5 "abcdef"`.
        B_Format(joinedCommand, "cs %s \"%s", Cmd_ArgText(1), Cmd_ArgText(2));
        return false;
    }
    if (name == "bcs1") {
        JoinPiece("");
        return false;
    }

    if (name == "bcs2") {
        JoinPiece("\"");
        ApplyConfigstringCommand(joinedCommand);
    } else if (name == "cs") {
        ApplyConfigstringCommand(text);
    } else if (name == "map_restart") {
        NoteMapRestart();
    }
    return true;
}

}  // namespace

void CL_ParseCommandString(msg_t& msg) {
    ServerCommandRing& ring = clConnection.serverCommands;
    const WireFlavour flavour = clConnection.channel.flavour;
    const int32_t sequence = MSG_ReadInt32(msg);
    const char* received = MSG_ReadText(msg, flavour);

    if (clCvars.showNet->integer >= kShowNetDetails)
        Com_ConsolePrintf(" %3i(%3i) %s\n", sequence, ring.sequence, received);
    // The server repeats commands until they are acknowledged, so old ones are normal here: with
    // 40 stored, 39 and 40 are skipped and 41 is taken.
    if (MSG_ReadFailed(msg) || B_WrappingSub(ring.sequence, sequence) >= 0) return;

    ring.sequence = sequence;
    ServerCommand& command = ring.At(sequence);
    command.number = sequence;
    // The key comes from the text as received; after the replacement below it could differ.
    command.key = MSG_TextKey(received, kTextKeyChars, flavour);
    B_strncpyz(command.text, received);
    B_ReplaceChar('%', '.', command.text);
    command.suppressed = false;

    if (NobodyRunsCommands() && ObeyIfDisconnect(command.text)) return;
    clConnection.lastMessage.newCommand = true;
}

void CL_SuppressConfigstringCommands() {
    // The texts stay, since the newest one keys the scrambler.
    for (ServerCommand& command : clConnection.serverCommands.slots) {
        const std::string_view text = command.text;
        if (std::ranges::any_of(kConfigstringPrefixes, [text](auto prefix) { return text.starts_with(prefix); })) {
            command.suppressed = true;
        }
    }
}

bool CL_GetServerCommand(int number) {
    ServerCommandRing& ring = clConnection.serverCommands;
    // Age 0 is the newest command. With 100 as the newest, number 97 has age 3; once the age
    // reaches kReliableCommandSlots, the slot belongs to a later command.
    const int32_t age = B_WrappingSub(ring.sequence, number);
    if (age < 0) Com_RaiseError(kErrorDrop, "CL_GetServerCommand: requested a command not received");
    const ServerCommand& command = ring.At(number);
    // A demo begins in the middle of the server's numbering: what came before it was never recorded.
    const bool beforeTheDemo = clConnection.demo.playing && command.number != number;
    if (age >= kReliableCommandSlots || beforeTheDemo) {
        if (!clConnection.demo.playing)
            Com_RaiseError(kErrorDrop, "CL_GetServerCommand: a reliable command was cycled out");
        // Leaves no arguments of an earlier command for the caller to read.
        Cmd_ClearArgs();
        return false;
    }

    // Set for suppressed commands too, since they count as dealt with.
    ring.lastExecuted = number;
    Com_DeveloperPrintf("serverCommand: %i : %s\n", number, command.text);
    if (command.suppressed) {
        Cmd_ClearArgs();
        return false;
    }
    return RunEngineShare(command.text);
}
