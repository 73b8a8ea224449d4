/*
 * Guards the provider's function table, so that a call reaches a slot only when a provider is
 * there and offers the matching capability. A wrapper first refuses the arguments it can judge by
 * itself, then gives Call a capability mask, a slot and the arguments; Call runs the slot or
 * returns a refusal code. Operations without a result go through Notify, which does nothing where
 * Call would refuse. Outputs are often zeroed up front by Clear, so that a refusal leaves no stale
 * data behind. Nothing is stored here: the table is fetched for each call, and logging the game
 * server on or off has the capabilities read again.
 */
#include "engine/platform/steam/operations.h"

#include <cstring>

#include "engine/platform/steam/host.h"
#include "engine/platform/steam/provider_module.h"

namespace {

using Table = ZarnSteamProvider;

// Both ends are allowed: SteamProvider_DecompressVoice accepts 11025 and 48000, and refuses 11024
// and 48001 without asking the provider.
constexpr uint32_t kMinVoiceSampleRate = 11025;
constexpr uint32_t kMaxVoiceSampleRate = 48000;
/// A character and a terminator.
constexpr uint32_t kMinTextCapacity = 2;

/// Calls a slot if the provider has one of the capabilities.
template <typename Slot, typename... Arguments>
int32_t Call(uint64_t anyOf, Slot Table::*slot, Arguments... arguments) {
    // The table is fetched on every call and never kept, so nothing here holds on to one from
    // before a restart. The slot itself isn't tested for null. The capability bit has to vouch for
    // it, so a new wrapper must pass the bit that covers its slot.
    const Table* const table = SteamProvider_TableWith(anyOf);
    // A null table has two causes, no provider or no matching capability, and
    // SteamProvider_Refusal supplies the code that tells them apart.
    return table ? (table->*slot)(arguments...) : SteamProvider_Refusal();
}

/// The same for a slot without a result.
template <typename Slot, typename... Arguments>
void Notify(uint64_t anyOf, Slot Table::*slot, Arguments... arguments) {
    // The caller gets no result, so without a table the call is simply dropped.
    if (const Table* const table = SteamProvider_TableWith(anyOf)) (table->*slot)(arguments...);
}

/// Zeroes the outputs that are given, and tells whether all of them are.
template <typename... Outputs>
bool Clear(Outputs*... outputs) {
    ((outputs ? void(*outputs = 0) : void()), ...);
    // The fold above visits every pointer before this one looks for nulls, so a missing output
    // doesn't keep the others from being zeroed: with a count given and a null owner, the count
    // becomes 0 and the answer is false. Wrappers call this ahead of the id and text checks for
    // the same reason, as a bad id then still leaves zeroed outputs.
    return (outputs && ...);
}

// Null and an empty string both count as missing. Texts that may be empty, such as the value in
// SteamProvider_SetLobbyData, are tested for null alone.
bool HasText(const char* text) { return text && *text; }

/// 0 for a number that is no kind.
uint64_t P2PCapability(int32_t kind) {
    // A provider may serve the client's packets and not the game server's, so each kind has its
    // own bit. Wrappers that test this for 0 turn an unknown kind into ZARN_STEAM_BAD_ARGUMENT
    // before an empty mask gets to Call.
    return kind == kSteamP2PClient       ? ZARN_STEAM_CAP_P2P
           : kind == kSteamP2PGameServer ? ZARN_STEAM_CAP_GAME_SERVER_P2P
                                         : 0;
}

}  // namespace

// Friends and the overlay

int32_t SteamProvider_ActivateOverlayToWebPage(const char* url) {
    return Call(ZARN_STEAM_CAP_OVERLAY, &Table::activateOverlayToWebPage, url);
}

int32_t SteamProvider_ActivateOverlayToUser(const char* dialog, uint64_t steamId) {
    return Call(ZARN_STEAM_CAP_OVERLAY, &Table::activateOverlayToUser, dialog, steamId);
}

int32_t SteamProvider_GetFriends(int32_t friendFlags, ZarnSteamFriend* records, uint32_t capacity, uint32_t* count) {
    // The records and the capacity aren't judged here; what a null list or a capacity of 0 means
    // is up to the provider.
    if (!Clear(count) || !friendFlags) return ZARN_STEAM_BAD_ARGUMENT;
    return Call(ZARN_STEAM_CAP_FRIENDS, &Table::getFriends, friendFlags, records, capacity, count);
}

int32_t SteamProvider_GetFriendDetails(uint64_t steamId, ZarnSteamFriend* record) {
    // The size may be read only once the pointer is known to be there. A record larger than this
    // struct passes, while a smaller one has no room for all the fields and is refused.
    if (!steamId || !record || record->size < sizeof(*record)) return ZARN_STEAM_BAD_ARGUMENT;
    return Call(ZARN_STEAM_CAP_FRIENDS, &Table::getFriendDetails, steamId, record);
}

int32_t SteamProvider_GetAvatarRgba(uint64_t steamId, uint32_t size, uint8_t* rgba, uint32_t capacity, uint32_t* width,
                                    uint32_t* height, uint32_t* bytes) {
    // The size is a choice among the avatar sizes and not a number of pixels; those come back in
    // width and height. It is unsigned, so the upper bound is the only one to test.
    if (!Clear(width, height, bytes) || !steamId || size > kSteamAvatarLarge) return ZARN_STEAM_BAD_ARGUMENT;
    return Call(ZARN_STEAM_CAP_AVATARS, &Table::getAvatarRgba, steamId, size, rgba, capacity, width, height, bytes);
}

int32_t SteamProvider_InviteUserToGame(uint64_t friendId, const char* connect) {
    if (!friendId || !HasText(connect)) return ZARN_STEAM_BAD_ARGUMENT;
    // The lobby data bit covers this, not the friends bit, so a provider that lists friends may
    // still answer ZARN_STEAM_UNSUPPORTED here.
    return Call(ZARN_STEAM_CAP_LOBBY_DATA, &Table::inviteUserToGame, friendId, connect);
}

// Server lists and queries

int32_t SteamProvider_RequestServerList(int32_t listKind, uint32_t appId) {
    return Call(ZARN_STEAM_CAP_SERVER_LISTS, &Table::requestServerList, listKind, appId);
}

int32_t SteamProvider_RefreshServerList() { return Call(ZARN_STEAM_CAP_SERVER_LISTS, &Table::refreshServerList); }

void SteamProvider_ReleaseServerList() { Notify(ZARN_STEAM_CAP_SERVER_LISTS, &Table::releaseServerList); }

int32_t SteamProvider_SetFavoriteServer(uint32_t appId, uint32_t ip, uint16_t connectionPort, uint16_t queryPort,
                                        bool add) {
    if (!appId || !ip || !connectionPort || !queryPort) return ZARN_STEAM_BAD_ARGUMENT;
    return Call(ZARN_STEAM_CAP_FAVORITES, &Table::setFavoriteServer, appId, ip, connectionPort, queryPort, add);
}

int32_t SteamProvider_QueryServer(uint32_t ip, uint16_t port) {
    if (!ip || !port) return ZARN_STEAM_BAD_ARGUMENT;
    return Call(ZARN_STEAM_CAP_SERVER_QUERIES, &Table::queryServer, ip, port);
}

void SteamProvider_CancelServerQueries() { Notify(ZARN_STEAM_CAP_SERVER_QUERIES, &Table::cancelServerQueries); }

// Lobbies

int32_t SteamProvider_CreateLobby(int32_t lobbyType, int32_t maxMembers) {
    return Call(ZARN_STEAM_CAP_LOBBIES, &Table::createLobby, lobbyType, maxMembers);
}

int32_t SteamProvider_JoinLobby(uint64_t lobbyId) { return Call(ZARN_STEAM_CAP_LOBBIES, &Table::joinLobby, lobbyId); }

int32_t SteamProvider_LeaveLobby(uint64_t lobbyId) { return Call(ZARN_STEAM_CAP_LOBBIES, &Table::leaveLobby, lobbyId); }

int32_t SteamProvider_SetLobbyGameServer(uint64_t lobbyId, uint32_t ip, uint16_t port, uint64_t serverSteamId) {
    return Call(ZARN_STEAM_CAP_LOBBIES, &Table::setLobbyGameServer, lobbyId, ip, port, serverSteamId);
}

int32_t SteamProvider_InviteUserToLobby(uint64_t lobbyId, uint64_t invitee) {
    return Call(ZARN_STEAM_CAP_LOBBIES, &Table::inviteUserToLobby, lobbyId, invitee);
}

int32_t SteamProvider_SendLobbyChatMessage(uint64_t lobbyId, const void* data, uint32_t size) {
    return Call(ZARN_STEAM_CAP_LOBBIES, &Table::sendLobbyChatMessage, lobbyId, data, size);
}

int32_t SteamProvider_GetLobbyMembers(uint64_t lobbyId, ZarnSteamLobbyMember* records, uint32_t capacity,
                                      uint32_t* count, uint64_t* owner, int32_t* limit) {
    if (!Clear(count, owner, limit) || !lobbyId) return ZARN_STEAM_BAD_ARGUMENT;
    // Reading the members hangs on the lobby data bit, while creating, joining and leaving hang on
    // ZARN_STEAM_CAP_LOBBIES. A provider with only the latter can enter a lobby but not list who
    // is in it.
    return Call(ZARN_STEAM_CAP_LOBBY_DATA, &Table::getLobbyMembers, lobbyId, records, capacity, count, owner, limit);
}

int32_t SteamProvider_GetLobbyData(uint64_t lobbyId, ZarnSteamLobbyData* records, uint32_t capacity, uint32_t* count) {
    if (!Clear(count) || !lobbyId) return ZARN_STEAM_BAD_ARGUMENT;
    return Call(ZARN_STEAM_CAP_LOBBY_DATA, &Table::getLobbyData, lobbyId, records, capacity, count);
}

int32_t SteamProvider_SetLobbyData(uint64_t lobbyId, const char* key, const char* value) {
    if (!lobbyId || !HasText(key) || !value) return ZARN_STEAM_BAD_ARGUMENT;
    return Call(ZARN_STEAM_CAP_LOBBY_DATA, &Table::setLobbyData, lobbyId, key, value);
}

// Workshop

int32_t SteamProvider_GetSubscribedItems(uint64_t* ids, uint32_t capacity, uint32_t* count) {
    // Nothing is zeroed on this path, so a refusal leaves the count as the caller had it, unlike
    // in the getters that use Clear.
    return Call(ZARN_STEAM_CAP_WORKSHOP, &Table::getSubscribedItems, ids, capacity, count);
}

int32_t SteamProvider_GetItemState(uint64_t itemId, uint32_t* state) {
    if (!Clear(state) || !itemId) return ZARN_STEAM_BAD_ARGUMENT;
    return Call(ZARN_STEAM_CAP_WORKSHOP, &Table::getItemState, itemId, state);
}

int32_t SteamProvider_GetItemInstallInfo(uint64_t itemId, char* folder, uint32_t folderSize, uint64_t* sizeOnDisk,
                                         uint32_t* timeStamp) {
    // The steps below write to the folder and search it, so it can't be left out. This return
    // comes before the clearing, so the two numbers keep their old values here.
    if (!folder || !folderSize) return ZARN_STEAM_BAD_ARGUMENT;
    // Clear's answer is ignored because either number may be left out; it skips the null ones.
    const auto clear = [&] {
        std::memset(folder, 0, folderSize);
        Clear(sizeOnDisk, timeStamp);
    };
    // Zeroing the whole buffer lets a short path without a terminator still end in one: "abc"
    // written into 8 bytes is followed by five zeros.
    clear();
    int32_t result =
        Call(ZARN_STEAM_CAP_WORKSHOP, &Table::getItemInstallInfo, itemId, folder, folderSize, sizeOnDisk, timeStamp);
    // The search covers exactly folderSize bytes, so it stays inside a buffer that was filled to
    // the brim. Four bytes holding "abcd" have no terminator, and the provider's ZARN_STEAM_OK
    // becomes ZARN_STEAM_FAILED.
    if (result == ZARN_STEAM_OK && !std::memchr(folder, 0, folderSize)) result = ZARN_STEAM_FAILED;
    // This has to follow the terminator test, so that its failure is wiped too. It removes
    // whatever a failed call has half written, and no caller can take a partial path for a real
    // one.
    if (result != ZARN_STEAM_OK) clear();
    return result;
}

int32_t SteamProvider_GetItemDownloadInfo(uint64_t itemId, uint64_t* downloaded, uint64_t* total) {
    return Call(ZARN_STEAM_CAP_WORKSHOP, &Table::getItemDownloadInfo, itemId, downloaded, total);
}

int32_t SteamProvider_DownloadItem(uint64_t itemId, bool highPriority) {
    return Call(ZARN_STEAM_CAP_WORKSHOP, &Table::downloadItem, itemId, highPriority);
}

int32_t SteamProvider_SubscribeItem(uint64_t itemId) {
    return Call(ZARN_STEAM_CAP_WORKSHOP, &Table::subscribeItem, itemId);
}

int32_t SteamProvider_UnsubscribeItem(uint64_t itemId) {
    return Call(ZARN_STEAM_CAP_WORKSHOP, &Table::unsubscribeItem, itemId);
}

int32_t SteamProvider_QueryUgc(uint32_t page) { return Call(ZARN_STEAM_CAP_UGC_QUERY, &Table::queryUgc, page); }

int32_t SteamProvider_CopyUgcResults(ZarnSteamUgcItem* records, uint32_t capacity, uint32_t* count, uint32_t* total) {
    if (!Clear(count, total)) return ZARN_STEAM_BAD_ARGUMENT;
    return Call(ZARN_STEAM_CAP_UGC_QUERY, &Table::copyUgcResults, records, capacity, count, total);
}

// Authentication

int32_t SteamProvider_GetAuthSessionTicket(void* ticket, uint32_t capacity, uint32_t* size, uint32_t* handle) {
    return Call(ZARN_STEAM_CAP_AUTH, &Table::getAuthSessionTicket, ticket, capacity, size, handle);
}

void SteamProvider_CancelAuthTicket(uint32_t handle) { Notify(ZARN_STEAM_CAP_AUTH, &Table::cancelAuthTicket, handle); }

int32_t SteamProvider_BeginAuthSession(const void* ticket, uint32_t size, uint64_t steamId) {
    return Call(ZARN_STEAM_CAP_AUTH, &Table::beginAuthSession, ticket, size, steamId);
}

void SteamProvider_EndAuthSession(uint64_t steamId) { Notify(ZARN_STEAM_CAP_AUTH, &Table::endAuthSession, steamId); }

// The game server

int32_t SteamProvider_GameServerLogOn(const ZarnSteamGameServerConfig* config) {
    const int32_t result = Call(ZARN_STEAM_CAP_GAME_SERVER, &Table::gameServerLogOn, config);
    // Logging on can change what the provider offers, and Call goes by the capabilities last read.
    // Without the refresh, later operations would be judged by the bits from before the logon.
    // When the logon isn't accepted there is nothing new to read.
    if (ZarnSteam_Accepted(result)) SteamProvider_RefreshCapabilities("GameServer startup");
    return result;
}

void SteamProvider_GameServerLogOff() {
    Notify(ZARN_STEAM_CAP_GAME_SERVER, &Table::gameServerLogOff);
    // Notify returns nothing to test, so the refresh happens either way. It must come second, or
    // it would read the capabilities of a server that is still logged on.
    SteamProvider_RefreshCapabilities("GameServer shutdown");
}

int32_t SteamProvider_GameServerUpdateInfo(const ZarnSteamGameServerConfig* config) {
    return Call(ZARN_STEAM_CAP_GAME_SERVER, &Table::gameServerUpdateInfo, config);
}

int32_t SteamProvider_GameServerSteamId(uint64_t* steamId) {
    if (!Clear(steamId)) return ZARN_STEAM_BAD_ARGUMENT;
    // The id depends on the game server's peer-to-peer bit; ZARN_STEAM_CAP_GAME_SERVER alone isn't
    // enough.
    return Call(ZARN_STEAM_CAP_GAME_SERVER_P2P, &Table::gameServerSteamId, steamId);
}

int32_t SteamProvider_GameServerPublicIp(uint32_t* ip) {
    if (!Clear(ip)) return ZARN_STEAM_BAD_ARGUMENT;
    return Call(ZARN_STEAM_CAP_GAME_SERVER_RULES, &Table::gameServerPublicIp, ip);
}

int32_t SteamProvider_GameServerSetKeyValue(const char* key, const char* value) {
    if (!HasText(key) || !value) return ZARN_STEAM_BAD_ARGUMENT;
    return Call(ZARN_STEAM_CAP_GAME_SERVER_RULES, &Table::gameServerSetKeyValue, key, value);
}

int32_t SteamProvider_GameServerUpdateUserData(uint64_t steamId, const char* name, uint32_t score) {
    if (!steamId || !name) return ZARN_STEAM_BAD_ARGUMENT;
    return Call(ZARN_STEAM_CAP_GAME_SERVER_RULES, &Table::gameServerUpdateUserData, steamId, name, score);
}

int32_t SteamProvider_GameServerCreateUnauthenticatedUser(uint64_t* steamId) {
    if (!Clear(steamId)) return ZARN_STEAM_BAD_ARGUMENT;
    return Call(ZARN_STEAM_CAP_GAME_SERVER_RULES, &Table::gameServerCreateUnauthenticatedUser, steamId);
}

int32_t SteamProvider_GameServerSetBotPlayerCount(int32_t count) {
    return Call(ZARN_STEAM_CAP_GAME_SERVER_RULES, &Table::gameServerSetBotPlayerCount, count);
}

int32_t SteamProvider_GameServerHandleIncomingPacket(const void* data, uint32_t size, uint32_t ip, uint16_t port) {
    // The address isn't tested, so an ip of 0 goes through, while a port of 0 doesn't.
    if (!data || !size || !port) return ZARN_STEAM_BAD_ARGUMENT;
    return Call(ZARN_STEAM_CAP_GAME_SERVER_PACKETS, &Table::gameServerHandleIncomingPacket, data, size, ip, port);
}

int32_t SteamProvider_GameServerGetNextOutgoingPacket(void* data, uint32_t capacity, uint32_t* size, uint32_t* ip,
                                                      uint16_t* port) {
    // Callers can reuse the same variables from packet to packet: the size and address of the
    // previous one are gone before the provider is asked.
    if (!Clear(size, ip, port) || !data || !capacity) return ZARN_STEAM_BAD_ARGUMENT;
    return Call(ZARN_STEAM_CAP_GAME_SERVER_PACKETS, &Table::gameServerGetNextOutgoingPacket, data, capacity, size, ip,
                port);
}

// Statistics and achievements

int32_t SteamProvider_RequestUserStats(uint64_t steamId) {
    // Either bit is enough, so one slot serves providers with client statistics and those with
    // game server statistics.
    return Call(ZARN_STEAM_CAP_STATS | ZARN_STEAM_CAP_GAME_SERVER_STATS, &Table::requestUserStats, steamId);
}

int32_t SteamProvider_GameServerGetUserStat(uint64_t steamId, const char* name, int32_t* value) {
    // The value must be given but isn't zeroed, so a refusal leaves the caller's number in place.
    // SteamProvider_GetUserStatInt zeroes its own.
    if (!HasText(name) || !value) return ZARN_STEAM_BAD_ARGUMENT;
    return Call(ZARN_STEAM_CAP_GAME_SERVER_STATS, &Table::gameServerGetUserStat, steamId, name, value);
}

int32_t SteamProvider_GameServerSetUserStat(uint64_t steamId, const char* name, int32_t value) {
    if (!HasText(name)) return ZARN_STEAM_BAD_ARGUMENT;
    return Call(ZARN_STEAM_CAP_GAME_SERVER_STATS, &Table::gameServerSetUserStat, steamId, name, value);
}

int32_t SteamProvider_GameServerGetUserAchievement(uint64_t steamId, const char* name, uint32_t* achieved) {
    if (!Clear(achieved) || !HasText(name)) return ZARN_STEAM_BAD_ARGUMENT;
    const int32_t result =
        Call(ZARN_STEAM_CAP_GAME_SERVER_STATS, &Table::gameServerGetUserAchievement, steamId, name, achieved);
    // The provider may use any nonzero number for yes: a 4 becomes 1 here.
    if (result == ZARN_STEAM_OK) *achieved = *achieved != 0;
    return result;
}

int32_t SteamProvider_GameServerSetUserAchievement(uint64_t steamId, const char* name) {
    if (!HasText(name)) return ZARN_STEAM_BAD_ARGUMENT;
    return Call(ZARN_STEAM_CAP_GAME_SERVER_STATS, &Table::gameServerSetUserAchievement, steamId, name);
}

int32_t SteamProvider_GameServerStoreUserStats(uint64_t steamId) {
    return Call(ZARN_STEAM_CAP_GAME_SERVER_STATS, &Table::gameServerStoreUserStats, steamId);
}

int32_t SteamProvider_RequestClientUserStats(uint64_t steamId) {
    // An id is required here, whereas SteamProvider_RequestUserStats hands a 0 on to the provider.
    if (!steamId) return ZARN_STEAM_BAD_ARGUMENT;
    return Call(ZARN_STEAM_CAP_STATS_STORE, &Table::requestClientUserStats, steamId);
}

int32_t SteamProvider_GetUserStatInt(uint64_t steamId, const char* name, int32_t* value) {
    if (!Clear(value) || !steamId || !HasText(name)) return ZARN_STEAM_BAD_ARGUMENT;
    return Call(ZARN_STEAM_CAP_STATS_STORE, &Table::getUserStatInt, steamId, name, value);
}

int32_t SteamProvider_GetUserAchievement(uint64_t steamId, const char* name, uint32_t* achieved, uint32_t* unlockTime) {
    if (!Clear(achieved, unlockTime) || !steamId || !HasText(name)) return ZARN_STEAM_BAD_ARGUMENT;
    const int32_t result =
        Call(ZARN_STEAM_CAP_STATS_STORE, &Table::getUserAchievement, steamId, name, achieved, unlockTime);
    // Clear has already shown the pointer to be there, so it needs no second test.
    if (result == ZARN_STEAM_OK) *achieved = *achieved != 0;
    return result;
}

int32_t SteamProvider_GetAchievementDisplayAttribute(const char* name, const char* key, char* text, uint32_t capacity) {
    // The order matters. Clear writes one character, so a capacity of 0 must be ruled out first. A
    // capacity of 1 gets that terminator and is then refused, as no text would fit beside it.
    if (!capacity || !Clear(text) || capacity < kMinTextCapacity || !HasText(name) || !HasText(key))
        return ZARN_STEAM_BAD_ARGUMENT;
    return Call(ZARN_STEAM_CAP_STATS_STORE, &Table::getAchievementDisplayAttribute, name, key, text, capacity);
}

int32_t SteamProvider_ResetAllStats(bool achievementsToo) {
    return Call(ZARN_STEAM_CAP_STATS_STORE, &Table::resetAllStats, achievementsToo);
}

// Peer to peer

int32_t SteamProvider_SendP2PPacket(int32_t kind, uint64_t steamId, const void* data, uint32_t size, uint32_t sendType,
                                    int32_t channel) {
    return Call(P2PCapability(kind), &Table::sendP2PPacket, kind, steamId, data, size, sendType, channel);
}

int32_t SteamProvider_IsP2PPacketAvailable(int32_t kind, int32_t channel, uint32_t* size) {
    if (!Clear(size) || !P2PCapability(kind)) return ZARN_STEAM_BAD_ARGUMENT;
    // The kind does two jobs: it selects the capability to check, and it goes to the provider as
    // an argument.
    return Call(P2PCapability(kind), &Table::isP2PPacketAvailable, kind, channel, size);
}

int32_t SteamProvider_ReadP2PPacket(int32_t kind, int32_t channel, void* data, uint32_t capacity, uint32_t* size,
                                    uint64_t* sender) {
    if (!Clear(size, sender) || !data || !capacity || !P2PCapability(kind)) return ZARN_STEAM_BAD_ARGUMENT;
    return Call(P2PCapability(kind), &Table::readP2PPacket, kind, channel, data, capacity, size, sender);
}

int32_t SteamProvider_AcceptP2PSession(int32_t kind, uint64_t steamId) {
    if (!steamId || !P2PCapability(kind)) return ZARN_STEAM_BAD_ARGUMENT;
    return Call(P2PCapability(kind), &Table::acceptP2PSession, kind, steamId);
}

int32_t SteamProvider_CloseP2PSession(int32_t kind, uint64_t steamId) {
    if (!steamId || !P2PCapability(kind)) return ZARN_STEAM_BAD_ARGUMENT;
    return Call(P2PCapability(kind), &Table::closeP2PSession, kind, steamId);
}

// Voice

int32_t SteamProvider_StartVoiceRecording() { return Call(ZARN_STEAM_CAP_VOICE, &Table::startVoiceRecording); }

void SteamProvider_StopVoiceRecording() { Notify(ZARN_STEAM_CAP_VOICE, &Table::stopVoiceRecording); }

int32_t SteamProvider_GetVoice(void* data, uint32_t capacity, uint32_t* size) {
    if (!Clear(size) || !data || !capacity) return ZARN_STEAM_BAD_ARGUMENT;
    return Call(ZARN_STEAM_CAP_VOICE, &Table::getVoice, data, capacity, size);
}

int32_t SteamProvider_DecompressVoice(const void* data, uint32_t size, void* pcm, uint32_t capacity, uint32_t* pcmSize,
                                      uint32_t sampleRate) {
    if (!Clear(pcmSize) || !data || !size || !pcm || !capacity) return ZARN_STEAM_BAD_ARGUMENT;
    // This comes after the clearing, so a bad rate also leaves a pcmSize of 0.
    if (sampleRate < kMinVoiceSampleRate || sampleRate > kMaxVoiceSampleRate) return ZARN_STEAM_BAD_ARGUMENT;
    return Call(ZARN_STEAM_CAP_VOICE, &Table::decompressVoice, data, size, pcm, capacity, pcmSize, sampleRate);
}

uint32_t SteamProvider_GetVoiceOptimalSampleRate() {
    // Call doesn't fit here, since the caller would take a refusal code for a rate in Hz.
    const Table* const table = SteamProvider_TableWith(ZARN_STEAM_CAP_VOICE);
    return table ? table->getVoiceOptimalSampleRate() : 0;
}

int32_t SteamProvider_SetInGameVoiceSpeaking(bool speaking) {
    return Call(ZARN_STEAM_CAP_VOICE, &Table::setInGameVoiceSpeaking, speaking);
}
