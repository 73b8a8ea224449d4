/*
 * Maps client slots to player names and typed names back to slots. Names come from the players'
 * configstrings with the colours stripped, so plain typed text matches a coloured name. The
 * searches run through FirstClient, which walks the slots upwards from 0 and gives the lowest one
 * that passes the test, or -1. Nothing is kept between calls; each lookup reads the configstrings
 * again.
 */
#include "game/server/ai/chat/client_names.h"

#include "game/server/ai/chat/chat_text.h"

#include <algorithm>

#include "abi/game/configstrings.h"
#include "base/text/color_codes.h"
#include "base/text/info.h"
#include "base/text/text.h"
#include "game/server/ai/bot_brain.h"
#include "game/server/ai/team/game_records.h"
#include "game/server/module/engine_calls.h"

namespace {

constexpr const char* kOutOfRangeName = "[client out of range]";
constexpr const char* kNameKey = "n";
constexpr const char* kTeamKey = "t";

/// The player's name from its configstring, without colours.
void ConfiguredName(int client, std::span<char> out) {
    const EngineText info = G_SysFetchConfigstring(kConfigPlayers + client);
    B_strncpyz(out, Info_ValueForKey(info, kNameKey));
    B_StripColors(out.data());
}

template <typename Test>
int FirstClient(Test test) {
    for (int client = 0; client < BotMaxClients(); ++client) {
        if (test(client)) return client;
    }
    return -1;
}

}  // namespace

const char* ClientName(int client, char* buffer, size_t size) {
    if (!IsClientNumber(client)) {
        BotPrintTyped(kBotPrintError, "ClientName: client out of range\n");
        // The buffer is filled even for a bad slot, so a caller can print the result without a
        // check.
        B_strncpyz(buffer, kOutOfRangeName, static_cast<ptrdiff_t>(size));
        return buffer;
    }
    ConfiguredName(client, {buffer, size});
    return buffer;
}

const char* ClientShortName(int client, char* buffer, size_t size) {
    char name[kMaxStringChars];
    ClientName(client, name, sizeof(name));
    BotStripClanTag(name, {buffer, size});
    return buffer;
}

int ClientNumberFromName(const char* name) {
    // An empty name would match every free slot.
    if (!name[0]) return -1;
    return FirstClient([name](int client) {
        char configured[kMaxStringChars];
        ConfiguredName(client, configured);
        return B_SameTextNoCase(configured, name);
    });
}

// Two passes, so that a whole name in a high slot beats a partial one in a low slot. With "Bobby"
// in slot 0 and "Bob" in slot 3, "bob" gives 3 and "obb" gives 0.
int BotClientByName(const char* name) {
    if (!name[0]) return -1;
    auto nameOf = [](int client, std::span<char> out) { ClientName(client, out.data(), out.size()); };
    const int exact = FirstClient([&](int client) {
        char configured[kBotNameSize];
        nameOf(client, configured);
        return B_SameTextNoCase(configured, name);
    });
    if (exact >= 0) return exact;
    return FirstClient([&](int client) {
        char configured[kBotNameSize];
        nameOf(client, configured);
        return BotStrFind(configured, name) >= 0;
    });
}

int BotTeammateByName(const BotState& bot, const char* name) {
    return FirstClient([&](int client) {
        char configured[kMaxStringChars];
        ConfiguredName(client, configured);
        return BotOnSameTeam(bot, client) && B_SameTextNoCase(configured, name);
    });
}

bool BotSlotIsActivePlayer(int client) {
    const EngineText info = G_SysFetchConfigstring(kConfigPlayers + client);
    // A slot without a name counts as free, and its team key is not looked at.
    if (info.empty() || !*Info_ValueForKey(info, kNameKey)) return false;
    return Info_IntForKey(info, kTeamKey) != kTeamSpectator;
}
