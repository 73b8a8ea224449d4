/*
 * Asks servers for their status and keeps the answers in a fixed set of slots, one per address. A
 * request marks its slot pending and reserved; the answer fills the text and clears pending. The
 * reservation ends when the console has printed the answer, or when a caller of
 * CL_ServerStatusRequest has copied it or given up. That function never waits: it is called again
 * until it returns true.
 */
#include "engine/client/browser/server_status.h"

#include <algorithm>

#include "base/text/format.h"
#include "base/text/info.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "engine/client/net/address_arguments.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/connection.h"
#include "engine/client/state/cvars.h"
#include "engine/common/cmd/args.h"
#include "engine/common/net/address.h"
#include "engine/common/net/message.h"
#include "engine/common/net/net.h"
#include "engine/common/print.h"
#include "engine/platform/system.h"
#include "engine/webui/webui.h"

namespace {

constexpr int kStatusSlots = 16;

struct ServerStatusSlot {
    net_address_t address;
    int requestTime;
    bool pending;
    bool print;     ///< The answer is for the console.
    bool reserved;  ///< Whoever asked has not had the answer yet.
    char text[kMaxBigInfoString];
};

ServerStatusSlot slots[kStatusSlots];

ServerStatusSlot* FindSlot(const net_address_t& address) {
    const auto slot = std::ranges::find_if(slots, [&](const auto& s) { return NET_SameAddress(s.address, address); });
    return slot != std::end(slots) ? slot : nullptr;
}

// Prefers the slot that already has this address, then the first unreserved one, and at last the
// one with the oldest request. The result may therefore still belong to another server, which
// callers must check before they use its contents.
ServerStatusSlot& CL_ServerStatusSlotFor(const net_address_t& address) {
    if (ServerStatusSlot* own = FindSlot(address)) return *own;
    const auto spare = std::ranges::find(slots, false, &ServerStatusSlot::reserved);
    return spare != std::end(slots) ? *spare : *std::ranges::min_element(slots, {}, &ServerStatusSlot::requestTime);
}

void SendRequest(ServerStatusSlot& slot, const net_address_t& address, bool print) {
    // Assigning the whole slot also empties the text of an earlier answer.
    slot = {.address = address,
            .requestTime = Sys_ElapsedMilliseconds(),
            .pending = true,
            .print = print,
            .reserved = true};
    NET_OutOfBandPrint(kClientSide, address, "getstatus");
}

void PrintSettings(std::string_view info) {
    Com_ConsolePrintf("Server settings:\n");
    for (InfoPair pair; Info_TakePair(info, pair);) {
        Com_ConsolePrintf("%-24.*s%.*s\n", ZARN_VIEW_ARGS(pair.key), ZARN_VIEW_ARGS(pair.value));
    }
    Com_ConsolePrintf("\nPlayers:\n");
    Com_ConsolePrintf("num: score: ping: name:\n");
}

// Takes the numbers off the front of the line: "12 48 Bob" gives score 12, ping 48 and leaves
// "Bob" as the name.
void PrintPlayer(int number, std::string_view line) {
    const int score = B_TextToInt(B_TakeUntil(line, ' '));
    const int ping = B_TextToInt(B_TakeUntil(line, ' '));
    const std::string_view name = line.empty() ? "unknown" : line;
    Com_ConsolePrintf("%-2d   %-3d    %-3d   %.*s\n", number, score, ping, ZARN_VIEW_ARGS(name));
}

}  // namespace

void CL_ServerStatus_f() {
    net_address_t address = clConnection.serverAddress;
    if (const std::optional<AddressArguments> arguments = CL_AddressArguments()) {
        if (NET_ParseAddress(arguments->server, address, arguments->family) == kAddressInvalid) return;
    } else if (clStatic.state != CONN_ACTIVE || clConnection.demo.playing) {
        Com_ConsolePrintf("Not connected to a server.\n");
        Com_ConsolePrintf("usage: serverstatus [-4|-6] <server>\n");
        return;
    }
    SendRequest(CL_ServerStatusSlotFor(address), address, true);
}

void CL_ServerStatusResponse(const net_address_t& from, msg_t& msg) {
    ServerStatusSlot* slot = FindSlot(from);
    // An answer from an address without a slot is dropped before anything is read.
    if (!slot) return;

    const char* info = MSG_ReadTextLine(msg);
    const bool claimed = CL_WebHost_OnServerStatusPacket(from, info);
    B_Format(slot->text, "%s\\", info);
    if (slot->print) PrintSettings(info);

    for (int number = 0;; ++number) {
        const char* line = MSG_ReadTextLine(msg);
        // An empty line ends the players.
        if (!line[0]) break;
        B_AppendFormat(slot->text, "\\%s", line);
        if (claimed) CL_WebHost_OnServerRulesText(from, line);
        if (slot->print) PrintPlayer(number, line);
    }
    B_strcat(slot->text, "\\");

    slot->pending = false;
    // A console query is finished here. Any other stays reserved until CL_ServerStatusRequest
    // hands the text out.
    if (slot->print) slot->reserved = false;
    if (claimed) CL_WebHost_OnServerStatusTimeout(from);
}

bool CL_ServerStatusRequest(const char* addressText, std::span<char> buffer) {
    if (!addressText) {
        std::ranges::fill(slots, ServerStatusSlot{});
        return false;
    }
    net_address_t address;
    if (NET_ParseAddress(addressText, address) == kAddressInvalid) return false;

    ServerStatusSlot& slot = CL_ServerStatusSlotFor(address);
    // Tells whether the slot is this server's own or merely one that could be taken over.
    const bool asked = NET_SameAddress(slot.address, address);
    if (buffer.empty()) {
        // Only the reservation goes. The address stays, so a late answer is still stored.
        if (asked) slot.reserved = false;
        return false;
    }
    if (asked && !slot.pending) {
        B_strncpyz(buffer, slot.text);
        slot.reserved = false;
        // Makes this slot the oldest. Its text stays, and a later call for the same address gets
        // it again until the slot is reset.
        slot.requestTime = 0;
        return true;
    }

    // With a resend time of 500, a request sent at 1000 is repeated from 1501 on.
    const bool overdue = Sys_ElapsedMilliseconds() - slot.requestTime > clCvars.serverStatusResendTime->integer;
    // A slot reserved for another server is not taken over here; the request goes out in a later
    // call, once a slot is free. CL_ServerStatus_f does take the oldest one.
    if (asked ? overdue : !slot.reserved) SendRequest(slot, address, false);
    return false;
}
