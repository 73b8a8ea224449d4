/*
 * Turns a setting into the path of the provider's library, and judges the table of function
 * pointers that the library offers. The compatibility check looks at versions, sizes and the
 * functions that no provider may lack. The capability mask goes over a fixed list of slot groups
 * and takes from the claimed bits those whose functions are absent. Nothing is remembered between
 * calls.
 */
#include "engine/platform/steam/provider_module.h"

#include <cstring>

#include "engine/platform/system.h"

namespace {

constexpr size_t kMaxPathLength = 1023;
constexpr std::string_view kSlashes = "/\\";
using AnySlot = void (*)();

/// A run of slots that some capabilities need.
struct SlotGroup {
    // When the group has a gap, all its bits are lost together: without requestUserStats, neither
    // ZARN_STEAM_CAP_STATS nor ZARN_STEAM_CAP_GAME_SERVER_STATS survives.
    uint64_t capabilities;
    size_t first;
    // A byte offset like `first`, and itself part of the run.
    size_t last;
};

#define SLOTS(first, last) offsetof(ZarnSteamProvider, first), offsetof(ZarnSteamProvider, last)
#define SLOT(only) SLOTS(only, only)

// A range relies on the member order of ZarnSteamProvider: everything from its first to its last
// member must be a function pointer. A capability whose slots do not adjoin has several rows, and
// loses its bit if one of them fails.
constexpr SlotGroup kSlotGroups[] = {
    {ZARN_STEAM_CAP_IDENTITY, SLOT(status)},
    {ZARN_STEAM_CAP_OVERLAY, SLOTS(activateOverlayToWebPage, activateOverlayToUser)},
    {ZARN_STEAM_CAP_RICH_PRESENCE, SLOT(setRichPresence)},
    {ZARN_STEAM_CAP_SERVER_LISTS, SLOTS(requestServerList, releaseServerList)},
    {ZARN_STEAM_CAP_LOBBIES, SLOTS(createLobby, sendLobbyChatMessage)},
    {ZARN_STEAM_CAP_WORKSHOP, SLOTS(getSubscribedItems, unsubscribeItem)},
    {ZARN_STEAM_CAP_WORKSHOP, SLOT(getItemState)},
    {ZARN_STEAM_CAP_STATS | ZARN_STEAM_CAP_GAME_SERVER_STATS, SLOT(requestUserStats)},
    {ZARN_STEAM_CAP_AUTH, SLOTS(getAuthSessionTicket, endAuthSession)},
    {ZARN_STEAM_CAP_GAME_SERVER | ZARN_STEAM_CAP_GAME_SERVER_STATS | ZARN_STEAM_CAP_GAME_SERVER_TOKEN,
     SLOTS(gameServerLogOn, gameServerUpdateInfo)},
    {ZARN_STEAM_CAP_GAME_SERVER_STATS, SLOTS(gameServerGetUserStat, gameServerStoreUserStats)},
    {ZARN_STEAM_CAP_RETAIL_JSON, SLOT(readRetailJson)},
    {ZARN_STEAM_CAP_AVATARS, SLOT(getAvatarRgba)},
    {ZARN_STEAM_CAP_FRIENDS, SLOTS(getFriends, getFriendDetails)},
    {ZARN_STEAM_CAP_UGC_QUERY, SLOTS(queryUgc, copyUgcResults)},
    {ZARN_STEAM_CAP_P2P | ZARN_STEAM_CAP_GAME_SERVER_P2P, SLOTS(sendP2PPacket, closeP2PSession)},
    {ZARN_STEAM_CAP_GAME_SERVER_P2P, SLOT(gameServerSteamId)},
    {ZARN_STEAM_CAP_VOICE, SLOTS(startVoiceRecording, getVoiceOptimalSampleRate)},
    {ZARN_STEAM_CAP_VOICE, SLOT(setInGameVoiceSpeaking)},
    {ZARN_STEAM_CAP_STATS_STORE, SLOTS(requestClientUserStats, resetAllStats)},
    {ZARN_STEAM_CAP_LOBBY_DATA, SLOTS(getLobbyMembers, inviteUserToGame)},
    {ZARN_STEAM_CAP_GAME_SERVER_PACKETS, SLOTS(gameServerHandleIncomingPacket, gameServerGetNextOutgoingPacket)},
    {ZARN_STEAM_CAP_GAME_SERVER_RULES, SLOTS(gameServerSetKeyValue, gameServerCreateUnauthenticatedUser)},
    {ZARN_STEAM_CAP_GAME_SERVER_RULES, SLOT(gameServerSetBotPlayerCount)},
    {ZARN_STEAM_CAP_FAVORITES, SLOT(setFavoriteServer)},
    {ZARN_STEAM_CAP_SERVER_QUERIES, SLOTS(queryServer, cancelServerQueries)},
};

#undef SLOT
#undef SLOTS

bool SteamProvider_TableCovers(const ZarnSteamProvider& table, size_t offset) {
    // The slot's end must lie inside too: with 8-byte pointers, a slot at offset 80 needs a size
    // of at least 88.
    return table.size >= offset + sizeof(AnySlot);
}

bool HasSlots(const ZarnSteamProvider& table, const SlotGroup& group) {
    // Offsets rise within a group, so once the last slot is inside the table the earlier ones are
    // too, and the loop reads nothing beyond the size.
    if (!SteamProvider_TableCovers(table, group.last)) return false;
    for (size_t offset = group.first; offset <= group.last; offset += sizeof(AnySlot)) {
        AnySlot slot = nullptr;
        std::memcpy(&slot, reinterpret_cast<const char*>(&table) + offset, sizeof(slot));
        if (!slot) return false;
    }
    return true;
}

}  // namespace

bool SteamProvider_IsAbsolutePath(std::string_view path) {
    if (kSystem.pathSeparator == '/') return path.starts_with('/');
    // Two characters decide: a letter with a colon or a pair of slashes of either kind passes, a
    // single leading slash does not. The size check keeps back() off an empty text.
    const std::string_view start = path.substr(0, 2);
    return start.size() == 2 && (start.back() == ':' || start.find_first_not_of(kSlashes) == std::string_view::npos);
}

std::optional<std::string> SteamProvider_ResolveLibraryPath(std::string_view setting) {
    if (SteamProvider_IsAbsolutePath(setting)) return std::string(setting.substr(0, kMaxPathLength));
    // Two dots are refused anywhere, even inside a bare name such as "a..b".
    if (setting.find_first_of(kSlashes) != std::string_view::npos || setting.find("..") != std::string_view::npos)
        return std::nullopt;
    return std::string(Sys_ExecutableDirectory()) + kSystem.pathSeparator + std::string(setting);
}

bool SteamProvider_IsCompatible(const ZarnSteamProvider* table) {
    // The tests run from left to right: null comes first, and the sizes are tested before the
    // function pointers are read.
    return table && table->abi == ZARN_STEAM_ABI && table->size >= kMinSteamProviderSize &&
           table->info.size >= sizeof(ZarnSteamProviderInfo) && table->info.abi == ZARN_STEAM_ABI && table->start &&
           table->stop && table->pump && table->status;
}

uint64_t SteamProvider_MaskCapabilities(const ZarnSteamProvider& table, uint64_t claimed) {
    for (const SlotGroup& group : kSlotGroups) {
        // Bits are only taken away, so the order of the groups does not matter, and a claimed bit
        // that no group names passes through.
        if (!HasSlots(table, group)) claimed &= ~group.capabilities;
    }
    return claimed;
}
