/*
 * Defines the binary contract between the engine and a separately loaded Steam module: one table
 * of function pointers, plus compile-time checks that pin its layout. The engine looks up the
 * entry function by name, asks it for the table of its ABI, and hands its own callbacks to
 * `start`. Calls then go out through the slots, and news comes back through the host's `event`,
 * mostly while `pump` runs. The two sides may be built at different times, so the order of the
 * slots is part of the contract, and `size` tells how far a given table reaches.
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include "abi/steam/records.h"

// Holds no pointers, so its layout is the same in 32-bit and 64-bit builds.
struct ZarnSteamProviderInfo {
    uint32_t size;
    uint32_t abi;
    uint64_t capabilities;  ///< 0 until `start` succeeds. The only part of the table that ever changes.
    char name[128];
    char version[128];
};
// 4 + 4 + 8 + 128 + 128 = 272, with no padding. A change here would move every slot of the table
// that embeds it.
static_assert(sizeof(ZarnSteamProviderInfo) == 272);

/// Everything that the Steam provider module offers. An older provider's table ends early: a slot exists only when it
/// lies within `size`. Results are ZarnSteamResult values. A `capacity` counts records for an array of records and
/// bytes otherwise; a lobby of 0 is the current one. All is called from one thread, except `getAvatarRgba`.
struct ZarnSteamProvider {
    uint32_t size;
    uint32_t abi;
    ZarnSteamProviderInfo info;

    // Read `capabilities` after this returns, not before. `host` supplies the callbacks through
    // which later events arrive.
    int32_t (*start)(const ZarnSteamHost* host, const ZarnSteamStartup* startup);
    /// May follow a failed `start`.
    void (*stop)();
    /// Runs Steam's callbacks; most events are sent from inside it.
    void (*pump)();
    // Set `status->size` before the call.
    int32_t (*status)(ZarnSteamStatus* status);
    // Keeps slot 4 occupied. Removing it would shift every later slot down by one.
    void (*reservedSlot)();

    int32_t (*activateOverlayToWebPage)(const char* url);
    int32_t (*activateOverlayToUser)(const char* dialog, uint64_t steamId);
    int32_t (*setRichPresence)(const char* key, const char* value);

    // The return value is only a result code, and no argument brings back servers. The event
    // record has a ZarnSteamServerInfo for that purpose.
    int32_t (*requestServerList)(int32_t listKind, uint32_t appId);
    int32_t (*refreshServerList)();
    void (*releaseServerList)();

    // The result is a 32-bit code, so it cannot carry the new lobby's 64-bit id.
    int32_t (*createLobby)(int32_t lobbyType, int32_t maxMembers);
    int32_t (*joinLobby)(uint64_t lobbyId);
    int32_t (*leaveLobby)(uint64_t lobbyId);
    int32_t (*setLobbyGameServer)(uint64_t lobbyId, uint32_t ip, uint16_t port, uint64_t serverSteamId);
    int32_t (*inviteUserToLobby)(uint64_t lobbyId, uint64_t invitee);
    int32_t (*sendLobbyChatMessage)(uint64_t lobbyId, const void* data, uint32_t size);

    int32_t (*getSubscribedItems)(uint64_t* ids, uint32_t capacity, uint32_t* outCount);
    int32_t (*getItemInstallInfo)(uint64_t itemId, char* folder, uint32_t folderSize, uint64_t* outSizeOnDisk,
                                  uint32_t* outTimeStamp);
    int32_t (*getItemDownloadInfo)(uint64_t itemId, uint64_t* outDownloaded, uint64_t* outTotal);
    int32_t (*downloadItem)(uint64_t itemId, int32_t highPriority);
    int32_t (*subscribeItem)(uint64_t itemId);
    int32_t (*unsubscribeItem)(uint64_t itemId);

    int32_t (*requestUserStats)(uint64_t steamId);

    // Gives two different things: the ticket's bytes, which the other side passes to
    // `beginAuthSession`, and in `outTicket` a handle, which is what `cancelAuthTicket` takes.
    int32_t (*getAuthSessionTicket)(void* ticket, uint32_t capacity, uint32_t* outSize, uint32_t* outTicket);
    void (*cancelAuthTicket)(uint32_t ticket);
    int32_t (*beginAuthSession)(const void* ticket, uint32_t size, uint64_t steamId);
    // Sessions are named by user and not by ticket handle, so pass the `steamId` given to
    // `beginAuthSession`.
    void (*endAuthSession)(uint64_t steamId);

    int32_t (*gameServerLogOn)(const ZarnSteamGameServerConfig* config);
    void (*gameServerLogOff)();
    int32_t (*gameServerUpdateInfo)(const ZarnSteamGameServerConfig* config);

    // From here on a slot may be missing, so compare its end with the table's `size` before
    // reading the pointer. In a 32-bit table of 404 bytes, `gameServerUpdateInfo` ends at 404 and
    // exists, while this slot would end at 408 and does not.
    int32_t (*gameServerGetUserStat)(uint64_t steamId, const char* name, int32_t* out);
    int32_t (*gameServerSetUserStat)(uint64_t steamId, const char* name, int32_t value);
    int32_t (*gameServerGetUserAchievement)(uint64_t steamId, const char* name, uint32_t* outAchieved);
    int32_t (*gameServerSetUserAchievement)(uint64_t steamId, const char* name);
    // In Steamworks, the stats and achievements set for a user are kept only once they are stored.
    int32_t (*gameServerStoreUserStats)(uint64_t steamId);

    /// Turns a JSON value tree in a retail game module's memory into text.
    int32_t (*readRetailJson)(const void* value, char* out, uint32_t capacity, uint32_t* outLength);
    int32_t (*getItemState)(uint64_t itemId, uint32_t* outState);
    /// May run on another thread, but never during `start` or `stop`.
    int32_t (*getAvatarRgba)(uint64_t steamId, uint32_t size, uint8_t* rgba, uint32_t capacity, uint32_t* outWidth,
                             uint32_t* outHeight, uint32_t* outBytes);

    // `capacity` counts records of 1400 bytes each, so room for 100 friends takes 140,000 bytes.
    int32_t (*getFriends)(int32_t friendFlags, ZarnSteamFriend* records, uint32_t capacity, uint32_t* outCount);
    int32_t (*getFriendDetails)(uint64_t steamId, ZarnSteamFriend* record);

    int32_t (*queryUgc)(uint32_t page);
    // Names no page, so it refers to what the provider holds from `queryUgc`. A record takes 9184
    // bytes and 50 of them 459,200, which is a lot for a stack.
    int32_t (*copyUgcResults)(ZarnSteamUgcItem* records, uint32_t capacity, uint32_t* outCount, uint32_t* outTotal);

    int32_t (*sendP2PPacket)(int32_t kind, uint64_t steamId, const void* data, uint32_t size, uint32_t sendType,
                             int32_t channel);
    // Gives the size of the waiting packet, so that the buffer for `readP2PPacket` can be made to
    // fit. Use the same `kind` and `channel` in both calls.
    int32_t (*isP2PPacketAvailable)(int32_t kind, int32_t channel, uint32_t* outSize);
    int32_t (*readP2PPacket)(int32_t kind, int32_t channel, void* data, uint32_t capacity, uint32_t* outSize,
                             uint64_t* outSteamId);
    int32_t (*acceptP2PSession)(int32_t kind, uint64_t steamId);
    int32_t (*closeP2PSession)(int32_t kind, uint64_t steamId);

    int32_t (*startVoiceRecording)();
    void (*stopVoiceRecording)();
    int32_t (*getVoice)(void* data, uint32_t capacity, uint32_t* outSize);
    // Takes the compressed bytes from `getVoice`. Steam's output is 16-bit mono and `capacity` is
    // in bytes, so one second at 24,000 Hz needs 48,000. The optimal rate can be 0, so check it
    // before passing it on as `sampleRate`.
    int32_t (*decompressVoice)(const void* data, uint32_t size, void* pcm, uint32_t capacity, uint32_t* outSize,
                               uint32_t sampleRate);
    /// In Hz, or 0.
    uint32_t (*getVoiceOptimalSampleRate)();

    int32_t (*gameServerSteamId)(uint64_t* out);

    int32_t (*requestClientUserStats)(uint64_t steamId);
    int32_t (*getUserStatInt)(uint64_t steamId, const char* name, int32_t* out);
    int32_t (*getUserStatFloat)(uint64_t steamId, const char* name, float* out);
    int32_t (*getUserAchievement)(uint64_t steamId, const char* name, uint32_t* outAchieved, uint32_t* outUnlockTime);
    int32_t (*getAchievementDisplayAttribute)(const char* name, const char* key, char* out, uint32_t capacity);
    int32_t (*setAchievement)(const char* name);
    // Sends what `setAchievement` has changed; Steam keeps such changes locally until then.
    int32_t (*storeStats)();
    int32_t (*resetAllStats)(int32_t achievementsToo);

    int32_t (*getLobbyMembers)(uint64_t lobbyId, ZarnSteamLobbyMember* records, uint32_t capacity, uint32_t* outCount,
                               uint64_t* outOwner, int32_t* outLimit);
    // Each record has 128 bytes for the key and 512 for the value, terminator included, so longer
    // texts come back cut.
    int32_t (*getLobbyData)(uint64_t lobbyId, ZarnSteamLobbyData* records, uint32_t capacity, uint32_t* outCount);
    int32_t (*setLobbyData)(uint64_t lobbyId, const char* key, const char* value);
    int32_t (*inviteUserToGame)(uint64_t friendId, const char* connect);

    int32_t (*gameServerHandleIncomingPacket)(const void* data, uint32_t size, uint32_t ip, uint16_t port);
    // Neither packet slot takes a socket: the engine passes in what it received, and itself sends
    // each packet obtained here to `outIp` and `outPort`.
    int32_t (*gameServerGetNextOutgoingPacket)(void* data, uint32_t capacity, uint32_t* outSize, uint32_t* outIp,
                                               uint16_t* outPort);

    int32_t (*gameServerSetKeyValue)(const char* key, const char* value);
    int32_t (*gameServerUpdateUserData)(uint64_t steamId, const char* name, uint32_t score);
    int32_t (*gameServerPublicIp)(uint32_t* out);
    int32_t (*gameServerCreateUnauthenticatedUser)(uint64_t* out);

    int32_t (*setFavoriteServer)(uint32_t appId, uint32_t ip, uint16_t connectionPort, uint16_t queryPort, int32_t add);
    int32_t (*queryServer)(uint32_t ip, uint16_t port);
    // Takes no handle, so a single query cannot be cancelled alone.
    void (*cancelServerQueries)();

    int32_t (*gameServerSetBotPlayerCount)(int32_t count);
    int32_t (*setInGameVoiceSpeaking)(int32_t speaking);

    // Brings the 32-bit table from 588 to 592 bytes, a multiple of 8, so its size is the same
    // whether the compiler aligns `uint64_t` to 4 or 8 bytes.
    uint32_t reserved;
};

/// The slots' byte offsets in the 32-bit table, where pointers are 4 bytes. Elsewhere the slot numbers hold.
constexpr size_t kSteamFirstSlotOffset = 280;
// For example, 432 gives (432 - 280) / 4 = 38. An offset below 280 would wrap around, and one that
// is not a multiple of 4 is rounded down.
constexpr size_t SteamProvider_SlotAt(size_t offset32) { return (offset32 - kSteamFirstSlotOffset) / 4; }
// Compares slot numbers and not bytes, so one list serves both pointer sizes. With 8-byte pointers
// `getAvatarRgba` lies at 584, and (584 - 280) / 8 is again 38.
#define ZARN_STEAM_CHECK_SLOT(member, offset32)                                                                 \
    static_assert((offsetof(ZarnSteamProvider, member) - offsetof(ZarnSteamProvider, start)) / sizeof(void*) == \
                  SteamProvider_SlotAt(offset32))
// The rows follow the table in steps of 4. A slot inserted in the middle fails the row of each
// slot after it; without this, a module built with the old order would be called through the wrong
// pointers.
ZARN_STEAM_CHECK_SLOT(start, 280);
ZARN_STEAM_CHECK_SLOT(stop, 284);
ZARN_STEAM_CHECK_SLOT(pump, 288);
ZARN_STEAM_CHECK_SLOT(status, 292);
ZARN_STEAM_CHECK_SLOT(reservedSlot, 296);
ZARN_STEAM_CHECK_SLOT(activateOverlayToWebPage, 300);
ZARN_STEAM_CHECK_SLOT(activateOverlayToUser, 304);
ZARN_STEAM_CHECK_SLOT(setRichPresence, 308);
ZARN_STEAM_CHECK_SLOT(requestServerList, 312);
ZARN_STEAM_CHECK_SLOT(refreshServerList, 316);
ZARN_STEAM_CHECK_SLOT(releaseServerList, 320);
ZARN_STEAM_CHECK_SLOT(createLobby, 324);
ZARN_STEAM_CHECK_SLOT(joinLobby, 328);
ZARN_STEAM_CHECK_SLOT(leaveLobby, 332);
ZARN_STEAM_CHECK_SLOT(setLobbyGameServer, 336);
ZARN_STEAM_CHECK_SLOT(inviteUserToLobby, 340);
ZARN_STEAM_CHECK_SLOT(sendLobbyChatMessage, 344);
ZARN_STEAM_CHECK_SLOT(getSubscribedItems, 348);
ZARN_STEAM_CHECK_SLOT(getItemInstallInfo, 352);
ZARN_STEAM_CHECK_SLOT(getItemDownloadInfo, 356);
ZARN_STEAM_CHECK_SLOT(downloadItem, 360);
ZARN_STEAM_CHECK_SLOT(subscribeItem, 364);
ZARN_STEAM_CHECK_SLOT(unsubscribeItem, 368);
ZARN_STEAM_CHECK_SLOT(requestUserStats, 372);
ZARN_STEAM_CHECK_SLOT(getAuthSessionTicket, 376);
ZARN_STEAM_CHECK_SLOT(cancelAuthTicket, 380);
ZARN_STEAM_CHECK_SLOT(beginAuthSession, 384);
ZARN_STEAM_CHECK_SLOT(endAuthSession, 388);
ZARN_STEAM_CHECK_SLOT(gameServerLogOn, 392);
ZARN_STEAM_CHECK_SLOT(gameServerLogOff, 396);
ZARN_STEAM_CHECK_SLOT(gameServerUpdateInfo, 400);
ZARN_STEAM_CHECK_SLOT(gameServerGetUserStat, 404);
ZARN_STEAM_CHECK_SLOT(gameServerSetUserStat, 408);
ZARN_STEAM_CHECK_SLOT(gameServerGetUserAchievement, 412);
ZARN_STEAM_CHECK_SLOT(gameServerSetUserAchievement, 416);
ZARN_STEAM_CHECK_SLOT(gameServerStoreUserStats, 420);
ZARN_STEAM_CHECK_SLOT(readRetailJson, 424);
ZARN_STEAM_CHECK_SLOT(getItemState, 428);
ZARN_STEAM_CHECK_SLOT(getAvatarRgba, 432);
ZARN_STEAM_CHECK_SLOT(getFriends, 436);
ZARN_STEAM_CHECK_SLOT(getFriendDetails, 440);
ZARN_STEAM_CHECK_SLOT(queryUgc, 444);
ZARN_STEAM_CHECK_SLOT(copyUgcResults, 448);
ZARN_STEAM_CHECK_SLOT(sendP2PPacket, 452);
ZARN_STEAM_CHECK_SLOT(isP2PPacketAvailable, 456);
ZARN_STEAM_CHECK_SLOT(readP2PPacket, 460);
ZARN_STEAM_CHECK_SLOT(acceptP2PSession, 464);
ZARN_STEAM_CHECK_SLOT(closeP2PSession, 468);
ZARN_STEAM_CHECK_SLOT(startVoiceRecording, 472);
ZARN_STEAM_CHECK_SLOT(stopVoiceRecording, 476);
ZARN_STEAM_CHECK_SLOT(getVoice, 480);
ZARN_STEAM_CHECK_SLOT(decompressVoice, 484);
ZARN_STEAM_CHECK_SLOT(getVoiceOptimalSampleRate, 488);
ZARN_STEAM_CHECK_SLOT(gameServerSteamId, 492);
ZARN_STEAM_CHECK_SLOT(requestClientUserStats, 496);
ZARN_STEAM_CHECK_SLOT(getUserStatInt, 500);
ZARN_STEAM_CHECK_SLOT(getUserStatFloat, 504);
ZARN_STEAM_CHECK_SLOT(getUserAchievement, 508);
ZARN_STEAM_CHECK_SLOT(getAchievementDisplayAttribute, 512);
ZARN_STEAM_CHECK_SLOT(setAchievement, 516);
ZARN_STEAM_CHECK_SLOT(storeStats, 520);
ZARN_STEAM_CHECK_SLOT(resetAllStats, 524);
ZARN_STEAM_CHECK_SLOT(getLobbyMembers, 528);
ZARN_STEAM_CHECK_SLOT(getLobbyData, 532);
ZARN_STEAM_CHECK_SLOT(setLobbyData, 536);
ZARN_STEAM_CHECK_SLOT(inviteUserToGame, 540);
ZARN_STEAM_CHECK_SLOT(gameServerHandleIncomingPacket, 544);
ZARN_STEAM_CHECK_SLOT(gameServerGetNextOutgoingPacket, 548);
ZARN_STEAM_CHECK_SLOT(gameServerSetKeyValue, 552);
ZARN_STEAM_CHECK_SLOT(gameServerUpdateUserData, 556);
ZARN_STEAM_CHECK_SLOT(gameServerPublicIp, 560);
ZARN_STEAM_CHECK_SLOT(gameServerCreateUnauthenticatedUser, 564);
ZARN_STEAM_CHECK_SLOT(setFavoriteServer, 568);
ZARN_STEAM_CHECK_SLOT(queryServer, 572);
ZARN_STEAM_CHECK_SLOT(cancelServerQueries, 576);
ZARN_STEAM_CHECK_SLOT(gameServerSetBotPlayerCount, 580);
// The last slot, number 76, which makes 77 in all.
ZARN_STEAM_CHECK_SLOT(setInGameVoiceSpeaking, 584);
#undef ZARN_STEAM_CHECK_SLOT

/// The smallest table that a host accepts: it ends after `gameServerUpdateInfo`.
constexpr size_t kMinSteamProviderSize = offsetof(ZarnSteamProvider, gameServerGetUserStat);

// 4 + 4 + 272, a multiple of 8, so no padding comes before the first pointer at either pointer
// size.
static_assert(offsetof(ZarnSteamProvider, start) == 280);
// Catches a slot that was added without a row above: `reserved` must come right after 77 pointers.
static_assert(offsetof(ZarnSteamProvider, reserved) == offsetof(ZarnSteamProvider, start) + 77 * sizeof(void*));
// The byte sizes hold only for 4-byte pointers. With 8-byte ones the smallest table is 280 + 31 *
// 8 = 528 bytes.
static_assert(sizeof(void*) != 4 || (sizeof(ZarnSteamProvider) == 592 && kMinSteamProviderSize == 404));
static_assert(sizeof(void*) != 4 || (offsetof(ZarnSteamProvider, getAvatarRgba) == 432 &&
                                     offsetof(ZarnSteamProvider, gameServerSteamId) == 492 &&
                                     offsetof(ZarnSteamProvider, getLobbyMembers) == 528));

/// The most bytes that a packet slot carries, peer to peer or through the game server, and the most room it asks
/// for one.
constexpr uint32_t kSteamMaxPacketSize = 0x100000;

/// The module's only export. It answers null to any ABI but its own; the table lives as long as the module.
using ZarnSteamGetProviderFunction = const ZarnSteamProvider* (*)(uint32_t abi);
// Must match the exported symbol exactly. Cast the address found to ZarnSteamGetProviderFunction,
// and check its answer for null before reading `size`.
constexpr const char* kSteamProviderEntryName = "ZarnSteam_GetProvider";
