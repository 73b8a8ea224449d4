#pragma once

#include <type_traits>

#include "abi/steam/provider.h"

// The operations of the provider table: one function for each slot, under the slot's name and of the slot's own type,
// so that the table's declaration is the only one.

/// Every slot that the module fills, in the table's order.
// clang-format off
#define ZARN_STEAM_PROVIDER_SLOTS(SLOT) \
    SLOT(start) SLOT(stop) SLOT(pump) SLOT(status) \
    SLOT(activateOverlayToWebPage) SLOT(activateOverlayToUser) SLOT(setRichPresence) \
    SLOT(requestServerList) SLOT(refreshServerList) SLOT(releaseServerList) \
    SLOT(createLobby) SLOT(joinLobby) SLOT(leaveLobby) SLOT(setLobbyGameServer) SLOT(inviteUserToLobby) \
    SLOT(sendLobbyChatMessage) \
    SLOT(getSubscribedItems) SLOT(getItemInstallInfo) SLOT(getItemDownloadInfo) SLOT(downloadItem) \
    SLOT(subscribeItem) SLOT(unsubscribeItem) \
    SLOT(requestUserStats) \
    SLOT(getAuthSessionTicket) SLOT(cancelAuthTicket) SLOT(beginAuthSession) SLOT(endAuthSession) \
    SLOT(gameServerLogOn) SLOT(gameServerLogOff) SLOT(gameServerUpdateInfo) \
    SLOT(gameServerGetUserStat) SLOT(gameServerSetUserStat) SLOT(gameServerGetUserAchievement) \
    SLOT(gameServerSetUserAchievement) SLOT(gameServerStoreUserStats) \
    SLOT(readRetailJson) SLOT(getItemState) SLOT(getAvatarRgba) SLOT(getFriends) SLOT(getFriendDetails) \
    SLOT(queryUgc) SLOT(copyUgcResults) \
    SLOT(sendP2PPacket) SLOT(isP2PPacketAvailable) SLOT(readP2PPacket) SLOT(acceptP2PSession) SLOT(closeP2PSession) \
    SLOT(startVoiceRecording) SLOT(stopVoiceRecording) SLOT(getVoice) SLOT(decompressVoice) \
    SLOT(getVoiceOptimalSampleRate) \
    SLOT(gameServerSteamId) \
    SLOT(requestClientUserStats) SLOT(getUserStatInt) SLOT(getUserStatFloat) SLOT(getUserAchievement) \
    SLOT(getAchievementDisplayAttribute) SLOT(setAchievement) SLOT(storeStats) SLOT(resetAllStats) \
    SLOT(getLobbyMembers) SLOT(getLobbyData) SLOT(setLobbyData) SLOT(inviteUserToGame) \
    SLOT(gameServerHandleIncomingPacket) SLOT(gameServerGetNextOutgoingPacket) \
    SLOT(gameServerSetKeyValue) SLOT(gameServerUpdateUserData) SLOT(gameServerPublicIp) \
    SLOT(gameServerCreateUnauthenticatedUser) \
    SLOT(setFavoriteServer) SLOT(queryServer) SLOT(cancelServerQueries) \
    SLOT(gameServerSetBotPlayerCount) SLOT(setInGameVoiceSpeaking)
// clang-format on

namespace zarn::steam {

#define ZARN_STEAM_DECLARE_SLOT(slot) std::remove_pointer_t<decltype(ZarnSteamProvider::slot)> slot;
ZARN_STEAM_PROVIDER_SLOTS(ZARN_STEAM_DECLARE_SLOT)
#undef ZARN_STEAM_DECLARE_SLOT

}  // namespace zarn::steam
