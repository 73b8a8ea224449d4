/*
 * Finds out the Steam account and names of a client by its number, and keeps a list of muted
 * accounts. Mutes are stored by account and not by client number, so they follow a player who gets
 * another slot.
 */
#include "engine/client/identity/players.h"

#include <algorithm>
#include <initializer_list>

#include "base/fixed_vector.h"
#include "base/text/color_codes.h"
#include "base/text/info.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "engine/client/modules/cgame.h"
#include "engine/client/state/active.h"
#include "engine/webui/webui.h"

namespace {

FixedVector<uint64_t, kMaxClients> mutedAccounts;

/// Games spell the keys of a player's configstring in different ways.
std::string_view FirstValue(std::string_view info, std::initializer_list<std::string_view> keys) {
    for (const std::string_view key : keys) {
        // Keys are tried in order, and one with an empty value counts as absent.
        if (const std::string_view value = Info_Find(info, key); !value.empty()) return value;
    }
    return {};
}

ClientSteamInfo ReadConfigstring(int clientNum) {
    const std::string_view text = CL_ConfigstringText(kConfigPlayers + clientNum);
    ClientSteamInfo info{.clientNum = clientNum};
    info.steamId = B_ParseUInt64(FirstValue(text, {"st", "steamid", "steam"})).value_or(0);
    B_strncpyz(info.name, FirstValue(text, {"n", "name"}));
    B_strncpyz(info.cleanName, FirstValue(text, {"cn", "cleanName"}));
    if (!info.cleanName[0]) {
        B_strncpyz(info.cleanName, info.name);
        // A name made only of colour codes would be stripped to nothing, so it is then kept as it
        // is.
        if (!B_StripColors(info.cleanName)[0]) B_strncpyz(info.cleanName, info.name);
    }
    return info;
}

}  // namespace

bool CL_ParseClientSteamInfo(int clientNum, ClientSteamInfo& info) {
    info = {};
    if (!IsClientNumber(clientNum)) return false;
    // A failed call falls back to the configstring, which replaces the whole record.
    if (!CL_CGameIsNative() || !CL_CallCGame(CGameEntry::kPlayerIdentity, clientNum, &info)) {
        info = ReadConfigstring(clientNum);
    }
    return info.steamId != 0 || info.name[0] || info.cleanName[0];
}

// The parser clears the record first, so a bad client number gives 0 too.
uint64_t CL_ClientSteamId(int clientNum) {
    ClientSteamInfo info;
    CL_ParseClientSteamInfo(clientNum, info);
    return info.steamId;
}

bool CL_IsSteamIdMuted(uint64_t steamId) { return std::ranges::find(mutedAccounts, steamId) != mutedAccounts.end(); }

bool CL_IsClientMuted(int clientNum) { return CL_IsSteamIdMuted(CL_ClientSteamId(clientNum)); }

bool CL_ToggleSteamIdMute(uint64_t steamId) {
    const uint64_t* listed = std::ranges::find(mutedAccounts, steamId);
    const bool wasMuted = listed != mutedAccounts.end();
    if (wasMuted) {
        // An account that is listed is always removed, even from a full list. Account 0 is never
        // added, so players whose account is unknown do not count as muted.
        mutedAccounts.erase_at(listed - mutedAccounts.begin());
    } else if (steamId == 0 || !mutedAccounts.push_back(steamId)) {
        return false;
    }
    CL_WebHost_InvalidateNativeState();
    return !wasMuted;
}
