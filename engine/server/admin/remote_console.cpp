#include "engine/server/admin/remote_console.h"

#include <string>
#include <utility>

#include "base/scope_exit.h"
#include "base/text/text.h"
#include "engine/common/cmd/args.h"
#include "engine/common/cmd/commands.h"
#include "engine/common/frame/startup_args.h"
#include "engine/common/print.h"
#include "engine/server/admin/address_limits.h"
#include "engine/server/clients/server_commands.h"
#include "engine/server/cvars.h"
#include "engine/server/game/game_module.h"
#include "engine/server/state.h"

namespace {

/// A client reads this much of one answer.
constexpr size_t kReplyChars = 1000;

net_address_t replyAddress;
std::string adminOutput;
/// Some client may hold a command that has not run yet. Cleared only by a walk that finds none, so that the frames
/// in which nobody asked for anything need not visit every slot.
bool adminCommandsWaiting = false;

bool IsPassword(std::string_view attempt, std::string_view password) {
    return B_SameSecret(attempt, password) && !password.empty();
}

void Reply(const char* text) { NET_OutOfBandPrint(kServerSide, replyAddress, "print\n%s", text); }

/// The current command's line from an argument on, with its quotes.
std::string RestOfLine(int argument) {
    const int offset = Cmd_ArgOffset(argument);
    return offset < 0 ? "" : Cmd_RawLine() + offset;
}

void ExecuteCaptured(const std::string& command, const char* who, void (*flush)(const char* text)) {
    // Only its name: the arguments may set a password.
    Cmd_ParseLine(command.c_str());
    Com_ConsolePrintf("Rcon from %s^7: %s\n", who, Cmd_ArgText(0));

    static char output[kReplyChars];
    Com_StartPrintCapture(output, flush);
    const ScopeExit stop(Com_StopPrintCapture);
    Cmd_ExecuteLine(command.c_str());
}

}  // namespace

void SV_RunRemoteCommand(const net_address_t& from) {
    if (!SV_HasAddressAllowance(from, AddressLimit::kWrongPassword)) return;
    replyAddress = from;

    const std::string_view first = svCvars.rconPassword->text;
    const std::string_view second = Com_SecondRconPassword();
    const int matches = IsPassword(Cmd_ArgText(1), first) + IsPassword(Cmd_ArgText(1), second);
    if (matches) return ExecuteCaptured(RestOfLine(2), NET_AddressTextWithPort(from), Reply);

    SV_TakeAddressAllowance(from, AddressLimit::kWrongPassword);
    if (first.empty() && second.empty()) return Reply("The remote console is off: the server has no rconPassword.\n");
    Com_ConsolePrintf("Wrong rcon password from %s\n", NET_AddressTextWithPort(from));
    Reply("Wrong rconPassword.\n");
}

void SV_QueueAdminCommand(ServerClient& client) {
    if (!SV_GameQueryAdmin(SV_ClientNumber(client)))
        return SV_PrintToClient(client, "Only an administrator may do that.\n");
    if (!client.adminCommand.empty()) return SV_PrintToClient(client, "Your last command has not run yet.\n");
    client.adminCommand = RestOfLine(1);
    adminCommandsWaiting = true;
}

void SV_RunAdminCommands() {
    if (!adminCommandsWaiting) return;
    adminCommandsWaiting = false;
    // A command may replace the slots, so each is looked up afresh.
    for (int slot = 0; ServerClient* client = SV_FindClient(slot); ++slot) {
        if (client->adminCommand.empty()) continue;
        // It waits for its client to be in the game.
        if (client->state < kSlotPrimed) {
            adminCommandsWaiting = true;
            continue;
        }
        adminOutput.clear();
        ExecuteCaptured(std::exchange(client->adminCommand, {}), client->name,
                        [](const char* text) { adminOutput += text; });
        if ((client = SV_FindClient(slot))) SV_PrintToClient(*client, adminOutput);
    }
}
