/*
 * Describes the part of Steamworks that is reached through pointers looked up by name, so that a
 * user of it need not link against the library. One macro list of exports yields the struct of
 * function pointers, the table of names and offsets by which it can be filled, and, on request,
 * the declarations. Answers come in two ways: an export returns or fills something at once, or
 * Steam later calls a CallbackBase or a response object with a record. A SteamCallHandle ties a
 * request to its later answer, and the static assertions pin the record layouts.
 */
#pragma once

#include <cstddef>
#include <cstdint>

// The Steamworks library as the provider module sees it: the flat exports that it binds by name, and the records that
// pass through them. The provider and any library that stands in for Steam compile against this one definition.
//
// Steam's records are laid out with 4-byte packing on every target, so a 64-bit field may sit at an offset that is
// not a multiple of 8. They come from foreign memory of unknown alignment: copy them out with memcpy before reading.

// Steam's interfaces are opaque. The game server's networking and Workshop interfaces are of the client's kinds.
struct SteamUserInterface;
// Declared but not defined here, so code can hold only pointers to these types. Being separate
// types, they let the compiler refuse a friends pointer passed to an export that wants the utils
// one.
struct SteamFriendsInterface;
struct SteamUtilsInterface;
struct SteamMatchmakingInterface;
// SteamUGC and SteamGameServerUGC both return this type, so the compiler cannot tell the client's
// pointer from the server's; the caller has to keep them apart.
struct SteamUgcInterface;
struct SteamUserStatsInterface;
struct SteamMatchmakingServersInterface;
// Returned by SteamNetworking and SteamGameServerNetworking alike. A packet sent through the wrong
// one would go out under the other side's identity.
struct SteamNetworkingInterface;
struct SteamGameServerInterface;
struct SteamGameServerStatsInterface;
/// One server list request; null when none.
struct SteamServerListRequestTag;
using SteamServerListRequest = SteamServerListRequestTag*;

/// A handle of an asynchronous Steam call; 0 means that the request failed.
using SteamCallHandle = uint64_t;
/// The handle of a Workshop query; 0 and kSteamInvalidUgcQuery are no query.
using SteamUgcQueryHandle = uint64_t;
// The operand is already a uint64_t, so ~ flips all 64 bits without relying on a sign extension:
// 0xFFFFFFFFFFFFFFFF.
constexpr SteamUgcQueryHandle kSteamInvalidUgcQuery = ~uint64_t{0};
/// A query of one server (ping, players or rules); kSteamNoServerQuery when it did not start.
using SteamServerQueryHandle = int32_t;
// Zero is not the mark of failure here, unlike for a SteamCallHandle. A test such as `if (query)`
// would take a failed query for a running one, because -1 counts as true.
constexpr SteamServerQueryHandle kSteamNoServerQuery = -1;

/// What Steam calls back. Steam keeps the object's address while it is registered, and calls the three operations
/// through the object's table of virtual functions, in this order. A registered callback runs with Run inside
/// SteamAPI_RunCallbacks (client callbacks) or SteamGameServer_RunCallbacks (game-server callbacks, by the flags); a
/// call result runs once with RunWithCall, inside the run-callbacks call of its side, when its call completes.
class CallbackBase {
public:
    /// A call result, or a callback that Steam delivers with its call handle.
    virtual void RunWithCall(void* data, bool ioFailure, SteamCallHandle call) = 0;
    // Gets the record alone, without a failure flag or a call handle. The pointer is untyped, so
    // callbackId settles which record it may be cast to.
    virtual void Run(void* data) = 0;
    /// The size in bytes of the data that the callback expects.
    virtual int32_t DataSize() = 0;

    /// kSteamCallbackClient or kSteamCallbackGameServer.
    uint8_t flags = 0;
    // Aligned to 4, so three bytes of padding follow the flags byte. On 64 bits the table pointer
    // takes 8 bytes, which puts the flags at 8, the id at 12 and the size at 16.
    int32_t callbackId = 0;

protected:
    CallbackBase() = default;
    // The parameters hide the members of the same name. In `flags(flags)` the outer name is the
    // member and the inner one the parameter.
    CallbackBase(uint8_t flags, int32_t callbackId) : flags(flags), callbackId(callbackId) {}
    // Protected and not virtual: outside code cannot delete an object through a CallbackBase
    // pointer, and the table holds no destructor entries beside the three operations that Steam
    // calls. A derived object has to be unregistered before it dies, because Steam would otherwise
    // call through a dangling address.
    ~CallbackBase() = default;
};
/// On 32 bits: the table pointer, the flags byte at 4 and the id at 8.
static_assert(sizeof(void*) != 4 || sizeof(CallbackBase) == 12);

constexpr uint8_t kSteamCallbackClient = 0;
// A bit, not a count. The Steamworks headers use bit 0x01 of the same byte to mark a registered
// object, so a registered server callback may hold 0x03; test with & rather than ==.
constexpr uint8_t kSteamCallbackGameServer = 2;

/// Steam's own result code for success in callback records.
constexpr int32_t kSteamResultOk = 1;

/// The callbacks and call results that the provider registers.
enum SteamCallbackId : int32_t {
    // Ids 101 to 103 are not peculiar to servers: Steam raises them for the user's own connection
    // too. An object needs kSteamCallbackGameServer in its flags to hear the server's.
    kSteamGameServerConnectedId = 101,
    kSteamGameServerConnectFailureId = 102,
    kSteamGameServerDisconnectedId = 103,
    // The verdict that follows a begin-auth-session call answered with kSteamBeginAuthOk; until it
    // comes, the ticket has only been taken in for checking.
    kSteamValidateAuthTicketId = 143,
    kSteamPersonaStateChangeId = 304,
    kSteamOverlayActivatedId = 331,
    kSteamServerChangeRequestedId = 332,
    // Brings a lobby id, whereas 337 brings a connect text. A user can join a friend either way,
    // so handling one does not cover the other.
    kSteamLobbyJoinRequestedId = 333,
    // Ends the wait that kSteamAvatarLoading announces: the image handle that the export could not
    // give yet comes in this record.
    kSteamAvatarImageLoadedId = 334,
    kSteamFriendRichPresenceId = 336,
    kSteamRichPresenceJoinRequestedId = 337,
    // The call result of JoinLobby, but also raised as a callback after CreateLobby, so the
    // creator of a lobby sees it in addition to 513.
    kSteamLobbyEnterId = 504,
    kSteamLobbyDataUpdateId = 505,
    kSteamLobbyChatUpdateId = 506,
    kSteamLobbyChatMessageId = 507,
    kSteamLobbyGameCreatedId = 509,
    kSteamLobbyKickedId = 512,
    // The call result of CreateLobby. A lobby that Steam refuses to make is reported here, since
    // the export itself returns no more than a handle.
    kSteamLobbyCreatedId = 513,
    // 1101 answers RequestUserStats of the client's interface and 1800 that of the game server's.
    // Their records differ: SteamUserStatsReceived has a leading 64-bit field that
    // SteamGameServerStatsResult lacks.
    kSteamUserStatsReceivedId = 1101,
    kSteamP2PSessionRequestId = 1202,
    kSteamP2PSessionConnectFailId = 1203,
    // 1800 and 1801 share one record, so only the id tells a load from a store.
    kSteamGameServerStatsReceivedId = 1800,
    kSteamGameServerStatsStoredId = 1801,
    // The call result of SendQueryUGCRequest. The query handle outlives it and has to be given
    // back with ReleaseQueryUGCRequest.
    kSteamUgcQueryCompletedId = 3401,
    kSteamItemInstalledId = 3405,
    kSteamDownloadItemResultId = 3406,
};

/// The chat entry type of a chat message.
constexpr int32_t kSteamChatEntryMessage = 1;
/// The lobby-enter response for success.
constexpr uint32_t kSteamLobbyEnterSuccess = 1;
/// What the avatar exports answer while Steam still loads the picture.
constexpr int32_t kSteamAvatarLoading = -1;
/// The list flag of the favourites list.
constexpr uint32_t kSteamFavoriteListFlag = 1;
/// A Workshop query of all items ranked by publication date, over every kind of item.
constexpr int32_t kSteamUgcQueryByPublicationDate = 1;
// Passed as matchingType, beside kSteamUgcQueryByPublicationDate as queryType. Both parameters are
// int32_t, so an exchange of the two would compile and ask for something else.
constexpr int32_t kSteamUgcMatchingItems = 0;

// The voice codes of GetVoice and DecompressVoice.
enum SteamVoiceResult : int32_t {
    // The exports return a plain int32_t, so a value outside this list can arrive, and a switch
    // over the codes needs a branch for it.
    kSteamVoiceOk = 0,
    kSteamVoiceNotInitialized = 1,
    // Marks the true end of a recording. After StopVoiceRecording Steam still hands out what it
    // had captured, so a reader that stops polling before this answer loses the last words.
    kSteamVoiceNotRecording = 2,
    // Not an error: recording is on, but nothing new has been captured since the last poll.
    kSteamVoiceNoData = 3,
    // After DecompressVoice the written count then holds the size that is needed, so the call can
    // be repeated with a larger buffer.
    kSteamVoiceBufferTooSmall = 4,
    kSteamVoiceDataCorrupted = 5,
};

/// The begin-auth-session answer for a ticket that Steam will now check.
constexpr int32_t kSteamBeginAuthOk = 0;
/// The auth verdict that accepts the user.
constexpr int32_t kSteamAuthResponseOk = 0;

#pragma pack(push, 4)

// Callback data, one record for each callback id. Fields named `unread` are Steam's and not read by the provider.

struct SteamOverlayActivated {
    // A byte and not a bool: reading a bool that holds anything but 0 or 1 is undefined, whereas a
    // foreign byte can be compared with 0 whatever it holds. The same goes for the one-byte flags
    // of the records below.
    uint8_t active;
};
// Only char arrays, so there is no padding and the size is 64 + 64 = 128. With its terminating NUL
// a text has 63 bytes at most.
struct SteamServerChangeRequested {
    char server[64];
    char password[64];
};
struct SteamLobbyJoinRequested {
    uint64_t lobby;
    uint64_t friendId;
};
// 8 + 3 * 4 = 20 bytes. Default alignment would round this up to 24 on targets that align a 64-bit
// id to 8; packing to 4 leaves it at 20.
struct SteamAvatarImageLoaded {
    uint64_t user;
    int32_t image;
    // GetImageRGBA takes its capacity in bytes, four for each pixel: a picture of 64 by 64 needs
    // 64 * 64 * 4 = 16384.
    int32_t width;
    int32_t height;
};
struct SteamRichPresenceJoinRequested {
    uint64_t friendId;
    // Holds up to 255 bytes and the NUL. The text originates with another user, so its form is not
    // guaranteed and has to be checked before it is acted on.
    char connect[256];
};
struct SteamLobbyEnter {
    uint64_t lobby;
    uint8_t unread[8];
    uint32_t response;  ///< kSteamLobbyEnterSuccess
    // Without these four bytes the record would end at 20: its alignment is 4, so the compiler
    // adds no tail of its own.
    uint8_t padding[4];
};
struct SteamLobbyDataUpdate {
    uint64_t lobby;
    // Equal to `lobby` when the lobby's own data changed, otherwise the member whose data changed.
    uint64_t member;
    uint32_t success;
    uint8_t padding[4];
};
struct SteamLobbyChatUpdate {
    uint64_t lobby;
    // Who entered or left; `changedBy` is who caused it, and differs when, for example, one member
    // removes another.
    uint64_t changed;
    uint64_t changedBy;
    // A set of bits, so a single change is tested with &. It lies at 24, after three ids of 8
    // bytes.
    uint32_t stateChange;
    uint8_t padding[4];
};
// Announces a message without carrying it: `lobby` and `entryId` go to GetLobbyChatEntry, which
// copies the text out.
struct SteamLobbyChatMessage {
    uint64_t lobby;
    uint64_t user;
    // Has to be compared with kSteamChatEntryMessage before the entry is treated as text, as Steam
    // reports other kinds of entry through the same callback.
    uint8_t entryType;
    uint8_t padding[3];
    uint32_t entryId;
};
struct SteamLobbyGameCreated {
    uint64_t lobby;
    // Either this id or the address with its port may be zero, as SetLobbyGameServer lets the
    // lobby's owner give one without the other.
    uint64_t server;
    uint32_t ip;
    uint16_t port;
    uint8_t padding[2];
};
struct SteamLobbyKicked {
    uint64_t lobby;
    uint64_t admin;
    uint32_t byDisconnect;
    uint8_t padding[4];
};
struct SteamLobbyCreated {
    // `lobby` means something only when this is kSteamResultOk.
    uint32_t result;
    // Keeps `lobby` at 8. Packed to 4, it would otherwise move up to offset 4 and the record would
    // shrink to 12 bytes.
    uint8_t padding[4];
    uint64_t lobby;
};
struct SteamUserStatsReceived {
    uint64_t unread;
    uint32_t result;
    // Lies at 8 + 4 = 12, which is no multiple of 8. Aligned to 8 it would move to 16, and a read
    // there would pick up half of the id and four bytes of padding.
    uint64_t user;
    uint8_t padding[4];
};
// Has no result field, unlike SteamDownloadItemResult: its arrival alone says that the item is in
// place.
struct SteamItemInstalled {
    uint32_t appId;
    uint8_t padding[4];
    uint64_t item;
};
struct SteamDownloadItemResult {
    // Steam raises this for downloads of other applications too, so the number has to be compared
    // with our own before `item` is used.
    uint32_t appId;
    uint8_t padding[4];
    uint64_t item;
    uint32_t result;
    uint8_t padding2[4];
};
struct SteamPersonaStateChange {
    uint64_t user;
    // Several bits can be set in one callback, so a new name and a new avatar may arrive together.
    int32_t changeFlags;
    uint8_t padding[4];
};
struct SteamFriendRichPresence {
    uint64_t friendId;
    uint32_t appId;
    uint8_t padding[4];
};
// The remote user's packets are held back until AcceptP2PSessionWithUser is called for this id or
// something is sent to it.
struct SteamP2PSessionRequest {
    uint64_t remote;
};
struct SteamP2PSessionConnectFail {
    uint64_t remote;
    // One byte at offset 8, followed by seven of padding. Reading a wider integer there would mix
    // in bytes that mean nothing.
    uint8_t error;
    uint8_t padding[7];
};
// Steam's record has no fields. In C++ even an empty type takes one byte, which `unread` stands
// for.
struct SteamGameServerConnected {
    uint8_t unread;
};
/// Callbacks 102 and 103.
struct SteamGameServerConnection {
    uint32_t unread;
};
/// Callbacks 1800 and 1801.
struct SteamGameServerStatsResult {
    // Four bytes wide, so `user` follows at offset 4 and the record ends at 12. Aligned to 8, the
    // id would move to 8 and the size grow to 16.
    uint32_t result;
    uint64_t user;
};
// Can arrive again later for the same user, for instance when the player cancels the ticket, so a
// handler has to cope with a refusal that follows an approval.
struct SteamValidateAuthTicket {
    uint64_t user;
    int32_t response;
    uint64_t unread;
};
struct SteamUgcQueryCompleted {
    SteamUgcQueryHandle query;
    int32_t result;
    // The results of this page: the valid indices for GetQueryUGCResult are 0 to returned - 1.
    // `totalMatching` counts the matches of all pages, so it can be larger and must not bound that
    // loop.
    uint32_t returned;
    uint32_t totalMatching;
    uint8_t fromCache;
    uint8_t padding[3];
};

// What the other calls fill.

/// What GetFriendGamePlayed writes.
struct SteamFriendGame {
    // A CGameID, in which the application number is only the low 24 bits. The other bits have to
    // be masked off before a comparison with an application number.
    uint64_t gameId;
    uint32_t ip;
    uint16_t gamePort;
    uint16_t queryPort;
    uint64_t lobby;
};

/// A server of a server list or query.
struct SteamServerRecord {
    // The port that the game itself uses. `queryPort` is the one that PingServer, PlayerDetails
    // and ServerRules need, and the two may differ.
    uint16_t connectionPort;
    uint16_t queryPort;
    // In host byte order, as PingServer and the favourites exports expect it, so it can be passed
    // on without swapping.
    uint32_t ip;
    int32_t ping;
    // Zero for a server that is listed but did not answer; its ping and player counts then say
    // nothing about its present state.
    uint8_t hadSuccessfulResponse;
    uint8_t padding;
    // Begins at 14, straight after the padding byte, because char arrays need no alignment. The
    // three texts end at 46, 78 and 142.
    char gameDir[32];
    char map[32];
    char gameDescription[64];
    // Rounds 142 up to 144, so that `appId` starts on a multiple of 4.
    uint8_t padding2[2];
    uint32_t appId;
    int32_t players;
    int32_t maxPlayers;
    int32_t botPlayers;
    uint8_t password;
    uint8_t secure;
    uint8_t padding3[2];
    uint32_t lastPlayed;
    int32_t serverVersion;
    char serverName[64];
    char gameTags[128];
    // Starts at 236 + 128 = 364, a multiple of 4 but not of 8. It should be read through the
    // packed member or with memcpy; a uint64_t* to it would promise the compiler an alignment that
    // the field lacks.
    uint64_t steamId;
};

/// The part of a Workshop item's details that the provider reads. Steam's record is longer: it is written into a
/// buffer of kSteamUgcDetailsBufferSize bytes.
struct SteamUgcDetails {
    uint64_t item;
    // The result of this item alone: a query can succeed as a whole and still hold an item that
    // Steam could not supply.
    int32_t result;
    uint8_t unread[4];
    uint32_t creatorAppId;
    uint32_t consumerAppId;
    // Takes an odd 129 bytes, so `description` starts at 24 + 129 = 153. That text ends at 8153,
    // and the size is rounded up to 8156.
    char title[129];
    char description[8000];
};
// GetQueryUGCResult takes a SteamUgcDetails*, so a plain object of 8156 bytes would compile as its
// argument, yet Steam would write past its end. Pass the start of a buffer of this size instead.
constexpr size_t kSteamUgcDetailsBufferSize = 12288;

#pragma pack(pop)

// A field that is added, dropped or widened stops the build here instead of shifting the later
// fields of a record that Steam fills. The size alone would not show two exchanged fields; the
// offset checks do so for the fields they name.
static_assert(sizeof(SteamOverlayActivated) == 1 && sizeof(SteamServerChangeRequested) == 128);
static_assert(sizeof(SteamLobbyJoinRequested) == 16 && sizeof(SteamAvatarImageLoaded) == 20);
static_assert(sizeof(SteamRichPresenceJoinRequested) == 264);
static_assert(sizeof(SteamLobbyEnter) == 24 && offsetof(SteamLobbyEnter, response) == 16);
static_assert(sizeof(SteamLobbyDataUpdate) == 24 && offsetof(SteamLobbyDataUpdate, success) == 16);
static_assert(sizeof(SteamLobbyChatUpdate) == 32 && offsetof(SteamLobbyChatUpdate, stateChange) == 24);
static_assert(sizeof(SteamLobbyChatMessage) == 24 && offsetof(SteamLobbyChatMessage, entryId) == 20);
static_assert(sizeof(SteamLobbyGameCreated) == 24 && offsetof(SteamLobbyGameCreated, port) == 20);
static_assert(sizeof(SteamLobbyKicked) == 24 && offsetof(SteamLobbyKicked, byDisconnect) == 16);
static_assert(sizeof(SteamLobbyCreated) == 16 && offsetof(SteamLobbyCreated, lobby) == 8);
static_assert(sizeof(SteamUserStatsReceived) == 24 && offsetof(SteamUserStatsReceived, user) == 12);
static_assert(sizeof(SteamItemInstalled) == 16 && offsetof(SteamItemInstalled, item) == 8);
static_assert(sizeof(SteamDownloadItemResult) == 24 && offsetof(SteamDownloadItemResult, result) == 16);
static_assert(sizeof(SteamPersonaStateChange) == 16 && sizeof(SteamFriendRichPresence) == 16);
static_assert(sizeof(SteamP2PSessionRequest) == 8 && sizeof(SteamP2PSessionConnectFail) == 16);
static_assert(sizeof(SteamGameServerConnected) == 1 && sizeof(SteamGameServerConnection) == 4);
static_assert(sizeof(SteamGameServerStatsResult) == 12 && offsetof(SteamGameServerStatsResult, user) == 4);
static_assert(sizeof(SteamValidateAuthTicket) == 20 && offsetof(SteamValidateAuthTicket, response) == 8);
static_assert(sizeof(SteamUgcQueryCompleted) == 24 && offsetof(SteamUgcQueryCompleted, fromCache) == 20);
static_assert(sizeof(SteamFriendGame) == 24 && offsetof(SteamFriendGame, lobby) == 16);
// When this fails, the first wrong offset shows which group of fields was changed. For example,
// appId rests on 14 + 32 + 32 + 64 + 2 = 144.
static_assert(sizeof(SteamServerRecord) == 372 && offsetof(SteamServerRecord, gameDir) == 14 &&
              offsetof(SteamServerRecord, appId) == 144 && offsetof(SteamServerRecord, password) == 160 &&
              offsetof(SteamServerRecord, lastPlayed) == 164 && offsetof(SteamServerRecord, serverName) == 172 &&
              offsetof(SteamServerRecord, gameTags) == 236 && offsetof(SteamServerRecord, steamId) == 364);
// The size is bounded but not fixed, because the struct covers only the front of Steam's record.
// More of Steam's fields may be appended as long as the whole still fits the buffer.
static_assert(offsetof(SteamUgcDetails, creatorAppId) == 16 && offsetof(SteamUgcDetails, title) == 24 &&
              offsetof(SteamUgcDetails, description) == 153 && sizeof(SteamUgcDetails) <= kSteamUgcDetailsBufferSize);

// The objects that the server-list calls report to. Steam calls their operations in this order.

class SteamServerListResponse {
public:
    // Hands over an index and not the server: GetServerDetails with the same request and index
    // gives the record. `request` also lets the receiver drop an answer for a list that it has
    // already replaced.
    virtual void ServerResponded(SteamServerListRequest request, int32_t index) = 0;
    virtual void ServerFailedToRespond(SteamServerListRequest request, int32_t index) = 0;
    /// `response` 0 is success.
    virtual void RefreshComplete(SteamServerListRequest request, int32_t response) = 0;

protected:
    // Steam borrows the object and does not delete it. Whoever makes the request owns it and has
    // to keep it alive until the request is released.
    ~SteamServerListResponse() = default;
};

// One of the two operations ends a ping, so there is no separate completion call. The object has
// to outlive its query, or the query must first be stopped with CancelServerQuery; the same holds
// for the players and rules objects below.
class SteamPingResponse {
public:
    // The reference leads into Steam's memory, so the record has to be copied within the call if
    // it is to be kept.
    virtual void ServerResponded(const SteamServerRecord& server) = 0;
    virtual void ServerFailedToRespond() = 0;

protected:
    ~SteamPingResponse() = default;
};

class SteamPlayersResponse {
public:
    // Called once for each player, before the completion call. An empty server causes no call
    // here, so an old list has to be cleared when the query starts and not at the first player.
    virtual void AddPlayerToList(const char* name, int32_t score, float secondsPlayed) = 0;
    // Ends the query in place of PlayersRefreshComplete. Code that waits for the latter alone
    // would wait for ever on a server that does not answer.
    virtual void PlayersFailedToRespond() = 0;
    virtual void PlayersRefreshComplete() = 0;

protected:
    ~SteamPlayersResponse() = default;
};

class SteamRulesResponse {
public:
    // Both texts are Steam's, so they have to be copied to be kept. A value is text even where it
    // means a number, and arrives as digits.
    virtual void RulesResponded(const char* rule, const char* value) = 0;
    // Ends the query in place of RulesRefreshComplete, as for the players.
    virtual void RulesFailedToRespond() = 0;
    virtual void RulesRefreshComplete() = 0;

protected:
    ~SteamRulesResponse() = default;
};

/// An opaque filter of a server list request; the provider passes none.
struct SteamServerFilter;

// Every export that the provider binds: X(name, result, (parameters)). Interface functions take their interface first.
// Steam identifiers, lobby ids, item ids and call handles are 64-bit; texts are NUL-terminated UTF-8.
#define ZARN_STEAM_FLAT_EXPORTS(X)                                                                                     \
    /* The library and its interfaces. */                                                                              \
    X(SteamAPI_Init, bool, ())                                                                                         \
    X(SteamAPI_InitSafe, bool, ())                                                                                     \
    X(SteamAPI_Shutdown, void, ())                                                                                     \
    X(SteamAPI_RunCallbacks, void, ())                                                                                 \
    X(SteamUser, SteamUserInterface*, ())                                                                              \
    X(SteamFriends, SteamFriendsInterface*, ())                                                                        \
    X(SteamUtils, SteamUtilsInterface*, ())                                                                            \
    X(SteamMatchmaking, SteamMatchmakingInterface*, ())                                                                \
    X(SteamUGC, SteamUgcInterface*, ())                                                                                \
    X(SteamUserStats, SteamUserStatsInterface*, ())                                                                    \
    X(SteamMatchmakingServers, SteamMatchmakingServersInterface*, ())                                                  \
    X(SteamNetworking, SteamNetworkingInterface*, ())                                                                  \
    X(SteamAPI_RegisterCallback, void, (CallbackBase * callback, int32_t callbackId))                                  \
    X(SteamAPI_UnregisterCallback, void, (CallbackBase * callback))                                                    \
    X(SteamAPI_RegisterCallResult, void, (CallbackBase * callback, SteamCallHandle call))                              \
    X(SteamAPI_UnregisterCallResult, void, (CallbackBase * callback, SteamCallHandle call))                            \
    X(SteamGameServer_Init, bool,                                                                                      \
      (uint32_t ip, uint16_t steamPort, uint16_t gamePort, uint16_t queryPort, int32_t serverMode,                     \
       const char* version))                                                                                           \
    X(SteamGameServer_Shutdown, void, ())                                                                              \
    X(SteamGameServer_RunCallbacks, void, ())                                                                          \
    X(SteamGameServer, SteamGameServerInterface*, ())                                                                  \
    X(SteamGameServerStats, SteamGameServerStatsInterface*, ())                                                        \
    X(SteamGameServerNetworking, SteamNetworkingInterface*, ())                                                        \
    X(SteamGameServerUGC, SteamUgcInterface*, ())                                                                      \
    /* User. */                                                                                                        \
    X(SteamAPI_ISteamUser_BLoggedOn, bool, (SteamUserInterface * user))                                                \
    X(SteamAPI_ISteamUser_GetSteamID, uint64_t, (SteamUserInterface * user))                                           \
    X(SteamAPI_ISteamUser_StartVoiceRecording, void, (SteamUserInterface * user))                                      \
    X(SteamAPI_ISteamUser_StopVoiceRecording, void, (SteamUserInterface * user))                                       \
    X(SteamAPI_ISteamUser_GetVoice, int32_t,                                                                           \
      (SteamUserInterface * user, bool wantCompressed, void* data, uint32_t capacity, uint32_t* written,               \
       bool wantUncompressed, void* pcm, uint32_t pcmCapacity, uint32_t* pcmWritten, uint32_t pcmRate))                \
    X(SteamAPI_ISteamUser_DecompressVoice, int32_t,                                                                    \
      (SteamUserInterface * user, const void* data, uint32_t size, void* pcm, uint32_t capacity, uint32_t* written,    \
       uint32_t sampleRate))                                                                                           \
    X(SteamAPI_ISteamUser_GetVoiceOptimalSampleRate, uint32_t, (SteamUserInterface * user))                            \
    /* Returns the ticket's handle, 0 on failure. */                                                                   \
    X(SteamAPI_ISteamUser_GetAuthSessionTicket, uint32_t,                                                              \
      (SteamUserInterface * user, void* ticket, int32_t capacity, uint32_t* size))                                     \
    X(SteamAPI_ISteamUser_CancelAuthTicket, void, (SteamUserInterface * user, uint32_t ticket))                        \
    X(SteamAPI_ISteamUser_BeginAuthSession, int32_t,                                                                   \
      (SteamUserInterface * user, const void* ticket, int32_t size, uint64_t steamId))                                 \
    X(SteamAPI_ISteamUser_EndAuthSession, void, (SteamUserInterface * user, uint64_t steamId))                         \
    /* Friends. */                                                                                                     \
    X(SteamAPI_ISteamFriends_GetPersonaName, const char*, (SteamFriendsInterface * friends))                           \
    /* The avatar exports answer an image handle: 0 for none, kSteamAvatarLoading while it loads. */                   \
    X(SteamAPI_ISteamFriends_GetSmallFriendAvatar, int32_t, (SteamFriendsInterface * friends, uint64_t steamId))       \
    X(SteamAPI_ISteamFriends_GetMediumFriendAvatar, int32_t, (SteamFriendsInterface * friends, uint64_t steamId))      \
    X(SteamAPI_ISteamFriends_GetLargeFriendAvatar, int32_t, (SteamFriendsInterface * friends, uint64_t steamId))       \
    /* Negative without a signed-in user. */                                                                           \
    X(SteamAPI_ISteamFriends_GetFriendCount, int32_t, (SteamFriendsInterface * friends, int32_t friendFlags))          \
    X(SteamAPI_ISteamFriends_GetFriendByIndex, uint64_t,                                                               \
      (SteamFriendsInterface * friends, int32_t index, int32_t friendFlags))                                           \
    X(SteamAPI_ISteamFriends_GetFriendPersonaName, const char*, (SteamFriendsInterface * friends, uint64_t steamId))   \
    X(SteamAPI_ISteamFriends_GetFriendPersonaState, int32_t, (SteamFriendsInterface * friends, uint64_t steamId))      \
    X(SteamAPI_ISteamFriends_GetFriendRelationship, int32_t, (SteamFriendsInterface * friends, uint64_t steamId))      \
    X(SteamAPI_ISteamFriends_GetPlayerNickname, const char*, (SteamFriendsInterface * friends, uint64_t steamId))      \
    X(SteamAPI_ISteamFriends_GetFriendRichPresence, const char*,                                                       \
      (SteamFriendsInterface * friends, uint64_t steamId, const char* key))                                            \
    X(SteamAPI_ISteamFriends_GetFriendGamePlayed, bool,                                                                \
      (SteamFriendsInterface * friends, uint64_t steamId, SteamFriendGame * game))                                     \
    X(SteamAPI_ISteamFriends_ActivateGameOverlayToWebPage, void, (SteamFriendsInterface * friends, const char* url))   \
    X(SteamAPI_ISteamFriends_ActivateGameOverlayToUser, void,                                                          \
      (SteamFriendsInterface * friends, const char* dialog, uint64_t steamId))                                         \
    X(SteamAPI_ISteamFriends_ActivateGameOverlayInviteDialog, void, (SteamFriendsInterface * friends, uint64_t lobby)) \
    X(SteamAPI_ISteamFriends_SetRichPresence, bool,                                                                    \
      (SteamFriendsInterface * friends, const char* key, const char* value))                                           \
    X(SteamAPI_ISteamFriends_InviteUserToGame, bool,                                                                   \
      (SteamFriendsInterface * friends, uint64_t friendId, const char* connect))                                       \
    X(SteamAPI_ISteamFriends_SetInGameVoiceSpeaking, void,                                                             \
      (SteamFriendsInterface * friends, uint64_t steamId, bool speaking))                                              \
    /* Utils. */                                                                                                       \
    X(SteamAPI_ISteamUtils_GetIPCountry, const char*, (SteamUtilsInterface * utils))                                   \
    X(SteamAPI_ISteamUtils_IsOverlayEnabled, bool, (SteamUtilsInterface * utils))                                      \
    X(SteamAPI_ISteamUtils_GetImageSize, bool,                                                                         \
      (SteamUtilsInterface * utils, int32_t image, uint32_t * width, uint32_t * height))                               \
    X(SteamAPI_ISteamUtils_GetImageRGBA, bool,                                                                         \
      (SteamUtilsInterface * utils, int32_t image, uint8_t * rgba, int32_t capacity))                                  \
    /* Matchmaking. */                                                                                                 \
    X(SteamAPI_ISteamMatchmaking_CreateLobby, SteamCallHandle,                                                         \
      (SteamMatchmakingInterface * matchmaking, int32_t lobbyType, int32_t maxMembers))                                \
    X(SteamAPI_ISteamMatchmaking_JoinLobby, SteamCallHandle,                                                           \
      (SteamMatchmakingInterface * matchmaking, uint64_t lobby))                                                       \
    X(SteamAPI_ISteamMatchmaking_LeaveLobby, void, (SteamMatchmakingInterface * matchmaking, uint64_t lobby))          \
    X(SteamAPI_ISteamMatchmaking_SetLobbyGameServer, void,                                                             \
      (SteamMatchmakingInterface * matchmaking, uint64_t lobby, uint32_t ip, uint16_t port, uint64_t server))          \
    X(SteamAPI_ISteamMatchmaking_InviteUserToLobby, bool,                                                              \
      (SteamMatchmakingInterface * matchmaking, uint64_t lobby, uint64_t invitee))                                     \
    X(SteamAPI_ISteamMatchmaking_SendLobbyChatMsg, bool,                                                               \
      (SteamMatchmakingInterface * matchmaking, uint64_t lobby, const void* data, int32_t size))                       \
    /* Returns the message's length in bytes. */                                                                       \
    X(SteamAPI_ISteamMatchmaking_GetLobbyChatEntry, int32_t,                                                           \
      (SteamMatchmakingInterface * matchmaking, uint64_t lobby, int32_t entry, uint64_t * sender, void* data,          \
       int32_t capacity, int32_t* entryType))                                                                          \
    X(SteamAPI_ISteamMatchmaking_GetNumLobbyMembers, int32_t,                                                          \
      (SteamMatchmakingInterface * matchmaking, uint64_t lobby))                                                       \
    X(SteamAPI_ISteamMatchmaking_GetLobbyMemberByIndex, uint64_t,                                                      \
      (SteamMatchmakingInterface * matchmaking, uint64_t lobby, int32_t index))                                        \
    X(SteamAPI_ISteamMatchmaking_GetLobbyOwner, uint64_t, (SteamMatchmakingInterface * matchmaking, uint64_t lobby))   \
    X(SteamAPI_ISteamMatchmaking_GetLobbyMemberLimit, int32_t,                                                         \
      (SteamMatchmakingInterface * matchmaking, uint64_t lobby))                                                       \
    X(SteamAPI_ISteamMatchmaking_GetLobbyDataCount, int32_t,                                                           \
      (SteamMatchmakingInterface * matchmaking, uint64_t lobby))                                                       \
    X(SteamAPI_ISteamMatchmaking_GetLobbyDataByIndex, bool,                                                            \
      (SteamMatchmakingInterface * matchmaking, uint64_t lobby, int32_t index, char* key, int32_t keyCapacity,         \
       char* value, int32_t valueCapacity))                                                                            \
    X(SteamAPI_ISteamMatchmaking_SetLobbyData, bool,                                                                   \
      (SteamMatchmakingInterface * matchmaking, uint64_t lobby, const char* key, const char* value))                   \
    /* Returns the favourite's index, negative on failure. */                                                          \
    X(SteamAPI_ISteamMatchmaking_AddFavoriteGame, int32_t,                                                             \
      (SteamMatchmakingInterface * matchmaking, uint32_t appId, uint32_t ip, uint16_t connectionPort,                  \
       uint16_t queryPort, uint32_t listFlags, uint32_t lastPlayed))                                                   \
    X(SteamAPI_ISteamMatchmaking_RemoveFavoriteGame, bool,                                                             \
      (SteamMatchmakingInterface * matchmaking, uint32_t appId, uint32_t ip, uint16_t connectionPort,                  \
       uint16_t queryPort, uint32_t listFlags))                                                                        \
    /* Matchmaking servers. */                                                                                         \
    X(SteamAPI_ISteamMatchmakingServers_RequestInternetServerList, SteamServerListRequest,                             \
      (SteamMatchmakingServersInterface * servers, uint32_t appId, SteamServerFilter * *filters, uint32_t filterCount, \
       SteamServerListResponse * response))                                                                            \
    X(SteamAPI_ISteamMatchmakingServers_RequestFavoritesServerList, SteamServerListRequest,                            \
      (SteamMatchmakingServersInterface * servers, uint32_t appId, SteamServerFilter * *filters, uint32_t filterCount, \
       SteamServerListResponse * response))                                                                            \
    X(SteamAPI_ISteamMatchmakingServers_RequestHistoryServerList, SteamServerListRequest,                              \
      (SteamMatchmakingServersInterface * servers, uint32_t appId, SteamServerFilter * *filters, uint32_t filterCount, \
       SteamServerListResponse * response))                                                                            \
    X(SteamAPI_ISteamMatchmakingServers_RequestFriendsServerList, SteamServerListRequest,                              \
      (SteamMatchmakingServersInterface * servers, uint32_t appId, SteamServerFilter * *filters, uint32_t filterCount, \
       SteamServerListResponse * response))                                                                            \
    X(SteamAPI_ISteamMatchmakingServers_RequestLANServerList, SteamServerListRequest,                                  \
      (SteamMatchmakingServersInterface * servers, uint32_t appId, SteamServerListResponse * response))                \
    X(SteamAPI_ISteamMatchmakingServers_ReleaseRequest, void,                                                          \
      (SteamMatchmakingServersInterface * servers, SteamServerListRequest request))                                    \
    X(SteamAPI_ISteamMatchmakingServers_RefreshQuery, void,                                                            \
      (SteamMatchmakingServersInterface * servers, SteamServerListRequest request))                                    \
    X(SteamAPI_ISteamMatchmakingServers_CancelQuery, void,                                                             \
      (SteamMatchmakingServersInterface * servers, SteamServerListRequest request))                                    \
    /* Valid until the request is released. */                                                                         \
    X(SteamAPI_ISteamMatchmakingServers_GetServerDetails, SteamServerRecord*,                                          \
      (SteamMatchmakingServersInterface * servers, SteamServerListRequest request, int32_t index))                     \
    X(SteamAPI_ISteamMatchmakingServers_PingServer, SteamServerQueryHandle,                                            \
      (SteamMatchmakingServersInterface * servers, uint32_t ip, uint16_t port, SteamPingResponse * response))          \
    X(SteamAPI_ISteamMatchmakingServers_PlayerDetails, SteamServerQueryHandle,                                         \
      (SteamMatchmakingServersInterface * servers, uint32_t ip, uint16_t port, SteamPlayersResponse * response))       \
    X(SteamAPI_ISteamMatchmakingServers_ServerRules, SteamServerQueryHandle,                                           \
      (SteamMatchmakingServersInterface * servers, uint32_t ip, uint16_t port, SteamRulesResponse * response))         \
    X(SteamAPI_ISteamMatchmakingServers_CancelServerQuery, void,                                                       \
      (SteamMatchmakingServersInterface * servers, SteamServerQueryHandle query))                                      \
    /* Workshop. */                                                                                                    \
    X(SteamAPI_ISteamUGC_GetNumSubscribedItems, uint32_t, (SteamUgcInterface * ugc))                                   \
    X(SteamAPI_ISteamUGC_GetItemState, uint32_t, (SteamUgcInterface * ugc, uint64_t item))                             \
    X(SteamAPI_ISteamUGC_GetSubscribedItems, uint32_t, (SteamUgcInterface * ugc, uint64_t * items, uint32_t capacity)) \
    X(SteamAPI_ISteamUGC_GetItemInstallInfo, bool,                                                                     \
      (SteamUgcInterface * ugc, uint64_t item, uint64_t * sizeOnDisk, char* folder, uint32_t folderSize,               \
       uint32_t* timeStamp))                                                                                           \
    X(SteamAPI_ISteamUGC_GetItemDownloadInfo, bool,                                                                    \
      (SteamUgcInterface * ugc, uint64_t item, uint64_t * downloaded, uint64_t * total))                               \
    X(SteamAPI_ISteamUGC_DownloadItem, bool, (SteamUgcInterface * ugc, uint64_t item, bool highPriority))              \
    X(SteamAPI_ISteamUGC_SubscribeItem, SteamCallHandle, (SteamUgcInterface * ugc, uint64_t item))                     \
    X(SteamAPI_ISteamUGC_UnsubscribeItem, SteamCallHandle, (SteamUgcInterface * ugc, uint64_t item))                   \
    X(SteamAPI_ISteamUGC_CreateQueryAllUGCRequest, SteamUgcQueryHandle,                                                \
      (SteamUgcInterface * ugc, int32_t queryType, int32_t matchingType, uint32_t creatorAppId,                        \
       uint32_t consumerAppId, uint32_t page))                                                                         \
    X(SteamAPI_ISteamUGC_SendQueryUGCRequest, SteamCallHandle, (SteamUgcInterface * ugc, SteamUgcQueryHandle query))   \
    X(SteamAPI_ISteamUGC_GetQueryUGCResult, bool,                                                                      \
      (SteamUgcInterface * ugc, SteamUgcQueryHandle query, uint32_t index, SteamUgcDetails * details))                 \
    X(SteamAPI_ISteamUGC_GetQueryUGCPreviewURL, bool,                                                                  \
      (SteamUgcInterface * ugc, SteamUgcQueryHandle query, uint32_t index, char* url, uint32_t size))                  \
    X(SteamAPI_ISteamUGC_ReleaseQueryUGCRequest, bool, (SteamUgcInterface * ugc, SteamUgcQueryHandle query))           \
    /* Networking, of the client or of the game server. */                                                             \
    X(SteamAPI_ISteamNetworking_SendP2PPacket, bool,                                                                   \
      (SteamNetworkingInterface * networking, uint64_t remote, const void* data, uint32_t size, int32_t sendType,      \
       int32_t channel))                                                                                               \
    X(SteamAPI_ISteamNetworking_IsP2PPacketAvailable, bool,                                                            \
      (SteamNetworkingInterface * networking, uint32_t * size, int32_t channel))                                       \
    X(SteamAPI_ISteamNetworking_ReadP2PPacket, bool,                                                                   \
      (SteamNetworkingInterface * networking, void* data, uint32_t capacity, uint32_t* size, uint64_t* remote,         \
       int32_t channel))                                                                                               \
    X(SteamAPI_ISteamNetworking_AcceptP2PSessionWithUser, bool,                                                        \
      (SteamNetworkingInterface * networking, uint64_t remote))                                                        \
    X(SteamAPI_ISteamNetworking_CloseP2PSessionWithUser, bool,                                                         \
      (SteamNetworkingInterface * networking, uint64_t remote))                                                        \
    /* User statistics. */                                                                                             \
    X(SteamAPI_ISteamUserStats_RequestUserStats, SteamCallHandle, (SteamUserStatsInterface * stats, uint64_t user))    \
    X(SteamAPI_ISteamUserStats_GetUserStat, bool,                                                                      \
      (SteamUserStatsInterface * stats, uint64_t user, const char* name, int32_t* value))                              \
    X(SteamAPI_ISteamUserStats_GetUserStat0, bool,                                                                     \
      (SteamUserStatsInterface * stats, uint64_t user, const char* name, float* value))                                \
    X(SteamAPI_ISteamUserStats_GetUserAchievementAndUnlockTime, bool,                                                  \
      (SteamUserStatsInterface * stats, uint64_t user, const char* name, bool* achieved, uint32_t* unlockTime))        \
    X(SteamAPI_ISteamUserStats_GetAchievementDisplayAttribute, const char*,                                            \
      (SteamUserStatsInterface * stats, const char* name, const char* key))                                            \
    X(SteamAPI_ISteamUserStats_SetAchievement, bool, (SteamUserStatsInterface * stats, const char* name))              \
    X(SteamAPI_ISteamUserStats_StoreStats, bool, (SteamUserStatsInterface * stats))                                    \
    X(SteamAPI_ISteamUserStats_ResetAllStats, bool, (SteamUserStatsInterface * stats, bool achievementsToo))           \
    /* Game server. */                                                                                                 \
    X(SteamAPI_ISteamGameServer_LogOnAnonymous, void, (SteamGameServerInterface * server))                             \
    X(SteamAPI_ISteamGameServer_LogOff, void, (SteamGameServerInterface * server))                                     \
    X(SteamAPI_ISteamGameServer_BLoggedOn, bool, (SteamGameServerInterface * server))                                  \
    X(SteamAPI_ISteamGameServer_SetDedicatedServer, void, (SteamGameServerInterface * server, bool dedicated))         \
    X(SteamAPI_ISteamGameServer_SetProduct, void, (SteamGameServerInterface * server, const char* product))            \
    X(SteamAPI_ISteamGameServer_SetGameDescription, void, (SteamGameServerInterface * server, const char* text))       \
    X(SteamAPI_ISteamGameServer_SetModDir, void, (SteamGameServerInterface * server, const char* modDir))              \
    X(SteamAPI_ISteamGameServer_SetMaxPlayerCount, void, (SteamGameServerInterface * server, int32_t count))           \
    X(SteamAPI_ISteamGameServer_SetBotPlayerCount, void, (SteamGameServerInterface * server, int32_t count))           \
    X(SteamAPI_ISteamGameServer_SetServerName, void, (SteamGameServerInterface * server, const char* name))            \
    X(SteamAPI_ISteamGameServer_SetMapName, void, (SteamGameServerInterface * server, const char* map))                \
    X(SteamAPI_ISteamGameServer_SetPasswordProtected, void,                                                            \
      (SteamGameServerInterface * server, bool protectedByPassword))                                                   \
    X(SteamAPI_ISteamGameServer_SetGameTags, void, (SteamGameServerInterface * server, const char* tags))              \
    X(SteamAPI_ISteamGameServer_EnableHeartbeats, void, (SteamGameServerInterface * server, bool active))              \
    X(SteamAPI_ISteamGameServer_GetSteamID, uint64_t, (SteamGameServerInterface * server))                             \
    X(SteamAPI_ISteamGameServer_HandleIncomingPacket, bool,                                                            \
      (SteamGameServerInterface * server, const void* data, int32_t size, uint32_t ip, uint16_t port))                 \
    /* Returns the packet's size: 0 when none waits. */                                                                \
    X(SteamAPI_ISteamGameServer_GetNextOutgoingPacket, int32_t,                                                        \
      (SteamGameServerInterface * server, void* data, int32_t capacity, uint32_t* ip, uint16_t* port))                 \
    X(SteamAPI_ISteamGameServer_SetKeyValue, void,                                                                     \
      (SteamGameServerInterface * server, const char* key, const char* value))                                         \
    X(SteamAPI_ISteamGameServer_BUpdateUserData, bool,                                                                 \
      (SteamGameServerInterface * server, uint64_t user, const char* name, uint32_t score))                            \
    X(SteamAPI_ISteamGameServer_GetPublicIP, uint32_t, (SteamGameServerInterface * server))                            \
    X(SteamAPI_ISteamGameServer_CreateUnauthenticatedUserConnection, uint64_t, (SteamGameServerInterface * server))    \
    X(SteamAPI_ISteamGameServer_BeginAuthSession, int32_t,                                                             \
      (SteamGameServerInterface * server, const void* ticket, int32_t size, uint64_t steamId))                         \
    X(SteamAPI_ISteamGameServer_EndAuthSession, void, (SteamGameServerInterface * server, uint64_t steamId))           \
    /* Game-server statistics. */                                                                                      \
    X(SteamAPI_ISteamGameServerStats_RequestUserStats, SteamCallHandle,                                                \
      (SteamGameServerStatsInterface * stats, uint64_t user))                                                          \
    X(SteamAPI_ISteamGameServerStats_GetUserStat, bool,                                                                \
      (SteamGameServerStatsInterface * stats, uint64_t user, const char* name, int32_t* value))                        \
    X(SteamAPI_ISteamGameServerStats_SetUserStat, bool,                                                                \
      (SteamGameServerStatsInterface * stats, uint64_t user, const char* name, int32_t value))                         \
    X(SteamAPI_ISteamGameServerStats_GetUserAchievement, bool,                                                         \
      (SteamGameServerStatsInterface * stats, uint64_t user, const char* name, bool* achieved))                        \
    X(SteamAPI_ISteamGameServerStats_SetUserAchievement, bool,                                                         \
      (SteamGameServerStatsInterface * stats, uint64_t user, const char* name))                                        \
    X(SteamAPI_ISteamGameServerStats_StoreUserStats, SteamCallHandle,                                                  \
      (SteamGameServerStatsInterface * stats, uint64_t user))

/// One pointer for each export, named as the export; null when the library lacks it.
struct SteamFlatApi {
// Turns one entry into a data member: X(SteamAPI_InitSafe, bool, ()) becomes
// `bool(*SteamAPI_InitSafe)() = nullptr;`. The parentheses around *name make it a pointer to a
// function; without them it would declare a function. The initializer makes a fresh SteamFlatApi
// count each export as missing until it is looked up.
#define ZARN_STEAM_FLAT_MEMBER(name, result, parameters) result(*name) parameters = nullptr;
    // Nothing checks the listed signatures against the library: a lookup by name gives an untyped
    // address, so a wrong parameter type compiles and shows only when the export is called. The
    // order of the list is the order of the members, so moving an entry moves its offset.
    ZARN_STEAM_FLAT_EXPORTS(ZARN_STEAM_FLAT_MEMBER)
#undef ZARN_STEAM_FLAT_MEMBER
};

/// Where each export's pointer lies in SteamFlatApi.
struct SteamFlatExport {
    // Spelled by #name from the same token as the member, so the symbol to look up and the member
    // that holds it cannot drift apart.
    const char* name;
    // In bytes from the start of SteamFlatApi. A loader can add it to the struct's address and
    // store the looked-up pointer there, with one loop for the whole list.
    size_t offset;
};

// Follows the order of the list. With 8-byte pointers it begins {"SteamAPI_Init", 0},
// {"SteamAPI_InitSafe", 8}, {"SteamAPI_Shutdown", 16}.
constexpr SteamFlatExport kSteamFlatExports[] = {
#define ZARN_STEAM_FLAT_ENTRY(name, result, parameters) {#name, offsetof(SteamFlatApi, name)},
    ZARN_STEAM_FLAT_EXPORTS(ZARN_STEAM_FLAT_ENTRY)
#undef ZARN_STEAM_FLAT_ENTRY
};
// The number of entries times the pointer size must equal the struct's size, so a member added by
// hand outside the list stops the build. This also requires function pointers to be as large as
// void*, with no padding between them.
static_assert(sizeof(kSteamFlatExports) / sizeof(kSteamFlatExports[0]) * sizeof(void*) == sizeof(SteamFlatApi));

/// For a library that offers the exports: ZARN_STEAM_FLAT_EXPORTS(ZARN_STEAM_DECLARE_EXPORT) declares them all.
#define ZARN_STEAM_DECLARE_EXPORT(name, result, parameters) extern "C" result name parameters;
