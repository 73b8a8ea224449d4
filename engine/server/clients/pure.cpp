/*
 * Publishes the server's pak lists as cvars and judges each client's report of the paks it has
 * loaded. A client starts unproved when it is primed, sends a report that sets or clears `pure`,
 * and may withdraw that proof when it reloads its modules. SV_PassesPureCheck combines the flag
 * with the two exemptions: a server that is not pure, and a loopback client.
 */
#include "engine/server/clients/pure.h"

#include "base/text/numbers.h"
#include "base/text/tokens.h"
#include "engine/common/cmd/args.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/files/pure.h"
#include "engine/common/module/vm.h"
#include "engine/server/clients/lifecycle.h"
#include "engine/server/cvars.h"
#include "engine/server/level/configstrings.h"
#include "engine/server/state.h"

namespace {

/// The names only make a client's messages clearer, so they give way when the system info would be too long.
constexpr size_t kLongestNameList = 2048;

// Accepts three sources in turn: the installed client game, the retail one if its pak is found,
// and the checksums published in sv_zarnClientPaks. With that list empty, only the first two can
// match.
bool HoldsClientGame(int checksum) {
    if (checksum == kInstalledClientGame) return true;
    int retail = 0;
    if (FS_FindInPaks(kRetailClientGame, &retail) && retail == checksum) return true;
    TextCursor list(Cvar_TextOf("sv_zarnClientPaks"));
    while (*B_NextTokenAnyLine(list)) {
        if (B_TextToInt(list.token) == checksum) return true;
    }
    return false;
}

}  // namespace

void SV_PublishPakLists() {
    const bool pure = svCvars.pure->integer;
    const std::string_view names = pure ? FS_ListPakNames() : "";
    // A list of 2048 characters is published whole and one of 2049 not at all, since a cut list
    // would no longer pair with the checksums.
    Cvar_Store("sv_pakNames", names.size() <= kLongestNameList ? names.data() : "");
    Cvar_Store("sv_paks", pure ? FS_ListPakChecksums() : "");
    Cvar_Store("sv_zarnClientPaks", pure ? VM_ListClientModulePaks() : "");
    Cvar_Store("sv_referencedPaks", FS_ListReferencedChecksums());
    Cvar_Store("sv_referencedPakNames", FS_ListReferencedNames());
    SV_SetConfigstring(kConfigWorkshopItems, FS_ListReferencedWorkshopItems());
}

void SV_CheckPureChecksums(ServerClient& client) {
    // A report about the last map may still be on its way.
    if (!svCvars.pure->integer || client.state < kSlotPrimed || B_TextToInt(Cmd_ArgText(1)) != server.serverId) return;
    // Argument 1 is the server id, 2 the checksum of the client game, and the rest the pak report.
    client.pure = HoldsClientGame(B_TextToInt(Cmd_ArgText(2))) && FS_CheckPureReport(Cmd_JoinArgsFrom(3));
    // Tests the rule and not the flag, so a loopback client with a failed report stays.
    if (!SV_PassesPureCheck(client)) SV_DropClient(client, "uses paks that this pure server does not have");
}

void SV_WithdrawPureProof(ServerClient& client) { client.pure = false; }

bool SV_PassesPureCheck(const ServerClient& client) {
    return client.pure || !svCvars.pure->integer || NET_AddressIsLoopback(client.channel.remoteAddress);
}
