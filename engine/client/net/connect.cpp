/*
 * Starts a connection by one of two routes, the connect command or a local server that is about to
 * load a map. Both leave the old server first, then BeginHandshake records the new name and
 * address, picks the first handshake state and makes a request due at once. The local route sends
 * that request itself, while the command leaves it to the next call of CL_CheckForResend. A local
 * connection that is already up is kept and only put back to the start of a level.
 */
#include "engine/client/net/connect.h"

#include <array>
#include <bit>

#include "base/text/format.h"
#include "base/text/text.h"
#include "engine/client/client.h"
#include "engine/client/console/console.h"
#include "engine/client/identity/guid.h"
#include "engine/client/identity/steam_identity.h"
#include "engine/client/input/keys.h"
#include "engine/client/net/address_arguments.h"
#include "engine/client/net/command_packet.h"
#include "engine/client/net/game_directory.h"
#include "engine/client/net/handshake.h"
#include "engine/client/screen/screen.h"
#include "engine/client/state/active.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/connection.h"
#include "engine/client/state/cvars.h"
#include "engine/common/clock.h"
#include "engine/common/cmd/args.h"
#include "engine/common/cmd/buffer.h"
#include "engine/common/common_cvars.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/hooks.h"
#include "engine/common/net/address.h"
#include "engine/common/print.h"
#include "engine/webui/webui.h"

namespace {

constexpr char kLocalServerName[] = "localhost";
constexpr size_t kMaxReconnectText = 512;

/// Takes a link, as in "b3a://host:port/", down to its address.
std::string_view AddressOfLink(std::string_view text) {
    constexpr std::string_view kScheme = "b3a:/";
    if (B_HasPrefix(text, kScheme)) text.remove_prefix(kScheme.size());
    while (text.starts_with('/')) text.remove_prefix(1);
    if (text.ends_with('/')) text.remove_suffix(1);
    return text;
}

void StopLocalServer(std::string_view nextServer) {
    if (comCvars.serverRunning->integer && nextServer == kLocalServerName) Com_Server().Shutdown("Server quit");
    // The server frame that follows, of no duration, lets the server act on this now and not in
    // some later frame.
    Cvar_Store("sv_killserver", "1");
    Com_Server().RunFrame(0, 0);
}

int32_t RandomChallenge() {
    std::array<uint8_t, sizeof(int32_t)> bytes;
    Com_RandomBytes(bytes);
    return std::bit_cast<int32_t>(bytes);
}

void BeginHandshake(const char* serverName, const net_address_t& address) {
    B_strncpyz(clStatic.serverName, serverName);
    clConnection.serverAddress = address;
    if (NET_AddressIsLoopback(address)) {
        // Loopback needs no challenge, so it goes straight to the connect request.
        clStatic.state = CONN_CHALLENGING;
    } else {
        clStatic.state = CONN_CONNECTING;
        // Has to be drawn before the first request goes out, because the server's reply is matched
        // against it.
        clConnection.challenge = RandomChallenge();
    }
    CL_SetKeyCatcher(0);
    CL_ResendAtOnce();
}

/// The server's load blocks the frame, so the connection screen is drawn ahead of it.
void ShowConnectionScreen() {
    ++clStatic.frameCount;
    SCR_UpdateScreen();
}

// The channel stays as it is. Only the level's state is cleared, and the next packet is made
// overdue so that the server need not wait up to a second for it.
void KeepLocalConnection() {
    clStatic.state = CONN_CONNECTED;
    clConnection.serverMessage[0] = '\0';
    clActive.gameState = {};
    CL_MakePacketOverdue();
    ShowConnectionScreen();
}

void ConnectToLocalServer() {
    Cvar_Store("nextmap", "");
    CL_LeaveServer(false);

    net_address_t loopback;
    NET_ParseAddress(kLocalServerName, loopback);
    BeginHandshake(kLocalServerName, loopback);
    ShowConnectionScreen();
    CL_WebHost_PublishGameStart(NET_AddressTextWithPort(loopback));
    CL_KeepSteamIdentity();
    // Sends the connect request right here. It is due because BeginHandshake has backdated the
    // resend timer, and the connection screen has been drawn by now.
    CL_CheckForResend();
}

}  // namespace

void CL_Connect_f() {
    const std::optional<AddressArguments> arguments = CL_AddressArguments("^3");
    if (!arguments) {
        Com_ConsolePrintf("usage: connect [-4|-6] <server>\n");
        return;
    }

    // Stopping the server and leaving run other commands, so the arguments are copied first.
    char server[sizeof(clStatic.serverName)];
    B_strncpyz(server, AddressOfLink(arguments->server));
    if (!server[0]) return;
    char reconnectText[kMaxReconnectText];
    // Joined from the first argument on, so an address family option is kept and applies again on
    // a reconnect.
    B_strncpyz(reconnectText, Cmd_JoinArgsFrom(1));

    net_address_t address;
    // Resolved before anything is torn down, so a mistyped address leaves the present connection
    // and server alone.
    if (NET_ParseAddress(server, address, arguments->family) == kAddressInvalid) {
        Com_ConsolePrintf("^3Bad server address - %s\n", server);
        return;
    }

    Cvar_Store("ui_singlePlayerActive", "0");
    clConnection.serverMessage[0] = '\0';
    StopLocalServer(server);
    // Has to come before CL_LeaveServer, as leaving is what uses up the request. The mod directory
    // thus stays mounted on the way from one server to the next.
    CL_SkipGameDirRestore(true);
    CL_LeaveServer(true);
    Con_Close();

    Com_ConsolePrintf("%s resolved to %s\n", server, NET_AddressTextWithPort(address));
    CL_UpdateGuid(clCvars.guidServerUniq->integer ? NET_AddressTextWithPort(address) : "");
    BeginHandshake(server, address);

    Cvar_Store("cl_reconnectArgs", reconnectText);
    Cvar_Store("cl_currentServerAddress", server);
    CL_WebHost_PublishGameStart(NET_AddressTextWithPort(address));
    CL_WebHost_ForcePauseBrowser();
}

void CL_ReconnectCommand() {
    const char* arguments = clCvars.reconnectArgs->text;
    // CL_Connect_f stores its arguments for "localhost" too, and that is no remote server to go
    // back to.
    if (!arguments[0] || B_SameTextNoCase(arguments, kLocalServerName)) return;
    Cvar_Store("ui_singlePlayerActive", "0");
    Cbuf_AddText(B_FormatTemp("connect %s\n", arguments));
}

void CL_StartLocalConnect() {
    if (Com_IsDedicated()) {
        clStatic.state = CONN_DISCONNECTED;
        CL_SetKeyCatcher(kKeyCatchConsole);
        return;
    }
    if (!CL_IsRunning()) return;

    CL_WebHost_ForcePauseBrowser();
    Con_Close();
    CL_SetKeyCatcher(0);
    // A connection is kept only when it is past the handshake, since the channel is set up by
    // then, and when both its name and its channel address are local. Anything else starts afresh.
    if (clStatic.state >= CONN_CONNECTED && B_SameTextNoCase(clStatic.serverName, kLocalServerName) &&
        NET_AddressIsLoopback(clConnection.channel.remoteAddress)) {
        KeepLocalConnection();
    } else {
        ConnectToLocalServer();
    }
}
