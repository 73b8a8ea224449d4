/*
 * Declares the functions that callers use in place of the provider's table. The result is a status
 * code and data comes back through pointers, while the void functions give no sign when the
 * provider can't take the call. For lists, the caller lends an array with its capacity and
 * receives the count separately. Some calls belong together: a ticket is obtained and later
 * cancelled, an authentication session is begun and ended, and the game server's logon and logoff
 * both renew the capabilities that decide which other operations are available.
 */
#pragma once

#include <cstdint>

#include "abi/steam/records.h"

// The provider's operations, guarded, so that callers need not care whether Steam is there. Each answers
// ZARN_STEAM_BAD_ARGUMENT first, then ZARN_STEAM_UNAVAILABLE without a provider, ZARN_STEAM_UNSUPPORTED when the
// provider lacks the operation, and otherwise what the provider answers. Main thread only.

// Friends and the overlay
int32_t SteamProvider_ActivateOverlayToWebPage(const char* url);
int32_t SteamProvider_ActivateOverlayToUser(const char* dialog, uint64_t steamId);
// The flags must not be 0, and count is required.
int32_t SteamProvider_GetFriends(int32_t friendFlags, ZarnSteamFriend* records, uint32_t capacity, uint32_t* count);
// Set record->size to at least sizeof(ZarnSteamFriend) before the call; a zeroed record is
// refused.
int32_t SteamProvider_GetFriendDetails(uint64_t steamId, ZarnSteamFriend* record);
/// May block; SteamProvider_RequestAvatar does not.
int32_t SteamProvider_GetAvatarRgba(uint64_t steamId, uint32_t size, uint8_t* rgba, uint32_t capacity, uint32_t* width,
                                    uint32_t* height, uint32_t* bytes);
// The connect text must not be empty.
int32_t SteamProvider_InviteUserToGame(uint64_t friendId, const char* connect);

// Server lists and queries
int32_t SteamProvider_RequestServerList(int32_t listKind, uint32_t appId);
int32_t SteamProvider_RefreshServerList();
void SteamProvider_ReleaseServerList();
// Removing a server takes the same four nonzero numbers as adding it.
int32_t SteamProvider_SetFavoriteServer(uint32_t appId, uint32_t ip, uint16_t connectionPort, uint16_t queryPort,
                                        bool add);
int32_t SteamProvider_QueryServer(uint32_t ip, uint16_t port);
void SteamProvider_CancelServerQueries();

// Lobbies
int32_t SteamProvider_CreateLobby(int32_t lobbyType, int32_t maxMembers);
int32_t SteamProvider_JoinLobby(uint64_t lobbyId);
int32_t SteamProvider_LeaveLobby(uint64_t lobbyId);
int32_t SteamProvider_SetLobbyGameServer(uint64_t lobbyId, uint32_t ip, uint16_t port, uint64_t serverSteamId);
int32_t SteamProvider_InviteUserToLobby(uint64_t lobbyId, uint64_t invitee);
int32_t SteamProvider_SendLobbyChatMessage(uint64_t lobbyId, const void* data, uint32_t size);
// The count, owner and limit are all required, even when only one is of interest; a null among
// them gives ZARN_STEAM_BAD_ARGUMENT. Those that are given read 0 after any refusal.
int32_t SteamProvider_GetLobbyMembers(uint64_t lobbyId, ZarnSteamLobbyMember* records, uint32_t capacity,
                                      uint32_t* count, uint64_t* owner, int32_t* limit);
int32_t SteamProvider_GetLobbyData(uint64_t lobbyId, ZarnSteamLobbyData* records, uint32_t capacity, uint32_t* count);
// The value may be empty but not null; the key needs at least one character.
int32_t SteamProvider_SetLobbyData(uint64_t lobbyId, const char* key, const char* value);

// Workshop
int32_t SteamProvider_GetSubscribedItems(uint64_t* ids, uint32_t capacity, uint32_t* count);
int32_t SteamProvider_GetItemState(uint64_t itemId, uint32_t* state);
/// The folder is terminated on success and empty otherwise. The last two may be null.
int32_t SteamProvider_GetItemInstallInfo(uint64_t itemId, char* folder, uint32_t folderSize, uint64_t* sizeOnDisk,
                                         uint32_t* timeStamp);
int32_t SteamProvider_GetItemDownloadInfo(uint64_t itemId, uint64_t* downloaded, uint64_t* total);
int32_t SteamProvider_DownloadItem(uint64_t itemId, bool highPriority);
int32_t SteamProvider_SubscribeItem(uint64_t itemId);
int32_t SteamProvider_UnsubscribeItem(uint64_t itemId);
int32_t SteamProvider_QueryUgc(uint32_t page);
// Both count and total are required.
int32_t SteamProvider_CopyUgcResults(ZarnSteamUgcItem* records, uint32_t capacity, uint32_t* count, uint32_t* total);

// Authentication
int32_t SteamProvider_GetAuthSessionTicket(void* ticket, uint32_t capacity, uint32_t* size, uint32_t* handle);
// Takes the handle that SteamProvider_GetAuthSessionTicket wrote.
void SteamProvider_CancelAuthTicket(uint32_t handle);
int32_t SteamProvider_BeginAuthSession(const void* ticket, uint32_t size, uint64_t steamId);
void SteamProvider_EndAuthSession(uint64_t steamId);

// The game server
int32_t SteamProvider_GameServerLogOn(const ZarnSteamGameServerConfig* config);
// The capabilities are read again afterwards, so game server operations that worked before may
// answer ZARN_STEAM_UNSUPPORTED from then on.
void SteamProvider_GameServerLogOff();
int32_t SteamProvider_GameServerUpdateInfo(const ZarnSteamGameServerConfig* config);
int32_t SteamProvider_GameServerSteamId(uint64_t* steamId);
int32_t SteamProvider_GameServerPublicIp(uint32_t* ip);
int32_t SteamProvider_GameServerSetKeyValue(const char* key, const char* value);
// The name may be empty but not null, and the id must not be 0.
int32_t SteamProvider_GameServerUpdateUserData(uint64_t steamId, const char* name, uint32_t score);
int32_t SteamProvider_GameServerCreateUnauthenticatedUser(uint64_t* steamId);
int32_t SteamProvider_GameServerSetBotPlayerCount(int32_t count);
int32_t SteamProvider_GameServerHandleIncomingPacket(const void* data, uint32_t size, uint32_t ip, uint16_t port);
int32_t SteamProvider_GameServerGetNextOutgoingPacket(void* data, uint32_t capacity, uint32_t* size, uint32_t* ip,
                                                      uint16_t* port);

// Statistics and achievements
int32_t SteamProvider_RequestUserStats(uint64_t steamId);
int32_t SteamProvider_GameServerGetUserStat(uint64_t steamId, const char* name, int32_t* value);
int32_t SteamProvider_GameServerSetUserStat(uint64_t steamId, const char* name, int32_t value);
// On ZARN_STEAM_OK achieved is exactly 0 or 1.
int32_t SteamProvider_GameServerGetUserAchievement(uint64_t steamId, const char* name, uint32_t* achieved);
int32_t SteamProvider_GameServerSetUserAchievement(uint64_t steamId, const char* name);
int32_t SteamProvider_GameServerStoreUserStats(uint64_t steamId);
int32_t SteamProvider_RequestClientUserStats(uint64_t steamId);
int32_t SteamProvider_GetUserStatInt(uint64_t steamId, const char* name, int32_t* value);
// Both outputs are required, even if the unlock time isn't wanted. On ZARN_STEAM_OK achieved is
// exactly 0 or 1.
int32_t SteamProvider_GetUserAchievement(uint64_t steamId, const char* name, uint32_t* achieved, uint32_t* unlockTime);
// The capacity counts the terminator and must be at least 2. With any capacity above 0, a refusal
// leaves the text empty.
int32_t SteamProvider_GetAchievementDisplayAttribute(const char* name, const char* key, char* text, uint32_t capacity);
int32_t SteamProvider_ResetAllStats(bool achievementsToo);

// Peer to peer. The kind is a ZarnSteamP2PKind.
int32_t SteamProvider_SendP2PPacket(int32_t kind, uint64_t steamId, const void* data, uint32_t size, uint32_t sendType,
                                    int32_t channel);
int32_t SteamProvider_IsP2PPacketAvailable(int32_t kind, int32_t channel, uint32_t* size);
// The size and sender are both required and are 0 after a refusal, so a sender from an earlier
// packet can't be mistaken for this one's.
int32_t SteamProvider_ReadP2PPacket(int32_t kind, int32_t channel, void* data, uint32_t capacity, uint32_t* size,
                                    uint64_t* sender);
int32_t SteamProvider_AcceptP2PSession(int32_t kind, uint64_t steamId);
int32_t SteamProvider_CloseP2PSession(int32_t kind, uint64_t steamId);

// Voice
int32_t SteamProvider_StartVoiceRecording();
void SteamProvider_StopVoiceRecording();
int32_t SteamProvider_GetVoice(void* data, uint32_t capacity, uint32_t* size);
// The sample rate must lie between 11025 and 48000 Hz, both included.
int32_t SteamProvider_DecompressVoice(const void* data, uint32_t size, void* pcm, uint32_t capacity, uint32_t* pcmSize,
                                      uint32_t sampleRate);
/// In Hz; 0 when there is no answer.
uint32_t SteamProvider_GetVoiceOptimalSampleRate();
int32_t SteamProvider_SetInGameVoiceSpeaking(bool speaking);
