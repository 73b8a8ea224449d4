#pragma once

#include <cstddef>
#include <cstdint>

#include "abi/steam/codes.h"

// The records that pass between the engine and the Steam provider. Each begins with its size, so that either side can
// grow. Texts are cut to fit and terminated; IPv4 addresses and ports are in host byte order.

struct ZarnSteamServerInfo {
    uint32_t size;
    uint32_t ip;
    uint16_t gamePort;
    uint16_t queryPort;
    int32_t ping;  ///< In milliseconds.
    uint32_t appId;
    int32_t players;
    int32_t maxPlayers;
    int32_t botPlayers;
    uint32_t passwordProtected;
    uint32_t secure;
    uint32_t lastPlayed;  ///< A time stamp.
    int32_t serverVersion;
    uint64_t steamId;
    char gameDir[32];
    char map[32];
    char gameDescription[64];
    char serverName[64];
    char gameTags[128];
};
static_assert(sizeof(ZarnSteamServerInfo) == 376 && offsetof(ZarnSteamServerInfo, steamId) == 48);

/// Valid only during the callback that delivers it. ZarnSteamEventType says what the fields mean.
struct ZarnSteamEvent {
    uint32_t size;
    uint32_t type;
    int32_t result;
    uint32_t value;
    uint64_t id1;
    uint64_t id2;
    char text1[512];
    char text2[512];
    ZarnSteamServerInfo server;
};
static_assert(sizeof(ZarnSteamEvent) == 1432 && offsetof(ZarnSteamEvent, server) == 1056);

/// The engine's callbacks. The provider copies the record.
struct ZarnSteamHost {
    uint32_t size;
    uint32_t abi;
    void* context;  ///< Handed back to each callback.
    void (*log)(void* context, int32_t level, const char* text);
    void (*event)(void* context, const ZarnSteamEvent* event);
    uint64_t (*milliseconds)(void* context);
};
static_assert(sizeof(void*) != 4 || sizeof(ZarnSteamHost) == 24);

struct ZarnSteamStartup {
    uint32_t size;
    uint32_t abi;
    uint32_t appId;
    uint32_t modeBits;
    char installPath[1024];   ///< The retail game's folder.
    char steamApiPath[1024];  ///< The Steamworks library: an absolute path in UTF-8.
    char productName[128];
    char productVersion[128];
    char baseGame[128];
};
static_assert(sizeof(ZarnSteamStartup) == 2448);

/// The caller sets `size`.
struct ZarnSteamStatus {
    uint32_t size;
    uint32_t modeBits;
    uint64_t capabilities;
    uint64_t steamId;  ///< Of the signed-in user, or 0.
    uint32_t loggedOn;
    uint32_t overlayEnabled;
    uint32_t gameServerLoggedOn;
    char personaName[128];
    char ipCountry[16];
    char detail[512];
    uint32_t reserved;
};
static_assert(sizeof(ZarnSteamStatus) == 696 && offsetof(ZarnSteamStatus, detail) == 180);

struct ZarnSteamFriend {
    uint32_t size;
    uint32_t flags;
    uint64_t steamId;
    uint64_t gameId;
    uint64_t lobbyId;
    int32_t personaState;
    int32_t relationship;
    uint32_t gameAppId;  ///< The low 24 bits of `gameId`.
    uint32_t gameIp;
    uint16_t gamePort;
    uint16_t gameQueryPort;
    char personaName[128];
    char nickname[128];
    /// The rich-presence values "status", "lanIp" and "connect".
    char richStatus[512];
    char richLanIp[64];
    char richConnect[512];
    uint32_t reserved;
};
static_assert(sizeof(ZarnSteamFriend) == 1400 && offsetof(ZarnSteamFriend, richConnect) == 884);

struct ZarnSteamLobbyMember {
    uint32_t size;
    uint32_t reserved;
    uint64_t steamId;
    char name[128];
};
static_assert(sizeof(ZarnSteamLobbyMember) == 144);

struct ZarnSteamLobbyData {
    uint32_t size;
    char key[128];
    char value[512];
};
static_assert(sizeof(ZarnSteamLobbyData) == 644);

/// One result of a Workshop query.
struct ZarnSteamUgcItem {
    uint32_t size;
    uint32_t result;  ///< Steam's own code, in which 1 is success.
    uint64_t publishedFileId;
    uint32_t creatorAppId;
    uint32_t consumerAppId;
    char title[129];
    char description[8001];
    char previewUrl[1024];
    uint8_t reserved[6];
};
static_assert(sizeof(ZarnSteamUgcItem) == 9184 && offsetof(ZarnSteamUgcItem, previewUrl) == 8154);

struct ZarnSteamGameServerConfig {
    uint32_t size;
    uint32_t ip;
    uint16_t steamPort;
    uint16_t gamePort;   ///< Not 0.
    uint16_t queryPort;  ///< Not 0.
    uint16_t serverMode;
    uint32_t dedicated;  ///< Also asks for the game server's own Workshop interface.
    uint32_t passwordProtected;
    int32_t maxPlayers;  ///< Negative for no limit.
    char versionString[128];
    char product[128];
    char gameDescription[128];
    char modDir[128];
    char serverName[128];
    char mapName[128];
    char gameTags[640];
};
static_assert(sizeof(ZarnSteamGameServerConfig) == 1436 && offsetof(ZarnSteamGameServerConfig, gameTags) == 796);
