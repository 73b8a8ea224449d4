/*
 * Answers the host's questions about friends and avatars and opens the Steam overlay, all through
 * the exports and interface pointers held in the shared provider state. Each friend record,
 * whether asked for singly or in a list, is filled by providerFillFriend, which checks the needed
 * exports once so that its two helpers can call them unchecked. The list and avatar functions
 * report the needed size even when the buffer is missing or too small, so a caller can ask first
 * and fetch second. Overlay calls return as soon as the request is handed over.
 */
#include <cstring>

#include "base/text/text.h"
#include "steam/common/texts.h"
#include "steam/provider/slots.h"
#include "steam/provider/state.h"

namespace zarn::steam {

namespace {

constexpr int32_t kMaxFriends = 4096;
// Bounds each side, so the largest image let through takes 4096 * 4096 * 4 = 67108864 bytes, which
// fits the signed 32-bit size that Steam's image export is given.
constexpr uint32_t kMaxAvatarSide = 4096;
constexpr uint64_t kMaxAvatarBytes = 0x7FFFFFFF;
constexpr uint32_t kBytesPerPixel = 4;
/// The low bits of a game id that name the application.
constexpr uint64_t kAppIdMask = 0xFFFFFF;
constexpr std::string_view kLobbyInviteDialog = "LobbyInvite";

// Calls the export without a null check, so it may run only after providerFillFriend has found it
// present. The steamId must already be set in the record.
void FillRichPresence(ZarnSteamFriend& record) {
    const ProviderState& state = Provider();
    const auto rich = state.api.SteamAPI_ISteamFriends_GetFriendRichPresence;
    CopyText(record.richStatus, rich(state.friends, record.steamId, "status"));
    CopyText(record.richLanIp, rich(state.friends, record.steamId, "lanIp"));
    CopyText(record.richConnect, rich(state.friends, record.steamId, "connect"));
}

void FillGamePlayed(ZarnSteamFriend& record) {
    const ProviderState& state = Provider();
    SteamFriendGame game{};
    // A friend who is in no game keeps the zeroes from providerFillFriend, and neither game flag
    // is set.
    if (!state.api.SteamAPI_ISteamFriends_GetFriendGamePlayed(state.friends, record.steamId, &game)) return;
    record.flags |= kSteamFriendInGame;
    record.gameId = game.gameId;
    record.gameIp = game.ip;
    record.gamePort = game.gamePort;
    record.gameQueryPort = game.queryPort;
    record.lobbyId = game.lobby;
    // The upper bits of a game id hold its type and mod, so they must go before the comparison
    // below: 0x01000064 & 0xFFFFFF is 0x64, application 100.
    record.gameAppId = static_cast<uint32_t>(game.gameId & kAppIdMask);
    if (record.gameAppId == state.appId) record.flags |= kSteamFriendInThisGame;
}

/// The export that gives the avatar of a size; null for a size that does not exist.
auto AvatarExport(uint32_t size) -> decltype(SteamFlatApi::SteamAPI_ISteamFriends_GetSmallFriendAvatar) {
    const SteamFlatApi& api = Provider().api;
    switch (size) {
        case kSteamAvatarSmall: return api.SteamAPI_ISteamFriends_GetSmallFriendAvatar;
        case kSteamAvatarMedium: return api.SteamAPI_ISteamFriends_GetMediumFriendAvatar;
        case kSteamAvatarLarge: return api.SteamAPI_ISteamFriends_GetLargeFriendAvatar;
        default: return nullptr;
    }
}

}  // namespace

int32_t providerFillFriend(uint64_t steamId, ZarnSteamFriend* record) {
    const ProviderState& state = Provider();
    const SteamFlatApi& api = state.api;
    // The caller must set the size before the call; a record shorter than ours is refused, since
    // the clearing below would write past its end.
    if (!state.friends || steamId == 0 || !record || record->size < sizeof(ZarnSteamFriend)) {
        return ZARN_STEAM_BAD_ARGUMENT;
    }
    if (!api.SteamAPI_ISteamFriends_GetFriendPersonaName || !api.SteamAPI_ISteamFriends_GetFriendPersonaState ||
        !api.SteamAPI_ISteamFriends_GetFriendRelationship || !api.SteamAPI_ISteamFriends_GetFriendRichPresence ||
        !api.SteamAPI_ISteamFriends_GetFriendGamePlayed)
        return ZARN_STEAM_BAD_ARGUMENT;

    // The clearing wipes the caller's size, so it is kept and put back. Only the part of the
    // record known here is cleared: a longer record keeps its tail as it was.
    const uint32_t size = record->size;
    std::memset(static_cast<void*>(record), 0, sizeof(ZarnSteamFriend));
    record->size = size;
    record->steamId = steamId;
    record->personaState = api.SteamAPI_ISteamFriends_GetFriendPersonaState(state.friends, steamId);
    record->relationship = api.SteamAPI_ISteamFriends_GetFriendRelationship(state.friends, steamId);
    CopyText(record->personaName, api.SteamAPI_ISteamFriends_GetFriendPersonaName(state.friends, steamId));
    // The nickname export is optional. Without it, or without a nickname, the flag stays clear and
    // the rest of the record is still filled.
    if (api.SteamAPI_ISteamFriends_GetPlayerNickname) {
        const char* const nickname = api.SteamAPI_ISteamFriends_GetPlayerNickname(state.friends, steamId);
        if (IsText(nickname)) {
            CopyText(record->nickname, nickname);
            record->flags |= kSteamFriendHasNickname;
        }
    }
    FillRichPresence(*record);
    FillGamePlayed(*record);
    return ZARN_STEAM_OK;
}

int32_t getFriendDetails(uint64_t steamId, ZarnSteamFriend* record) { return providerFillFriend(steamId, record); }

int32_t getFriends(int32_t friendFlags, ZarnSteamFriend* records, uint32_t capacity, uint32_t* outCount) {
    if (outCount) *outCount = 0;
    const ProviderState& state = Provider();
    const SteamFlatApi& api = state.api;
    if (!state.friends || !api.SteamAPI_ISteamFriends_GetFriendCount || !api.SteamAPI_ISteamFriends_GetFriendByIndex ||
        friendFlags == 0 || !outCount)
        return ZARN_STEAM_BAD_ARGUMENT;

    const int32_t count = api.SteamAPI_ISteamFriends_GetFriendCount(state.friends, friendFlags);
    if (count < 0) return ZARN_STEAM_UNAVAILABLE;
    // A count beyond the cap fails outright, with the reported count still 0, so that a caller
    // does not try again with a larger buffer.
    if (count > kMaxFriends) return ZARN_STEAM_FAILED;
    *outCount = static_cast<uint32_t>(count);
    if (count == 0) return ZARN_STEAM_OK;
    // The count is already reported here, so a call with null records and capacity 0 tells how
    // much room the next call needs.
    if (!records || capacity < static_cast<uint32_t>(count)) return ZARN_STEAM_BUFFER_TOO_SMALL;

    uint32_t written = 0;
    for (int32_t index = 0; index < count; ++index) {
        const uint64_t steamId = api.SteamAPI_ISteamFriends_GetFriendByIndex(state.friends, index, friendFlags);
        if (steamId == 0) continue;
        ZarnSteamFriend record;
        // Only the size has to be set, as providerFillFriend clears and fills all else.
        record.size = sizeof(record);
        if (providerFillFriend(steamId, &record) != ZARN_STEAM_OK) continue;
        // Skipped friends leave no gap: with five friends of whom the second has id 0, records 0
        // to 3 are filled and the final count is 4, not the 5 reported before the loop.
        records[written++] = record;
    }
    *outCount = written;
    return ZARN_STEAM_OK;
}

int32_t getAvatarRgba(uint64_t steamId, uint32_t size, uint8_t* rgba, uint32_t capacity, uint32_t* outWidth,
                      uint32_t* outHeight, uint32_t* outBytes) {
    for (uint32_t* out : {outWidth, outHeight, outBytes})
        if (out) *out = 0;
    const ProviderState& state = Provider();
    const SteamFlatApi& api = state.api;
    if (!state.friends || !state.utils || steamId == 0 || size > kSteamAvatarLarge || !outWidth || !outHeight ||
        !outBytes || !api.SteamAPI_ISteamUtils_GetImageSize || !api.SteamAPI_ISteamUtils_GetImageRGBA)
        return ZARN_STEAM_BAD_ARGUMENT;
    // Null means either a size that matches none of the three or an export that was not found.
    const auto avatar = AvatarExport(size);
    if (!avatar) return ZARN_STEAM_FAILED;

    const int32_t image = avatar(state.friends, steamId);
    // Steam is still fetching the picture. The caller should ask again later; the three outputs
    // stay 0 until then.
    if (image == kSteamAvatarLoading) return ZARN_STEAM_PENDING;
    // An image handle of 0 means that the user has no avatar.
    if (image <= 0) return ZARN_STEAM_FAILED;

    uint32_t width = 0;
    uint32_t height = 0;
    const bool sized = api.SteamAPI_ISteamUtils_GetImageSize(state.utils, image, &width, &height);
    // Widened before the multiplication, so that the product cannot wrap in 32 bits before the
    // sides are checked on the next line.
    const uint64_t bytes = uint64_t{width} * height * kBytesPerPixel;
    if (!sized || width == 0 || height == 0 || width > kMaxAvatarSide || height > kMaxAvatarSide || bytes > UINT32_MAX)
        return ZARN_STEAM_FAILED;

    *outWidth = width;
    *outHeight = height;
    *outBytes = static_cast<uint32_t>(bytes);
    // Width, height and byte count are set by now, so the caller can allocate and call again: a 64
    // by 64 avatar needs 64 * 64 * 4 = 16384 bytes.
    if (!rgba || capacity < bytes) return ZARN_STEAM_BUFFER_TOO_SMALL;
    if (bytes > kMaxAvatarBytes) return ZARN_STEAM_FAILED;
    return api.SteamAPI_ISteamUtils_GetImageRGBA(state.utils, image, rgba, static_cast<int32_t>(bytes))
               ? ZARN_STEAM_OK
               : ZARN_STEAM_FAILED;
}

int32_t activateOverlayToWebPage(const char* url) {
    const ProviderState& state = Provider();
    const auto open = state.api.SteamAPI_ISteamFriends_ActivateGameOverlayToWebPage;
    if (!state.friends || !open || !IsText(url)) return ZARN_STEAM_BAD_ARGUMENT;
    // The export gives no result, so success means only that the overlay was asked to open.
    open(state.friends, url);
    return ZARN_STEAM_OK;
}

int32_t activateOverlayToUser(const char* dialog, uint64_t steamId) {
    const ProviderState& state = Provider();
    const SteamFlatApi& api = state.api;
    if (!state.friends || !IsText(dialog) || steamId == 0) return ZARN_STEAM_BAD_ARGUMENT;
    // This dialog has an export of its own that takes no dialog name, and the id passed on is then
    // that of the lobby, not of a user. The comparison is of the characters, case included.
    if (dialog == kLobbyInviteDialog) {
        if (!api.SteamAPI_ISteamFriends_ActivateGameOverlayInviteDialog) return ZARN_STEAM_UNSUPPORTED;
        api.SteamAPI_ISteamFriends_ActivateGameOverlayInviteDialog(state.friends, steamId);
        return ZARN_STEAM_OK;
    }
    if (!api.SteamAPI_ISteamFriends_ActivateGameOverlayToUser) return ZARN_STEAM_UNSUPPORTED;
    api.SteamAPI_ISteamFriends_ActivateGameOverlayToUser(state.friends, dialog, steamId);
    return ZARN_STEAM_OK;
}

int32_t setRichPresence(const char* key, const char* value) {
    const ProviderState& state = Provider();
    const auto set = state.api.SteamAPI_ISteamFriends_SetRichPresence;
    if (!state.friends || !set || !IsText(key)) return ZARN_STEAM_BAD_ARGUMENT;
    // Null is accepted for the value, but not for the key.
    return set(state.friends, key, value ? value : "") ? ZARN_STEAM_OK : ZARN_STEAM_FAILED;
}

}  // namespace zarn::steam
