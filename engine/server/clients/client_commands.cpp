/*
 * Splits a client's command into arguments and hands it to the first taker: the table of the
 * server's own handlers, then the remote console, then the game. Handlers get just the client and
 * read their arguments from the shared result of Cmd_ParseLine, so that call has to come first.
 * The table is tried before the checks of state and flooding, so its commands work while a client
 * is still connecting and spend none of its allowance.
 */
#include "engine/server/clients/client_commands.h"

#include "base/text/text.h"
#include "engine/common/clock.h"
#include "engine/common/cmd/args.h"
#include "engine/common/print.h"
#include "engine/server/admin/remote_console.h"
#include "engine/server/clients/downloads.h"
#include "engine/server/clients/lifecycle.h"
#include "engine/server/clients/pure.h"
#include "engine/server/clients/userinfo.h"
#include "engine/server/cvars.h"
#include "engine/server/game/game_module.h"
#include "engine/server/state.h"

namespace {

constexpr RateLimit kCommandLimit = {.burst = 10, .intervalMsec = 250};

struct EngineCommand {
    const char* name;
    void (*handler)(ServerClient& client);
};

void Disconnect(ServerClient& client) { SV_DropClient(client, client.rageQuit ? "ragequit" : "disconnected"); }
void ChangeUserinfo(ServerClient& client) { SV_ChangeClientUserinfo(client, Cmd_ArgText(1)); }

constexpr EngineCommand kEngineCommands[] = {
    {"disconnect", Disconnect},     {"userinfo", ChangeUserinfo},        {"cp", SV_CheckPureChecksums},
    {"download", SV_BeginDownload}, {"nextdl", SV_ConfirmDownloadBlock}, {"stopdl", SV_CloseDownload},
    {"donedl", SV_FinishDownloads}, {"vdr", SV_WithdrawPureProof},
};

bool IsFlooding(ServerClient& client) {
    if (!svCvars.floodProtect->integer || client.IsBot() || NET_AddressIsLoopback(client.channel.remoteAddress))
        return false;
    return !client.commandAllowance.Take(kCommandLimit, Com_CurrentTime());
}

}  // namespace

void SV_DispatchClientCommand(ServerClient& client, const char* text) {
    Cmd_ParseLine(text);
    Cmd_BlankCharactersInArgs("\n\r");
    const std::string_view name = Cmd_ArgText(0);
    for (const EngineCommand& command : kEngineCommands) {
        if (name == command.name) return command.handler(client);
    }

    // The game is given commands from kSlotPrimed on. An earlier one is dropped silently, before
    // it can cost the client any of its allowance.
    if (client.state < kSlotPrimed) return;
    if (IsFlooding(client)) return Com_DeveloperPrintf("Ignored a command of %s^5, who is flooding\n", client.name);
    if (name == "rcon") return SV_QueueAdminCommand(client);
    SV_CallGame(kGameClientCommand, SV_ClientNumber(client));
}
