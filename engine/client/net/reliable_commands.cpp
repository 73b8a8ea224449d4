/*
 * Keeps the client's commands in a ring until the server acknowledges them. `sequence` numbers the
 * newest and `acknowledge` the last confirmed one, so their difference is the count still waiting.
 * Relayed console lines and the disconnect notice both go through CL_AddReliableCommand.
 */
#include "engine/client/net/reliable_commands.h"

#include "base/text/text.h"
#include "engine/client/net/command_packet.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/connection.h"
#include "engine/common/cmd/args.h"
#include "engine/common/error.h"
#include "engine/common/print.h"

void CL_AddReliableCommand(const char* text, bool force) {
    if (clConnection.serverAddress.type == kAddressNone) return;

    ReliableCommandRing& ring = clConnection.reliable;
    const int32_t waiting = B_WrappingSub(ring.sequence, ring.acknowledge);
    if (B_InRange(waiting, kReliableCommandSlots)) {
        // Advanced before the text is stored; a forced text on a full ring skips this and so
        // overwrites the newest.
        ring.sequence = B_WrappingAdd(ring.sequence, 1);
    } else if (!force || waiting != kReliableCommandSlots) {
        // Raising a second error while one is being handled would nest them, so the command is
        // dropped.
        if (Com_ErrorInProgress()) return;
        Com_RaiseError(kErrorDrop, "Client command overflow");
    }
    B_strncpyz(ring.Text(ring.sequence), text);
}

void CL_RelayCommandToServer(const char* line) {
    const char* name = Cmd_ArgText(0);
    if (name[0] == '-' || B_SameTextNoCase(name, "userinfo")) return;

    if (clConnection.demo.playing || clStatic.state < CONN_CONNECTED || name[0] == '+') {
        Com_ConsolePrintf("Unknown command \"%s^7\"\n", name);
        return;
    }
    CL_AddReliableCommand(Cmd_CountArgs() > 1 ? line : name);
}

void CL_SendDisconnect() {
    CL_AddReliableCommand("disconnect", true);
    CL_WritePacket(kUrgentPacketRepeats);
}
