#pragma once

#include <cstdint>

// The numbers that the engine and the Steam provider module agree on.

constexpr uint32_t ZARN_STEAM_ABI = 0x10000;

/// What an operation answers, and what an event reports.
enum ZarnSteamResult : int32_t {
    ZARN_STEAM_OK = 0,
    ZARN_STEAM_PENDING = 1,        ///< Started, queued, or not there yet.
    ZARN_STEAM_UNAVAILABLE = -1,   ///< No Steam library, or no signed-in user.
    ZARN_STEAM_BAD_ARGUMENT = -2,  ///< Also: an interface that the operation needs is missing.
    ZARN_STEAM_INACTIVE = -3,      ///< The interface is not running.
    ZARN_STEAM_UNSUPPORTED = -4,
    ZARN_STEAM_FAILED = -5,
    ZARN_STEAM_BUFFER_TOO_SMALL = -6,  ///< The count or size that is needed has been written.
};

/// Whether an operation was carried out, or at least started.
constexpr bool ZarnSteam_Accepted(int32_t result) { return result == ZARN_STEAM_OK || result == ZARN_STEAM_PENDING; }

// Capability bits. The host calls an operation only while its bit is set.
constexpr uint64_t ZARN_STEAM_CAP_CLIENT = 0x1;
constexpr uint64_t ZARN_STEAM_CAP_IDENTITY = 0x2;
constexpr uint64_t ZARN_STEAM_CAP_OVERLAY = 0x4;
constexpr uint64_t ZARN_STEAM_CAP_RICH_PRESENCE = 0x8;
constexpr uint64_t ZARN_STEAM_CAP_LOBBIES = 0x10;
constexpr uint64_t ZARN_STEAM_CAP_SERVER_LISTS = 0x20;
constexpr uint64_t ZARN_STEAM_CAP_WORKSHOP = 0x40;
constexpr uint64_t ZARN_STEAM_CAP_STATS = 0x80;
constexpr uint64_t ZARN_STEAM_CAP_AUTH = 0x100;
constexpr uint64_t ZARN_STEAM_CAP_GAME_SERVER = 0x200;
constexpr uint64_t ZARN_STEAM_CAP_GAME_SERVER_STATS = 0x400;
constexpr uint64_t ZARN_STEAM_CAP_RETAIL_JSON = 0x800;
constexpr uint64_t ZARN_STEAM_CAP_AVATARS = 0x1000;
constexpr uint64_t ZARN_STEAM_CAP_FRIENDS = 0x2000;
constexpr uint64_t ZARN_STEAM_CAP_UGC_QUERY = 0x4000;
constexpr uint64_t ZARN_STEAM_CAP_CALLBACKS = 0x8000;
constexpr uint64_t ZARN_STEAM_CAP_P2P = 0x10000;
constexpr uint64_t ZARN_STEAM_CAP_GAME_SERVER_P2P = 0x20000;
constexpr uint64_t ZARN_STEAM_CAP_VOICE = 0x40000;
constexpr uint64_t ZARN_STEAM_CAP_STATS_STORE = 0x80000;
constexpr uint64_t ZARN_STEAM_CAP_LOBBY_DATA = 0x100000;
constexpr uint64_t ZARN_STEAM_CAP_GAME_SERVER_PACKETS = 0x200000;
constexpr uint64_t ZARN_STEAM_CAP_GAME_SERVER_RULES = 0x400000;
constexpr uint64_t ZARN_STEAM_CAP_FAVORITES = 0x800000;
constexpr uint64_t ZARN_STEAM_CAP_SERVER_QUERIES = 0x1000000;
/// Logon with an account token. It has no operation of its own, and our provider never sets it.
constexpr uint64_t ZARN_STEAM_CAP_GAME_SERVER_TOKEN = 0x2000000;

// The roles that a provider is started in.
constexpr uint32_t kSteamModeClient = 1;
constexpr uint32_t kSteamModeGameServer = 2;

enum ZarnSteamLogLevel : int32_t { kSteamLogDeveloper, kSteamLogInfo, kSteamLogWarning, kSteamLogError };

enum ZarnSteamAvatarSize : uint32_t { kSteamAvatarSmall, kSteamAvatarMedium, kSteamAvatarLarge };

/// Whose networking interface a peer-to-peer operation uses.
enum ZarnSteamP2PKind : int32_t { kSteamP2PClient = 1, kSteamP2PGameServer = 2 };

// The peer traffic between a server and its players: the server's statistics reports, and voice, which the server
// relays to the others.
constexpr int32_t kSteamPeerReportChannel = 0;
constexpr int32_t kSteamPeerVoiceChannel = 1;
/// Steam's send types, as the peer traffic uses them.
constexpr uint32_t kSteamSendUnreliable = 1;
constexpr uint32_t kSteamSendReliable = 2;
/// The most compressed voice that one packet carries, in bytes.
constexpr uint32_t kSteamPeerMaxVoiceBytes = 16384;

// Bits of a Workshop item's state.
constexpr uint32_t kSteamItemSubscribed = 0x1;
constexpr uint32_t kSteamItemInstalled = 0x4;

// Bits of ZarnSteamFriend::flags.
constexpr uint32_t kSteamFriendHasNickname = 0x1;
constexpr uint32_t kSteamFriendInGame = 0x2;
constexpr uint32_t kSteamFriendInThisGame = 0x4;

// The parts of a server query.
constexpr uint32_t kSteamQueryPing = 0x1;
constexpr uint32_t kSteamQueryPlayers = 0x2;
constexpr uint32_t kSteamQueryRules = 0x4;

/// Each comment names the fields of ZarnSteamEvent that the type fills besides `result`; the rest are zero.
enum ZarnSteamEventType : uint32_t {
    ZARN_STEAM_EVENT_PROVIDER_READY = 1,           ///< text1 provider name, text2 remark
    ZARN_STEAM_EVENT_PROVIDER_STOPPED = 2,         ///< text1 provider name, text2 remark
    ZARN_STEAM_EVENT_MESSAGE = 3,                  ///< text1 message for the user
    ZARN_STEAM_EVENT_OVERLAY_ACTIVATED = 4,        ///< text1 "1" opened, "0" closed
    ZARN_STEAM_EVENT_JOIN_REQUESTED = 5,           ///< id1 friend, text1 connect text
    ZARN_STEAM_EVENT_SERVER_CHANGE_REQUESTED = 6,  ///< text1 address, text2 password
    ZARN_STEAM_EVENT_SERVER_LIST_STARTED = 7,      ///< id1 list kind
    ZARN_STEAM_EVENT_SERVER_RESPONDED = 8,         ///< id1 server, server
    ZARN_STEAM_EVENT_SERVER_LIST_COMPLETE = 9,
    ZARN_STEAM_EVENT_LOBBY_CREATED = 10,             ///< id1 lobby
    ZARN_STEAM_EVENT_LOBBY_ENTERED = 11,             ///< id1 lobby
    ZARN_STEAM_EVENT_LOBBY_LEFT = 12,                ///< id1 lobby
    ZARN_STEAM_EVENT_LOBBY_CHAT = 13,                ///< value 1, id1 lobby, id2 sender, text1 message
    ZARN_STEAM_EVENT_UGC_QUERY_DONE = 14,            ///< value items cached, id1 call, id2 items matching, text1 remark
    ZARN_STEAM_EVENT_DOWNLOAD_RESULT = 15,           ///< id1 item, value time stamp, id2 size, text1 folder
    ZARN_STEAM_EVENT_STATS_RECEIVED = 16,            ///< id1 user
    ZARN_STEAM_EVENT_AUTH_TICKET = 17,               ///< id1 user, text2 Steam's response
    ZARN_STEAM_EVENT_GAME_SERVER_LOGGED_ON = 18,     ///< text1 server name (while pending), text2 remark
    ZARN_STEAM_EVENT_GAME_SERVER_DISCONNECTED = 19,  ///< text2 remark
    ZARN_STEAM_EVENT_GAME_SERVER_STATS_STORED = 20,  ///< id1 user
    ZARN_STEAM_EVENT_ITEM_INSTALLED = 21,            ///< id1 item, value time stamp, id2 size, text1 folder
    ZARN_STEAM_EVENT_LOBBY_MEMBER_CHANGED = 22,      ///< value change bits, id1 lobby, id2 member, text2 who did it
    ZARN_STEAM_EVENT_LOBBY_DATA_UPDATED = 23,        ///< id1 lobby, id2 member
    ZARN_STEAM_EVENT_LOBBY_GAME_CREATED = 24,        ///< id1 lobby, id2 server, server address and id
    ZARN_STEAM_EVENT_LOBBY_KICKED = 25,              ///< value 1 for a lost connection, id1 lobby, id2 admin
    ZARN_STEAM_EVENT_LOBBY_JOIN_REQUESTED = 26,      ///< id1 lobby, id2 friend
    ZARN_STEAM_EVENT_AVATAR_LOADED = 27,             ///< value width | height << 16, id1 user, id2 image
    ZARN_STEAM_EVENT_PERSONA_CHANGED = 28,           ///< value change bits, id1 user
    ZARN_STEAM_EVENT_RICH_PRESENCE_CHANGED = 29,     ///< value application, id1 friend
    ZARN_STEAM_EVENT_P2P_SESSION_REQUEST = 31,       ///< value kind, id1 user
    ZARN_STEAM_EVENT_P2P_SESSION_FAILED = 32,        ///< value kind, id1 user, id2 Steam's error
    ZARN_STEAM_EVENT_SERVER_PING = 33,               ///< id1 server, server
    ZARN_STEAM_EVENT_SERVER_PLAYER = 34,             ///< id2 score (signed), text1 name, text2 seconds played
    ZARN_STEAM_EVENT_SERVER_RULE = 35,               ///< text1 name, text2 value
    ZARN_STEAM_EVENT_SERVER_QUERY_COMPLETE = 36,     ///< value parts answered, id2 parts failed, server address
};
