/*
 * Keeps the text of the numbered configstrings and delivers changes to the clients. A changed text
 * goes to active clients at once. For primed clients only the index is marked, and
 * SV_SendPendingConfigstrings later sends whatever text is stored by then. SV_SetCvarConfigstrings
 * feeds the same path with info strings built from flagged cvars.
 */
#include "engine/server/level/configstrings.h"

#include <array>
#include <string>

#include "base/text/format.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/error.h"
#include "engine/common/print.h"
#include "engine/server/clients/server_commands.h"
#include "engine/server/state.h"

namespace {

/// What a command has room for beside its name, the index and the quotes.
constexpr size_t kCommandOverhead = 24;
constexpr size_t kPieceChars = kMaxReliableCommandChars - kCommandOverhead;
/// The client puts the pieces together into one command.
constexpr size_t kMaxConfigstringChars = kMaxBigInfoString - kCommandOverhead;

struct CvarGroupString {
    CvarFlags flag;
    Configstring index;
    const char* label;
};

constexpr CvarGroupString kCvarGroups[] = {
    {kCvarServerInfo, kConfigServerInfo, "server info"},
    {kCvarSystemInfo, kConfigSystemInfo, "system info"},
    {kCvarMovementSetting, kConfigMovementSettings, "pmove settings"},
    {kCvarTieredArmor, kConfigArmorTiers, "tiered armor"},
    {kCvarWeaponSetting, kConfigWeaponSettings, "weapon reload"},
    {kCvarPlayerAppearance, kConfigPlayerAppearance, "player appearance"},
};

std::array<std::string, kMaxConfigstrings> configstrings;

std::string& Stored(int index, const char* caller) {
    if (!B_InRange(index, kMaxConfigstrings)) Com_RaiseError(kErrorDrop, "%s: bad index %i", caller, index);
    return configstrings[static_cast<size_t>(index)];
}

// A text longer than one piece is cut up: bcs0 opens it, bcs1 continues it and bcs2 ends it. A
// text of two and a half pieces goes out as bcs0, bcs1, bcs2, and one of exactly two pieces as
// bcs0, bcs2.
void SendConfigstring(ServerClient& client, int index) {
    std::string_view rest = configstrings[static_cast<size_t>(index)];
    // An empty text takes this path too, so clearing a string still reaches the client.
    if (rest.size() <= kPieceChars) return SV_SendServerCommand(&client, "cs %i \"%.*s\"", index, ZARN_VIEW_ARGS(rest));

    for (const char* command = "bcs0"; !rest.empty(); command = rest.size() > kPieceChars ? "bcs1" : "bcs2") {
        const std::string_view piece = rest.substr(0, kPieceChars);
        SV_SendServerCommand(&client, "%s %i \"%.*s\"", command, index, ZARN_VIEW_ARGS(piece));
        rest.remove_prefix(piece.size());
    }
}

void Distribute(int index) {
    for (ServerClient& client : server.clients) {
        if (client.state == kSlotActive) SendConfigstring(client, index);
        // Several changes to one index leave a single bit, so the client is sent just the latest
        // text.
        if (client.state == kSlotPrimed) client.pendingConfigstrings.set(static_cast<size_t>(index));
    }
}

}  // namespace

const char* SV_ConfigstringText(int index) { return Stored(index, "SV_GetConfigstring").c_str(); }

void SV_SetConfigstring(int index, std::string_view text) {
    std::string& stored = Stored(index, "SV_SetConfigstring");
    // The cut comes before the comparison. Otherwise an overlong text would differ from its
    // stored, shortened form and be sent again on each call.
    text = text.substr(0, kMaxConfigstringChars);
    if (stored == text) return;
    stored = text;
    Distribute(index);
}

void SV_ReissueConfigstring(int index) {
    // Skips the comparison with the stored text, and ignores a bad index instead of raising an
    // error.
    if (B_InRange(index, kMaxConfigstrings)) Distribute(index);
}

void SV_ClearConfigstrings() { configstrings = {}; }

void SV_SendPendingConfigstrings(ServerClient& client) {
    for (int index = 0; index < kMaxConfigstrings; ++index) {
        if (client.pendingConfigstrings[static_cast<size_t>(index)]) SendConfigstring(client, index);
    }
    client.pendingConfigstrings.reset();
}

void SV_SetCvarConfigstrings(bool all) {
    for (const CvarGroupString& group : kCvarGroups) {
        if (!all && !(Cvar_ModifiedFlags() & group.flag)) continue;
        char info[kMaxConfigstringChars];
        if (!Cvar_BuildInfoToBuffer(group.flag, info)) {
            Com_ConsolePrintf("^3WARNING: truncated Brask Live %s configstring 0x%X\n", group.label, group.index);
        }
        SV_SetConfigstring(group.index, info);
        // Until another cvar with this flag changes, calls without "all" now pass the group over.
        Cvar_ClearModifiedFlags(group.flag);
    }
}
