/*
 * Sends the cvars flagged as user info to the server, first inside the connect request and later
 * as a reliable command. Both senders work through one modified flag: each clears it, and the
 * connect request raises it again when something did not fit. The per-frame sender then finds the
 * flag and sends the settings afresh once the client is connected.
 */
#include "engine/client/net/user_info.h"

#include <cstring>

#include "abi/common/version.h"
#include "base/text/format.h"
#include "base/text/info.h"
#include "engine/client/client.h"
#include "engine/client/net/reliable_commands.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/connection.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/net/net.h"
#include "engine/common/print.h"

namespace {

/// What fits into a reliable command beside the command's name and the quotes.
constexpr size_t kMaxUserInfoLength = 1011;
/// Leaves room for the keys of the connect request.
constexpr size_t kRoomyUserInfoLength = 947;

/// False when a pair was left out, which the server can do without until the channel is open.
bool BuildTrimmedUserInfo(std::span<char> info) {
    if (!Cvar_BuildInfoToBuffer(kCvarUserInfo, info.first(kMaxInfoString))) return false;
    // 1011 - 947 leaves 64 characters for the three keys that AddConnectKeys appends.
    if (std::strlen(info.data()) <= kRoomyUserInfoLength) return true;
    return Info_DeleteKey(info.data(), "xp_name") == 0 && Info_DeleteKey(info.data(), "xp_country") == 0;
}

bool AddConnectKeys(std::span<char> info, int protocol) {
    const auto add = [info](const char* key, int value) {
        // The span ends one byte past the limit, for the terminator, so a key that would pass 1011
        // characters is refused. The chain below stops at the first refusal.
        return Info_SetValueForKey(info.first(kMaxUserInfoLength + 1), key, B_FormatTemp("%i", value));
    };
    return std::strlen(info.data()) <= kMaxUserInfoLength && add("protocol", protocol) &&
           add("qport", Cvar_IntOf("net_qport")) && add("challenge", clConnection.challenge);
}

}  // namespace

void CL_SendConnectRequest(int protocol) {
    char info[2 * kMaxInfoString];
    const bool whole = BuildTrimmedUserInfo(info);
    const bool fitted = AddConnectKeys(info, protocol);
    if (!fitted) Com_ConsolePrintf("^3WARNING: oversize userinfo, you might be not able to join remote server!\n");
    Info_SetValueForKey(info, "client", kProductVersion);

    NET_OutOfBandCompress(kClientSide, clConnection.serverAddress, AsBytes(B_FormatTemp("connect \"%s\"", info)));

    Cvar_ClearModifiedFlags(kCvarUserInfo);
    // Must follow the clearing, which would otherwise wipe out the request for a second sending.
    if (!whole || !fitted) Cvar_RaiseModifiedFlags(kCvarUserInfo);
}

void CL_SendChangedUserInfo() {
    // While the game is paused the flag stays set, so a change made then goes out in the first
    // frame after the pause.
    if (clStatic.state < CONN_CONNECTED || CL_IsPaused() || !(Cvar_ModifiedFlags() & kCvarUserInfo)) return;
    Cvar_ClearModifiedFlags(kCvarUserInfo);

    bool overflow = false;
    const char* info = Cvar_BuildInfo(kCvarUserInfo, &overflow);
    if (overflow || std::strlen(info) > kMaxUserInfoLength) {
        Com_ConsolePrintf("^3WARNING: oversize userinfo, you might be not able to play on remote server!\n");
    }
    CL_AddReliableCommand(B_FormatTemp("userinfo \"%s\"", info));
}
