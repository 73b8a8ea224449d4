/*
 * Sorts the packets that stand outside the channel by the first word of their text line, and hands
 * each to its handler. The line goes through the command tokenizer, so the handlers find its words
 * with Cmd_ArgText, while the rest of the message stays unread for those that take it. The result
 * tells CL_HandlePacket whether to count the server as alive. Handshake replies are judged by
 * their own handlers, and text is taken from the connection's server or an rcon target.
 */
#include "engine/client/net/connectionless.h"

#include "base/text/text.h"
#include "engine/client/browser/discovery.h"
#include "engine/client/browser/server_status.h"
#include "engine/client/client.h"
#include "engine/client/net/handshake.h"
#include "engine/client/net/rcon.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/connection.h"
#include "engine/common/cmd/args.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/net/address.h"
#include "engine/common/net/message.h"
#include "engine/common/net/net.h"
#include "engine/common/print.h"

namespace {

/// Anyone can forge a "disconnect", so it counts only from a server that has been silent this long.
constexpr int kDisconnectSilenceMsec = 3000;

bool IsOurServer(const net_address_t& from) { return NET_SameAddress(from, clConnection.serverAddress); }

// An rcon target answers with the same kind of text packet, and it need not be the server that the
// client plays on.
bool MaySendText(const net_address_t& from) { return IsOurServer(from) || CL_IsRconTarget(from); }

void OnDisconnect(const net_address_t& from) {
    if (clStatic.state <= CONN_DISCONNECTED || !NET_SameAddress(from, clConnection.channel.remoteAddress)) return;
    // With the last packet at 10000 ms, a disconnect at 12500 is dropped and one at 13000 is
    // obeyed. A dropped one is not remembered.
    if (clStatic.realTime - clConnection.lastPacketReceivedTime < kDisconnectSilenceMsec) return;

    constexpr char kReason[] = "Server disconnected for unknown reason\n";
    Com_ConsolePrint(kReason);
    Cvar_Store("com_errorMessage", kReason);
    CL_LeaveServer(true);
}

bool OnEcho(const net_address_t& from) {
    // The "%s" keeps percent signs in the received text from being read as a format. An rcon
    // target gets its echo too, but only the connection's own server counts as alive.
    if (MaySendText(from)) NET_OutOfBandPrint(kClientSide, from, "%s", Cmd_ArgText(1));
    return IsOurServer(from);
}

bool OnPrint(const net_address_t& from, msg_t& msg) {
    if (MaySendText(from)) {
        // The copy is cut to the size of serverMessage, and the console prints the cut text. The
        // output of an rcon target replaces the stored message as well.
        B_strncpyz(clConnection.serverMessage, MSG_ReadPlainText(msg));
        Com_ConsolePrint(clConnection.serverMessage);
    }
    return IsOurServer(from);
}

}  // namespace

bool CL_ConnectionlessPacket(const net_address_t& from, msg_t& msg) {
    MSG_StartReadingOOB(msg);
    // Skips the marker that sets a connectionless packet apart, so that the line starts at its
    // command word.
    MSG_ReadInt32(msg);
    const char* line = MSG_ReadTextLine(msg);
    // Replaces the current command arguments, so the checks below and the handshake handlers work
    // on this packet's words.
    Cmd_ParseLine(line);
    Com_DeveloperPrintf("CL packet %s: %s\n", NET_AddressTextWithPort(from), line);

    const std::string_view word = Cmd_ArgText(0);
    const auto is = [word](std::string_view name) { return B_SameTextNoCase(word, name); };

    if (is("challengeResponse")) return CL_OnChallengeResponse(from);
    if (is("connectResponse")) return CL_OnConnectResponse(from);
    if (is("echo")) return OnEcho(from);
    if (is("print")) return OnPrint(from, msg);

    if (is("infoResponse")) {
        CL_ServerInfoPacket(from, msg);
    } else if (is("statusResponse")) {
        CL_ServerStatusResponse(from, msg);
    } else if (is("disconnect")) {
        OnDisconnect(from);
    } else if (word.starts_with("getserversResponse")) {
        // Matched by prefix, because the list's data may follow the word without a break. Neither
        // of the two list words is a prefix of the other, so the order of these tests does not
        // matter.
        CL_ServersResponsePacket(from, msg, false);
    } else if (word.starts_with("getserversExtResponse")) {
        CL_ServersResponsePacket(from, msg, true);
    } else if (!is("motd")) {
        Com_DeveloperPrintf("Unknown connectionless packet command.\n");
    }
    // These packets can come from servers other than the connection's own, so they prove nothing
    // about it.
    return false;
}
