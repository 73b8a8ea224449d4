/*
 * Turns the arguments of the current command into a joined line, a client or a yes. A text that
 * begins with a digit is taken as a slot number, any other as a player's name. The lookup for
 * players answers the asker and wants a fully connected client, while the one for the console
 * prints there and also finds clients that are still connecting.
 */
#include "game/server/commands/arguments.h"

#include <cstring>

#include "base/text/format.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "game/server/level/level.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"

namespace {

// A text like "2fast" counts as a slot, so a player of that name can be found only by slot number.
bool NamesSlot(std::string_view text) { return !text.empty() && B_IsDigit(text[0]); }

/// Escapes the console's colour, and takes the character after it along.
constexpr char kConsoleEscape = 0x1B;

/// A name as a player types it: lower case, without escapes and control characters.
std::string_view Sanitized(std::string_view name, std::span<char> out) {
    size_t length = 0;
    for (size_t i = 0; i < name.size() && length < out.size(); ++i) {
        // The escape goes together with the character after it. The unsigned comparison keeps
        // bytes above 127, which are negative where char is signed. Colour codes written with a
        // caret stay, so "^1Bob" becomes "^1bob".
        if (name[i] == kConsoleEscape) {
            ++i;
        } else if (static_cast<unsigned char>(name[i]) >= ' ') {
            out[length++] = B_ToLower(name[i]);
        }
    }
    return {out.data(), length};
}

bool SameSanitizedName(std::string_view a, std::string_view b) {
    char first[kMaxStringChars];
    char second[kMaxStringChars];
    return Sanitized(a, first) == Sanitized(b, second);
}

GameClient* ClientInSlot(std::string_view text) {
    const std::optional<uint32_t> slot = B_ParseUnsignedDecimal(text);
    if (!slot || !G_IsClientSlot(*slot)) {
        G_ConsolePrintf("Bad client slot: %.*s\n", ZARN_VIEW_ARGS(text));
        return nullptr;
    }
    GameClient& client = gameClients[*slot];
    if (client.connectionState != kClientFree) return &client;
    G_ConsolePrintf("Client %i is not connected\n", client.Number());
    return nullptr;
}

}  // namespace

const char* G_ConcatArgs(int start) {
    static char line[kMaxStringChars];
    line[0] = '\0';
    for (int index = start; index < G_SysCmdArgTotal(); ++index) {
        const EngineText argument = G_SysCmdArgAt(index);
        const char* separator = index > start ? " " : "";
        // An argument that does not fit ends the line here, so the last one is never cut in the
        // middle.
        if (std::strlen(line) + std::strlen(separator) + std::strlen(argument.text) >= sizeof line - 1) break;
        B_AppendFormat(line, "%s%s", separator, argument.text);
    }
    return line;
}

int G_ClientFromString(GameEntity& asker, std::string_view text) {
    if (NamesSlot(text)) {
        const int slot = B_TextToInt(text);
        if (G_IsClientSlot(slot) && gameClients[slot].IsConnected()) return slot;
        G_SendPrint(asker.Number(), G_IsClientSlot(slot) ? "Client %i is not active\n" : "Bad client slot: %i\n", slot);
        return -1;
    }
    for (const GameClient& client : G_ConnectedClients()) {
        if (SameSanitizedName(client.playerName, text)) return client.Number();
    }
    G_SendPrint(asker.Number(), "User %.*s is not on the server\n", ZARN_VIEW_ARGS(text));
    return -1;
}

GameClient* G_FindClientByText(std::string_view text, bool allowPartial) {
    if (NamesSlot(text)) return ClientInSlot(text);
    for (GameClient& client : G_PresentClients()) {
        const PlainName plain(client.playerName);
        const std::string_view name = plain.text;
        if (B_SameTextNoCase(name, text)) return &client;
        // The whole name matches in any case, but a part must match exactly: "ob" finds "Bob" and
        // "OB" does not. An empty text is kept out because it is found in every name.
        if (allowPartial && !text.empty() && name.find(text) != std::string_view::npos) return &client;
    }
    G_ConsolePrintf("User %.*s is not on the server\n", ZARN_VIEW_ARGS(text));
    return nullptr;
}

bool G_AnswerIsYes() {
    // Only the first character counts, so "yes", "Y" and "1" all mean yes.
    const char first = B_ToLower(G_SysCmdArgAt(1).text[0]);
    return first == 'y' || first == '1';
}
