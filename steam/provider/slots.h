#pragma once

#include <cstdint>

#include "abi/steam/provider.h"

// The operations of the provider table, one function for each slot, under the slot's name.

namespace zarn::steam {

// Lifecycle.
int32_t start(const ZarnSteamHost* host, const ZarnSteamStartup* startup);
void stop();
void pump();
int32_t status(ZarnSteamStatus* out);

// Friends, avatars and the overlay.
int32_t activateOverlayToWebPage(const char* url);
int32_t activateOverlayToUser(const char* dialog, uint64_t steamId);
int32_t setRichPresence(const char* key, const char* value);
int32_t getAvatarRgba(uint64_t steamId, uint32_t size, uint8_t* rgba, uint32_t capacity, uint32_t* outWidth,
                      uint32_t* outHeight, uint32_t* outBytes);
int32_t getFriends(int32_t friendFlags, ZarnSteamFriend* records, uint32_t capacity, uint32_t* outCount);
int32_t getFriendDetails(uint64_t steamId, ZarnSteamFriend* record);

// Server lists and queries.
int32_t requestServerList(int32_t listKind, uint32_t appId);
int32_t refreshServerList();
void releaseServerList();
int32_t queryServer(uint32_t ip, uint16_t port);
void cancelServerQueries();
int32_t setFavoriteServer(uint32_t appId, uint32_t ip, uint16_t connectionPort, uint16_t queryPort, int32_t add);

// Lobbies.
int32_t createLobby(int32_t lobbyType, int32_t maxMembers);
int32_t joinLobby(uint64_t lobbyId);
int32_t leaveLobby(uint64_t lobbyId);
int32_t setLobbyGameServer(uint64_t lobbyId, uint32_t ip, uint16_t port, uint64_t serverSteamId);
int32_t inviteUserToLobby(uint64_t lobbyId, uint64_t invitee);
int32_t sendLobbyChatMessage(uint64_t lobbyId, const void* data, uint32_t size);
int32_t getLobbyMembers(uint64_t lobbyId, ZarnSteamLobbyMember* records, uint32_t capacity, uint32_t* outCount,
                        uint64_t* outOwner, int32_t* outLimit);
int32_t getLobbyData(uint64_t lobbyId, ZarnSteamLobbyData* records, uint32_t capacity, uint32_t* outCount);
int32_t setLobbyData(uint64_t lobbyId, const char* key, const char* value);
int32_t inviteUserToGame(uint64_t friendId, const char* connect);

// Workshop.
int32_t getSubscribedItems(uint64_t* ids, uint32_t capacity, uint32_t* outCount);
int32_t getItemInstallInfo(uint64_t itemId, char* folder, uint32_t folderSize, uint64_t* outSizeOnDisk,
                           uint32_t* outTimeStamp);
int32_t getItemDownloadInfo(uint64_t itemId, uint64_t* outDownloaded, uint64_t* outTotal);
int32_t downloadItem(uint64_t itemId, int32_t highPriority);
int32_t subscribeItem(uint64_t itemId);
int32_t unsubscribeItem(uint64_t itemId);
int32_t getItemState(uint64_t itemId, uint32_t* outState);
int32_t queryUgc(uint32_t page);
int32_t copyUgcResults(ZarnSteamUgcItem* records, uint32_t capacity, uint32_t* outCount, uint32_t* outTotal);

// Statistics and achievements.
int32_t requestUserStats(uint64_t steamId);
int32_t requestClientUserStats(uint64_t steamId);
int32_t getUserStatInt(uint64_t steamId, const char* name, int32_t* out);
int32_t getUserStatFloat(uint64_t steamId, const char* name, float* out);
int32_t getUserAchievement(uint64_t steamId, const char* name, uint32_t* outAchieved, uint32_t* outUnlockTime);
int32_t getAchievementDisplayAttribute(const char* name, const char* key, char* out, uint32_t capacity);
int32_t setAchievement(const char* name);
int32_t storeStats();
int32_t resetAllStats(int32_t achievementsToo);

// Authentication.
int32_t getAuthSessionTicket(void* ticket, uint32_t capacity, uint32_t* outSize, uint32_t* outTicket);
void cancelAuthTicket(uint32_t ticket);
int32_t beginAuthSession(const void* ticket, uint32_t size, uint64_t steamId);
void endAuthSession(uint64_t steamId);

// Game server.
int32_t gameServerLogOn(const ZarnSteamGameServerConfig* config);
void gameServerLogOff();
int32_t gameServerUpdateInfo(const ZarnSteamGameServerConfig* config);
int32_t gameServerGetUserStat(uint64_t steamId, const char* name, int32_t* out);
int32_t gameServerSetUserStat(uint64_t steamId, const char* name, int32_t value);
int32_t gameServerGetUserAchievement(uint64_t steamId, const char* name, uint32_t* outAchieved);
int32_t gameServerSetUserAchievement(uint64_t steamId, const char* name);
int32_t gameServerStoreUserStats(uint64_t steamId);
int32_t gameServerSteamId(uint64_t* out);
int32_t gameServerHandleIncomingPacket(const void* data, uint32_t size, uint32_t ip, uint16_t port);
int32_t gameServerGetNextOutgoingPacket(void* data, uint32_t capacity, uint32_t* outSize, uint32_t* outIp,
                                        uint16_t* outPort);
int32_t gameServerSetKeyValue(const char* key, const char* value);
int32_t gameServerUpdateUserData(uint64_t steamId, const char* name, uint32_t score);
int32_t gameServerPublicIp(uint32_t* out);
int32_t gameServerCreateUnauthenticatedUser(uint64_t* out);
int32_t gameServerSetBotPlayerCount(int32_t count);

// Peer-to-peer and voice.
int32_t sendP2PPacket(int32_t kind, uint64_t steamId, const void* data, uint32_t size, uint32_t sendType,
                      int32_t channel);
int32_t isP2PPacketAvailable(int32_t kind, int32_t channel, uint32_t* outSize);
int32_t readP2PPacket(int32_t kind, int32_t channel, void* data, uint32_t capacity, uint32_t* outSize,
                      uint64_t* outSteamId);
int32_t acceptP2PSession(int32_t kind, uint64_t steamId);
int32_t closeP2PSession(int32_t kind, uint64_t steamId);
int32_t startVoiceRecording();
void stopVoiceRecording();
int32_t getVoice(void* data, uint32_t capacity, uint32_t* outSize);
int32_t decompressVoice(const void* data, uint32_t size, void* pcm, uint32_t capacity, uint32_t* outSize,
                        uint32_t sampleRate);
uint32_t getVoiceOptimalSampleRate();
int32_t setInGameVoiceSpeaking(int32_t speaking);

// The retail game's JSON values.
int32_t readRetailJson(const void* value, char* out, uint32_t capacity, uint32_t* outLength);

}  // namespace zarn::steam
