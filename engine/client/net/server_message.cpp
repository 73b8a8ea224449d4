/*
 * Walks through one server message: the acknowledge of the client's commands first, then opcodes,
 * each followed by data that its own parser consumes. The loop ends at svc_EOF, at a voice opcode,
 * when a download says so or is met in a demo, or when a command has dropped the connection.
 * `lastMessage` is cleared at the start, so that its flags tell what this message brought.
 */
#include "engine/client/net/server_message.h"

#include <iterator>

#include "engine/client/download/in_band_download.h"
#include "engine/client/net/game_state.h"
#include "engine/client/net/server_commands.h"
#include "engine/client/net/snapshots.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/connection.h"
#include "engine/client/state/cvars.h"
#include "engine/common/error.h"
#include "engine/common/net/message.h"
#include "engine/common/print.h"

namespace {

// Indexed by opcode, so the order must follow the svc_ values.
constexpr const char* kOpcodeNames[] = {"svc_bad",      "svc_nop",           "svc_gamestate", "svc_configstring",
                                        "svc_baseline", "svc_serverCommand", "svc_download",  "svc_snapshot",
                                        "svc_EOF",      "svc_voipSpeex",     "svc_voipOpus"};

void ShowMessageStart(const msg_t& msg) {
    if (clCvars.showNet->integer == kShowNetSizes) {
        Com_ConsolePrintf("%i ", msg.size);
    } else if (clCvars.showNet->integer > kShowNetSizes) {
        Com_ConsolePrintf("------------------\n");
    }
}

void ShowOpcode(const msg_t& msg, int opcode) {
    if (B_InRange(opcode, std::ssize(kOpcodeNames))) {
        CL_ShowNet(msg, opcode == svc_EOF ? "END OF MESSAGE" : kOpcodeNames[opcode]);
    } else if (clCvars.showNet->integer >= kShowNetCommands) {
        Com_ConsolePrintf("%3i:BAD CMD %i\n", msg.readPosition - 1, opcode);
    }
}

/// Returns the acknowledge to use. A demo acknowledges the commands of whoever recorded it.
int32_t CL_ValidateReliableAcknowledge(int32_t acknowledge) {
    // With 10 as the newest command, acknowledge 8 leaves two waiting and is returned as it is.
    // Acknowledge 12 is ahead of anything sent: an error when live, while a demo moves the
    // sequence up to 12.
    int32_t& sequence = clConnection.reliable.sequence;
    const int32_t waiting = B_WrappingSub(sequence, acknowledge);
    if (waiting < 0) {
        if (!clConnection.demo.playing) {
            Com_RaiseError(kErrorDrop, "%s: incorrect reliable sequence acknowledge number", __func__);
        }
        sequence = acknowledge;
    } else if (waiting > kReliableCommandSlots) {
        if (!clConnection.demo.playing) Com_ConsolePrintf("^3WARNING: dropping %u commands from server\n", waiting);
        // More are waiting than the ring holds, so they are given up by treating everything as
        // acknowledged.
        return sequence;
    }
    return acknowledge;
}

/// False when the rest of the message is not to be read.
bool ParseCommand(msg_t& msg, int opcode) {
    switch (opcode) {
        case svc_nop: return true;
        case svc_gamestate: CL_ParseGamestate(msg); return true;
        case svc_serverCommand: CL_ParseCommandString(msg); return true;
        case svc_snapshot: CL_ParseSnapshot(msg); return true;
        case svc_download: return !clConnection.demo.playing && CL_ParseDownload(msg);
        case svc_voipSpeex:
        // The voice data is not parsed, so the opcode after it could not be found.
        case svc_voipOpus: clConnection.demo.record.legacyExtension = false; return false;
        case svc_EOF: return false;
        // svc_configstring and svc_baseline end here too: they have names but are not accepted at
        // this level.
        default: Com_RaiseError(kErrorDrop, "%s: Illegible server message", "CL_ParseServerMessage");
    }
}

}  // namespace

void CL_ShowNet(const msg_t& msg, const char* what) {
    if (clCvars.showNet->integer >= kShowNetCommands) Com_ConsolePrintf("%3i:%s\n", msg.readPosition - 1, what);
}

void CL_ParseServerMessage(msg_t& msg) {
    ShowMessageStart(msg);
    clConnection.lastMessage = {};

    MSG_BeginHuffmanReading(msg);
    clConnection.reliable.acknowledge = CL_ValidateReliableAcknowledge(MSG_ReadInt32(msg));

    // A command may end the connection, and the rest of the message is void then.
    while (clStatic.state >= CONN_CONNECTED) {
        // Tested before each opcode, so that an overrun in one parser is caught before more is
        // read.
        if (MSG_ReadFailed(msg)) Com_RaiseError(kErrorDrop, "%s: read past end of server message", __func__);
        const int opcode = MSG_ReadUInt8(msg);
        ShowOpcode(msg, opcode);
        if (!ParseCommand(msg, opcode)) return;
    }
}
