/*
 * Formats server commands and puts them into the reliable queues of one client or of all who hear
 * broadcasts. Each path ends in SV_AddServerCommand, which decides what a full queue means.
 * Nothing is sent here; the queue's window decides when a command leaves.
 */
#include "engine/server/clients/server_commands.h"

#include <algorithm>

#include "base/text/format.h"
#include "base/text/text.h"
#include "engine/server/state.h"

void SV_AddServerCommand(ServerClient& client, std::string_view text) {
    if (client.state == kSlotZombie || client.commands.Add(text)) return;
    if (client.HasConnection()) {
        // Only marks the client. Dropping it here would broadcast the departure from inside what
        // may already be a broadcast.
        client.commandsOverflowed = true;
        return;
    }
    // Without a connection nobody acknowledges, so the oldest command is given up to make room for
    // the new one.
    client.commands.Acknowledge(client.commands.Acknowledged() + 1);
    client.commands.Add(text);
}

namespace {

bool HearsBroadcasts(const ServerClient& client) { return client.state >= kSlotPrimed && !client.download.inProgress; }

}  // namespace

void SV_BroadcastServerCommand(std::string_view text) {
    for (ServerClient& client : server.clients) {
        if (HearsBroadcasts(client)) SV_AddServerCommand(client, text);
    }
}

bool SV_HostPlayerHearsBroadcasts() {
    return std::ranges::any_of(server.clients, [](const ServerClient& client) {
        return !client.IsBot() && NET_AddressIsLoopback(client.channel.remoteAddress) && HearsBroadcasts(client);
    });
}

void SV_SendServerCommand(ServerClient* client, const char* format, ...) {
    char text[kMaxReliableCommandChars];
    ZARN_FORMAT_INTO(text, format);
    if (client) return SV_AddServerCommand(*client, text);
    SV_BroadcastServerCommand(text);
}

void SV_PrintToClient(ServerClient& client, std::string_view text) {
    // The sizeof counts the wrapper's 8 characters and its terminator, so a full piece still fits
    // in one command with its quotes.
    char piece[kMaxReliableCommandChars - sizeof("print \"\"")];
    // Steps by exactly what one piece holds. The minimum matters for the last piece, since a view
    // must not be shortened by more than its length. Empty text sends nothing.
    for (; !text.empty(); text.remove_prefix(std::min(text.size(), sizeof(piece) - 1))) {
        B_strncpyz(piece, text);
        // A double quote would end the quoted argument early.
        B_ReplaceChar('"', '\'', piece);
        SV_SendServerCommand(&client, "print \"%s\"", piece);
    }
}
