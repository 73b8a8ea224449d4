#include "steam/provider/table.h"

#include "base/text/text.h"
#include "steam/provider/slots.h"
#include "steam/provider/state.h"

namespace zarn::steam {

namespace {

constexpr const char* kName = "Zarn-Steam";
constexpr const char* kVersion = "0.3.0";

void fillProviderTable(ZarnSteamProvider& table) {
    table = ZarnSteamProvider{};
    table.size = sizeof(table);
    table.abi = ZARN_STEAM_ABI;
    table.info.size = sizeof(table.info);
    table.info.abi = ZARN_STEAM_ABI;
    B_strncpyz(table.info.name, kName);
    B_strncpyz(table.info.version, kVersion);

    table.start = start;
    table.stop = stop;
    table.pump = pump;
    table.status = status;
    table.activateOverlayToWebPage = activateOverlayToWebPage;
    table.activateOverlayToUser = activateOverlayToUser;
    table.setRichPresence = setRichPresence;
    table.requestServerList = requestServerList;
    table.refreshServerList = refreshServerList;
    table.releaseServerList = releaseServerList;
    table.createLobby = createLobby;
    table.joinLobby = joinLobby;
    table.leaveLobby = leaveLobby;
    table.setLobbyGameServer = setLobbyGameServer;
    table.inviteUserToLobby = inviteUserToLobby;
    table.sendLobbyChatMessage = sendLobbyChatMessage;
    table.getSubscribedItems = getSubscribedItems;
    table.getItemInstallInfo = getItemInstallInfo;
    table.getItemDownloadInfo = getItemDownloadInfo;
    table.downloadItem = downloadItem;
    table.subscribeItem = subscribeItem;
    table.unsubscribeItem = unsubscribeItem;
    table.requestUserStats = requestUserStats;
    table.getAuthSessionTicket = getAuthSessionTicket;
    table.cancelAuthTicket = cancelAuthTicket;
    table.beginAuthSession = beginAuthSession;
    table.endAuthSession = endAuthSession;
    table.gameServerLogOn = gameServerLogOn;
    table.gameServerLogOff = gameServerLogOff;
    table.gameServerUpdateInfo = gameServerUpdateInfo;
    table.gameServerGetUserStat = gameServerGetUserStat;
    table.gameServerSetUserStat = gameServerSetUserStat;
    table.gameServerGetUserAchievement = gameServerGetUserAchievement;
    table.gameServerSetUserAchievement = gameServerSetUserAchievement;
    table.gameServerStoreUserStats = gameServerStoreUserStats;
    table.readRetailJson = readRetailJson;
    table.getItemState = getItemState;
    table.getAvatarRgba = getAvatarRgba;
    table.getFriends = getFriends;
    table.getFriendDetails = getFriendDetails;
    table.queryUgc = queryUgc;
    table.copyUgcResults = copyUgcResults;
    table.sendP2PPacket = sendP2PPacket;
    table.isP2PPacketAvailable = isP2PPacketAvailable;
    table.readP2PPacket = readP2PPacket;
    table.acceptP2PSession = acceptP2PSession;
    table.closeP2PSession = closeP2PSession;
    table.startVoiceRecording = startVoiceRecording;
    table.stopVoiceRecording = stopVoiceRecording;
    table.getVoice = getVoice;
    table.decompressVoice = decompressVoice;
    table.getVoiceOptimalSampleRate = getVoiceOptimalSampleRate;
    table.gameServerSteamId = gameServerSteamId;
    table.requestClientUserStats = requestClientUserStats;
    table.getUserStatInt = getUserStatInt;
    table.getUserStatFloat = getUserStatFloat;
    table.getUserAchievement = getUserAchievement;
    table.getAchievementDisplayAttribute = getAchievementDisplayAttribute;
    table.setAchievement = setAchievement;
    table.storeStats = storeStats;
    table.resetAllStats = resetAllStats;
    table.getLobbyMembers = getLobbyMembers;
    table.getLobbyData = getLobbyData;
    table.setLobbyData = setLobbyData;
    table.inviteUserToGame = inviteUserToGame;
    table.gameServerHandleIncomingPacket = gameServerHandleIncomingPacket;
    table.gameServerGetNextOutgoingPacket = gameServerGetNextOutgoingPacket;
    table.gameServerSetKeyValue = gameServerSetKeyValue;
    table.gameServerUpdateUserData = gameServerUpdateUserData;
    table.gameServerPublicIp = gameServerPublicIp;
    table.gameServerCreateUnauthenticatedUser = gameServerCreateUnauthenticatedUser;
    table.setFavoriteServer = setFavoriteServer;
    table.queryServer = queryServer;
    table.cancelServerQueries = cancelServerQueries;
    table.gameServerSetBotPlayerCount = gameServerSetBotPlayerCount;
    table.setInGameVoiceSpeaking = setInGameVoiceSpeaking;
}

}  // namespace

const ZarnSteamProvider* Provider_GetTable(uint32_t abi) {
    if (abi != ZARN_STEAM_ABI) return nullptr;
    ZarnSteamProvider& table = Provider_Table();
    if (table.size == 0) fillProviderTable(table);
    return &table;
}

}  // namespace zarn::steam
