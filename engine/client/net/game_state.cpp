/*
 * Builds a level's state from the server's game state message, and applies single configstring
 * changes afterwards. The strings lie end to end in one character pool and are found by offset, so
 * a change rebuilds the pool. CL_ParseGamestate keeps a strict order: old state is cleared,
 * entries and client identity are read, system info is applied, and only then are the directory
 * mounted and the downloads started. Malformed input raises a drop error.
 */
#include "engine/client/net/game_state.h"

#include <string>

#include "base/text/info.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "engine/client/console/console.h"
#include "engine/client/demo/demo.h"
#include "engine/client/download/pak_downloads.h"
#include "engine/client/net/game_directory.h"
#include "engine/client/net/server_commands.h"
#include "engine/client/net/snapshots.h"
#include "engine/client/net/system_info.h"
#include "engine/client/state/active.h"
#include "engine/client/state/connection.h"
#include "engine/client/state/cvars.h"
#include "engine/common/cmd/args.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/error.h"
#include "engine/common/net/delta.h"
#include "engine/common/net/message.h"
#include "engine/webui/webui.h"

namespace {

constexpr char kParser[] = "CL_ParseGamestate";

void ClearConfigstrings(GameStateRecord& state) {
    state = {};
    // Offset 0 is left as an empty string, which every configstring without a text shares through
    // its zeroed offset.
    state.usedChars = 1;
}

int SizeWith(const GameStateRecord& state, std::string_view text) {
    return state.usedChars + static_cast<int>(text.size()) + 1;
}

/// False when there is no room.
bool AppendConfigstring(GameStateRecord& state, int index, std::string_view text) {
    // The size counts the terminator: in a fresh pool "abc" sits at offset 1 and brings usedChars
    // to 1 + 3 + 1 = 5, where the next text begins. A total of exactly kMaxGamestateChars still
    // fits.
    const int size = SizeWith(state, text);
    if (size > kMaxGamestateChars) return false;
    // Nothing is changed before the size check, so a failed append leaves the pool as it was. A
    // second text for one index only moves the offset, and the first keeps its room.
    state.stringOffsets[index] = state.usedChars;
    B_strncpyz(std::span(state.stringData).subspan(state.usedChars), text);
    state.usedChars = size;
    return true;
}

void ParseConfigstring(msg_t& msg) {
    const int index = MSG_ReadInt16(msg);
    if (!B_InRange(index, kMaxConfigstrings))
        Com_RaiseError(kErrorDrop, "%s: configstring > MAX_CONFIGSTRINGS", kParser);
    const std::string_view text = MSG_ReadInfoText(msg, clConnection.channel.flavour);

    if (!AppendConfigstring(clActive.gameState, index, text)) {
        Com_RaiseError(kErrorDrop, "%s: MAX_GAMESTATE_CHARS exceeded: %i", kParser, SizeWith(clActive.gameState, text));
    }
}

void ParseBaseline(msg_t& msg) {
    const int number = MSG_ReadEntityNumber(msg);
    if (!IsEntityNumber(number)) Com_RaiseError(kErrorDrop, "%s: end of message", kParser);
    // A baseline is a delta from an all-zero entity, so it depends on no earlier state.
    MSG_ReadEntityDelta(msg, entityState{}, clActive.baselines[number], number);
    // A removal makes no sense as a baseline, and could not be written into a demo.
    clActive.baselinePresent[number] = clActive.baselines[number].number != kEntityNone;
}

void ParseEntries(msg_t& msg) {
    for (;;) {
        const int opcode = MSG_ReadUInt8(msg);
        if (opcode == svc_EOF) return;
        if (opcode == svc_configstring) {
            ParseConfigstring(msg);
        } else if (opcode == svc_baseline) {
            ParseBaseline(msg);
        } else {
            // The length of an unknown entry cannot be told, so there is no way to find the next
            // one.
            Com_RaiseError(kErrorDrop, "%s: bad command byte", kParser);
        }
    }
}

void ParseClientIdentity(msg_t& msg) {
    const int clientNum = MSG_ReadInt32(msg);
    clConnection.checksumFeed = MSG_ReadInt32(msg);
    // One check covers both reads above. clientNum is stored only once it has passed the range
    // check too.
    if (MSG_ReadFailed(msg)) Com_RaiseError(kErrorDrop, "%s: end of message", kParser);
    // The modules index their tables with it.
    if (!IsClientNumber(clientNum)) Com_RaiseError(kErrorDrop, "%s: bad client number %i", kParser, clientNum);
    clConnection.clientNum = clientNum;
}

void NoteDownloadSettings() {
    const std::string_view info = CL_ConfigstringText(kConfigServerInfo);
    std::string_view url = Info_Find(info, "sv_dlURL");
    // Drops a single trailing slash, so "files/" is stored as "files".
    if (url.ends_with('/')) url.remove_suffix(1);
    B_strncpyz(clConnection.download.serverUrl, url);
    clConnection.download.serverFlags = Info_IntForKey(info, "sv_allowDownload");
}

}  // namespace

void CL_ParseGamestate(msg_t& msg) {
    Con_Close();
    clConnection.connectPacketCount = 0;
    Cvar_Store("com_errorMessage", "");
    CL_ClearActiveState();
    // Comes after the general clearing, since the pool has to start with usedChars at 1 and not at
    // 0.
    ClearConfigstrings(clActive.gameState);
    CL_SuppressConfigstringCommands();

    // Server commands up to this number count as received, and the next packet's header
    // acknowledges it.
    clConnection.serverCommands.sequence = MSG_ReadInt32(msg);
    ParseEntries(msg);
    clConnection.lastMessage.gameState = true;
    ParseClientIdentity(msg);

    // Copied as a string of its own, because applying the system info may change fs_game.
    const std::string previousDir = Cvar_TextOf("fs_game");
    NoteDownloadSettings();
    CL_ApplySystemInfo(true);

    // Each level gets a recording of its own.
    const DemoState& demo = clConnection.demo;
    if (clCvars.autoRecordDemo->integer && demo.recording && !demo.playing) CL_StopRecord_f();

    // Relies on the steps before it: the checksum feed from ParseClientIdentity and the fs_game
    // that the system info may have set.
    CL_MountServerGameDir(previousDir.c_str());
    CL_StartDownloads();
    Cvar_Store("cl_paused", "0");
}

void CL_ConfigstringModified() {
    const int changed = B_TextToInt(Cmd_ArgText(1));
    if (!B_InRange(changed, kMaxConfigstrings)) {
        Com_RaiseError(kErrorDrop, "%s: bad configstring index %i", __func__, changed);
    }
    const std::string_view newText = Cmd_JoinArgsFrom(2);
    // An unchanged text skips the rebuild and the reactions below.
    if (newText == CL_ConfigstringText(changed)) return;

    // A full copy, since the old texts are read from it while the live pool is written anew.
    const GameStateRecord old = clActive.gameState;
    ClearConfigstrings(clActive.gameState);
    // Packing the texts again in index order frees the room of the replaced one: "blue" in place
    // of "red" makes the pool one character longer, not five. Empty texts are left out and keep
    // offset 0.
    for (int index = 0; index < kMaxConfigstrings; ++index) {
        const std::string_view text = index == changed ? newText : old.Text(index);
        if (!text.empty() && !AppendConfigstring(clActive.gameState, index, text)) {
            Com_RaiseError(kErrorDrop, "%s: MAX_GAMESTATE_CHARS exceeded", __func__);
        }
    }

    if (changed == kConfigSystemInfo) CL_ApplySystemInfo(false);
    // Below the player range the difference is negative, which is no client number.
    if (IsClientNumber(changed - kConfigPlayers)) CL_WebHost_InvalidateNativeState();
}
