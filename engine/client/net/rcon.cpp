/*
 * Sends a console command with its password to a server as one out-of-band packet, so no channel
 * to that server is needed. The address is picked anew for each command and kept in `target`,
 * where CL_IsRconTarget can later compare it with another address.
 */
#include "engine/client/net/rcon.h"

#include <string_view>

#include "abi/common/limits.h"
#include "base/text/format.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/connection.h"
#include "engine/client/state/cvars.h"
#include "engine/common/cmd/args.h"
#include "engine/common/net/address.h"
#include "engine/common/net/net.h"
#include "engine/common/print.h"

namespace {

net_address_t target;

// A live connection wins over the cvar, so rconAddress counts only below CONN_CONNECTED.
bool ChooseTarget() {
    if (clStatic.state >= CONN_CONNECTED) {
        target = clConnection.channel.remoteAddress;
        return true;
    }
    if (!clCvars.rconAddress->text[0]) {
        Com_ConsolePrintf("You must either be connected,\nor set the 'rconAddress' cvar\nto issue rcon commands\n");
        return false;
    }
    return NET_ParseAddress(clCvars.rconAddress->text, target) != kAddressInvalid;
}

}  // namespace

void CL_Rcon_f() {
    const std::string_view password = clCvars.rconPassword->text;
    if (password.empty()) {
        Com_ConsolePrintf("You must set 'rconpassword' before\nissuing an rcon command.\n");
        return;
    }
    if (!ChooseTarget()) return;

    // The raw line keeps the command's own quotes.
    const char* command = Cmd_CountArgs() > 1 ? Cmd_RawLine() + Cmd_ArgOffset(1) : "";
    // A password with a space needs quotes to stay one argument: `a b` with `status` gives `rcon
    // "a b" status`.
    const char* quote = password.find(' ') != std::string_view::npos ? "\"" : "";
    char text[kMaxStringChars];
    B_Format(text, "rcon %s%s%s %s", quote, password.data(), quote, command);
    NET_OutOfBandPrint(kClientSide, target, "%s", text);
}

bool CL_IsRconTarget(const net_address_t& address) { return NET_SameAddress(address, target); }
