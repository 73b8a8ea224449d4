/*
 * Settles with a server which extensions both sides know. Resetting raises the user info cvar only
 * when the server info carries zarn_game; the hello command then fills the agreement and queues an
 * acknowledgement with the mask that was kept.
 */
#include "game/client/module/extension_handshake.h"

#include "base/text/format.h"
#include "base/text/info.h"
#include "game/client/module/engine_calls.h"
#include "game/client/state/state.h"
#include "game/shared/handshake.h"

namespace {

constexpr char kSupportCvar[] = "zarn_cg";

struct Agreement {
    int extensions;
    char serverBuild[32];
} agreement;

}  // namespace

void CG_ResetClientExtensions() {
    agreement = {};
    const bool offered = !Info_Find(CG_ConfigString(kConfigServerInfo), "zarn_game").empty();
    CG_SysRegisterCvar(nullptr, kSupportCvar, "", kCvarUserInfo | kCvarNotArchived);
    CG_SysSetCvar(kSupportCvar, offered ? "1" : "");
}

void CG_ClearClientExtensions() {
    agreement = {};
    CG_SysSetCvar(kSupportCvar, "");
}

void CG_HandleExtensionHello() {
    if (BG_ParseSmallNumber(CG_CmdArg(1)) != kExtensionProtocol) {
        CG_ConsolePrintf("Zarn-game server speaks extension protocol %s; ignoring it.\n", CG_CmdArg(1));
        return;
    }
    // A mask that does not parse counts as 0, and bits this client does not know are dropped, so
    // the acknowledgement names only shared ones.
    agreement.extensions = BG_ParseExtensionMask(CG_CmdArg(2)).value_or(0) & kKnownExtensions;
    CG_SysArgumentInto(3, agreement.serverBuild);
    CG_ConsolePrintf("Zarn-game server %s: extensions %i\n", agreement.serverBuild, agreement.extensions);
    CG_SysQueueReliableCommand(B_FormatTemp("zarn_ack %i %i", kExtensionProtocol, agreement.extensions));
}
