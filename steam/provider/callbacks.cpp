/*
 * Turns the callbacks that Steam delivers into events for the host, and keeps track of the lobby
 * the user is in. The static tables tie a callback id to a record size and a handler; a handler
 * typically copies Steam's bytes into a record, updates the shared Provider() state where needed
 * and sends an event. RegisterCallbacks hands the objects of a table to Steam and
 * UnregisterCallbacks takes them back, both through the bound export table. Answers to Workshop
 * queries go another way, through a UgcQueryCallResult that passes itself and the data to
 * providerOnUgcQueryCompleted.
 */
#include "steam/provider/callbacks.h"
#include "steam/provider/results.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstring>

#include "base/text/format.h"
#include "base/text/text.h"
#include "steam/provider/events.h"
#include "steam/provider/state.h"
#include "steam/provider/workshop.h"

namespace zarn::steam {

namespace {

/// The biggest image side that an avatar event reports.
constexpr uint32_t kMaxReportedSide = 0xFFFF;
// An avatar event packs both sides into one 32-bit value, the height in the upper 16 bits and the
// width in the lower 16. That is why a side may not exceed 0xFFFF: a wider one would spill into
// the height.
constexpr int kHeightShift = 16;
/// Room for a chat message, its terminator among it.
constexpr int32_t kChatMessageCapacity = 512;

/// Steam's data may lie anywhere: it is copied out whole before a field is read.
template <typename Record>
bool ReadRecord(const void* data, Record& record) {
    // On null the record stays uninitialised, so a caller must return on false before it reads a
    // field.
    if (!data) return false;
    std::memcpy(&record, data, sizeof(record));
    return true;
}

void onOverlayActivated(const void* data) {
    SteamOverlayActivated record;
    if (!ReadRecord(data, record)) return;
    providerEmitEvent(ZARN_STEAM_EVENT_OVERLAY_ACTIVATED, ZARN_STEAM_OK, 0, record.active ? "1" : "0", nullptr);
}

void onServerChangeRequested(const void* data) {
    SteamServerChangeRequested record;
    // The record is read first and the host asked second; handlers that fill an event themselves
    // do so only when the host takes events.
    if (!ReadRecord(data, record) || !HostTakesEvents()) return;
    // Each text is bounded by its own field, terminated or not.
    ZarnSteamEvent event = NewEvent(ZARN_STEAM_EVENT_SERVER_CHANGE_REQUESTED, ZARN_STEAM_OK);
    SetText(event.text1, B_FieldText(record.server));
    SetText(event.text2, B_FieldText(record.password));
    SendEvent(event);
}

void onRichPresenceJoinRequested(const void* data) {
    SteamRichPresenceJoinRequested record;
    if (!ReadRecord(data, record) || !HostTakesEvents()) return;
    ZarnSteamEvent event = NewEvent(ZARN_STEAM_EVENT_JOIN_REQUESTED, ZARN_STEAM_OK, record.friendId);
    SetText(event.text1, B_FieldText(record.connect));
    SendEvent(event);
}

// The event is about the lobby, so the friend goes into id2.
void onLobbyJoinRequested(const void* data) {
    SteamLobbyJoinRequested record;
    if (!ReadRecord(data, record) || !HostTakesEvents()) return;
    ZarnSteamEvent event = NewEvent(ZARN_STEAM_EVENT_LOBBY_JOIN_REQUESTED, ZARN_STEAM_OK, record.lobby);
    event.id2 = record.friendId;
    SendEvent(event);
}

// A negative side turns into a huge unsigned number and is then capped: -1 becomes 0xFFFFFFFF and
// is reported as 0xFFFF.
uint32_t ReportedSide(int32_t side) { return std::min(static_cast<uint32_t>(side), kMaxReportedSide); }

void onAvatarLoaded(const void* data) {
    SteamAvatarImageLoaded record;
    if (!ReadRecord(data, record) || !HostTakesEvents()) return;
    // Only a positive image handle counts as success; zero and negative handles are still
    // reported, with the failing status.
    ZarnSteamEvent event = NewEvent(ZARN_STEAM_EVENT_AVATAR_LOADED, OkWhen(record.image > 0), record.user);
    // Widening through int64_t keeps the sign, so a handle of -1 arrives as 64 one bits and the
    // host gets -1 back by casting.
    event.id2 = static_cast<uint64_t>(static_cast<int64_t>(record.image));
    // The shift binds tighter than the or. An image 64 wide and 32 high gives 32 << 16 | 64 =
    // 0x00200040.
    event.value = ReportedSide(record.height) << kHeightShift | ReportedSide(record.width);
    SendEvent(event);
}

/// The user is in the lobby once Steam has let them into it, whether they joined it or made it.
void ReportLobbyAnswer(uint32_t type, bool inLobby, uint64_t lobby) {
    // Set before the event goes out, so that a host reacting to it already finds the new lobby in
    // the state. A refused lobby leaves the earlier value alone.
    if (inLobby) Provider().currentLobby = lobby;
    providerEmitEvent(type, OkWhen(inLobby), lobby, nullptr, nullptr);
}

void onLobbyEntered(const void* data) {
    SteamLobbyEnter record;
    if (!ReadRecord(data, record)) return;
    ReportLobbyAnswer(ZARN_STEAM_EVENT_LOBBY_ENTERED, record.response == kSteamLobbyEnterSuccess, record.lobby);
}

// Steam follows a successful creation with an enter callback for the same lobby, so currentLobby
// may be set twice, to the same id.
void onLobbyCreated(const void* data) {
    SteamLobbyCreated record;
    if (!ReadRecord(data, record)) return;
    ReportLobbyAnswer(ZARN_STEAM_EVENT_LOBBY_CREATED, record.result == kSteamResultOk, record.lobby);
}

void onLobbyKicked(const void* data) {
    SteamLobbyKicked record;
    if (!ReadRecord(data, record)) return;
    // The state is cleared before the host is asked, since it must be right even when nobody takes
    // events. A notice about another lobby leaves the current one in place.
    if (Provider().currentLobby == record.lobby) Provider().currentLobby = 0;
    if (!HostTakesEvents()) return;
    ZarnSteamEvent event = NewEvent(ZARN_STEAM_EVENT_LOBBY_KICKED, ZARN_STEAM_OK, record.lobby);
    event.value = record.byDisconnect ? 1 : 0;
    event.id2 = record.admin;
    SendEvent(event);
}

void onLobbyDataUpdated(const void* data) {
    SteamLobbyDataUpdate record;
    if (!ReadRecord(data, record) || !HostTakesEvents()) return;
    ZarnSteamEvent event = NewEvent(ZARN_STEAM_EVENT_LOBBY_DATA_UPDATED, OkWhen(record.success), record.lobby);
    // Steam gives the lobby's own id as the member when the data of the lobby itself changed, so
    // id2 equal to the lobby means lobby data and any other id means that member's data.
    event.id2 = record.member;
    SendEvent(event);
}

void onLobbyMemberChanged(const void* data) {
    SteamLobbyChatUpdate record;
    if (!ReadRecord(data, record) || !HostTakesEvents()) return;
    ZarnSteamEvent event = NewEvent(ZARN_STEAM_EVENT_LOBBY_MEMBER_CHANGED, ZARN_STEAM_OK, record.lobby);
    // Passed on as the bits that Steam sent, for the host to interpret.
    event.value = record.stateChange;
    event.id2 = record.changed;
    // id2 already holds the member whose state changed, so the one who caused the change travels
    // as decimal text.
    B_Format(event.text2, "%" PRIu64, record.changedBy);
    SendEvent(event);
}

void onLobbyGameCreated(const void* data) {
    SteamLobbyGameCreated record;
    if (!ReadRecord(data, record) || !HostTakesEvents()) return;
    ZarnSteamEvent event = NewEvent(ZARN_STEAM_EVENT_LOBBY_GAME_CREATED, ZARN_STEAM_OK, record.lobby);
    event.id2 = record.server;
    // The nested server record carries its own size, which has to be set along with the fields
    // below.
    event.server.size = sizeof(event.server);
    event.server.ip = record.ip;
    event.server.gamePort = record.port;
    event.server.steamId = record.server;
    SendEvent(event);
}

/// Reads the message that the notice announces. Only a terminated chat message of at most 512 bytes is passed on.
void onLobbyChatMessage(const void* data) {
    SteamLobbyChatMessage record;
    if (!ReadRecord(data, record)) return;
    const ProviderState& state = Provider();
    const auto getEntry = state.api.SteamAPI_ISteamMatchmaking_GetLobbyChatEntry;
    // The notice holds only the entry's number, so the text must be fetched. Notices of other
    // entry types are dropped before that call, as are all of them while the interface or the
    // export is missing.
    if (record.entryType != kSteamChatEntryMessage || !state.matchmaking || !getEntry) return;

    std::array<char, kChatMessageCapacity> message{};
    uint64_t sender = 0;
    int32_t entryType = 0;
    const int32_t length = getEntry(state.matchmaking, record.lobby, static_cast<int32_t>(record.entryId), &sender,
                                    message.data(), kChatMessageCapacity, &entryType);
    // Rejects an empty or failed read and a length beyond the buffer, which would make the search
    // below run past its end. The type is tested again because this one comes from the entry
    // itself, not from the notice.
    if (length < 1 || length > kChatMessageCapacity || entryType != kSteamChatEntryMessage) return;
    message.back() = '\0';
    // Only the bytes that Steam reported are searched. The buffer starts zeroed, so a 5-byte
    // message without a terminator would still read as a string, yet it is dropped here.
    if (std::memchr(message.data(), '\0', static_cast<size_t>(length)) == nullptr) return;
    if (!HostTakesEvents()) return;

    ZarnSteamEvent event = NewEvent(ZARN_STEAM_EVENT_LOBBY_CHAT, ZARN_STEAM_OK, record.lobby);
    event.value = 1;
    // The sender stored with the entry is preferred; the user from the notice stands in when it is
    // zero.
    event.id2 = sender ? sender : record.user;
    SetText(event.text1, message.data());
    SendEvent(event);
}

void onUserStatsReceived(const void* data) {
    SteamUserStatsReceived record;
    if (!ReadRecord(data, record)) return;
    providerEmitEvent(ZARN_STEAM_EVENT_STATS_RECEIVED, OkWhen(record.result == kSteamResultOk), record.user, nullptr,
                      nullptr);
}

// Serves both the client table and the game server's Workshop table; nothing passed on tells which
// side it came from.
void onItemInstalled(const void* data) {
    SteamItemInstalled record;
    if (!ReadRecord(data, record)) return;
    providerEmitInstallEvent(ZARN_STEAM_EVENT_ITEM_INSTALLED, ZARN_STEAM_OK, record.appId, record.item);
}

void onDownloadItemResult(const void* data) {
    SteamDownloadItemResult record;
    if (!ReadRecord(data, record)) return;
    providerEmitInstallEvent(ZARN_STEAM_EVENT_DOWNLOAD_RESULT, OkWhen(record.result == kSteamResultOk), record.appId,
                             record.item);
}

void onPersonaStateChanged(const void* data) {
    SteamPersonaStateChange record;
    if (!ReadRecord(data, record) || !HostTakesEvents()) return;
    ZarnSteamEvent event = NewEvent(ZARN_STEAM_EVENT_PERSONA_CHANGED, ZARN_STEAM_OK, record.user);
    event.value = static_cast<uint32_t>(record.changeFlags);
    SendEvent(event);
}

void onFriendRichPresenceUpdated(const void* data) {
    SteamFriendRichPresence record;
    if (!ReadRecord(data, record) || !HostTakesEvents()) return;
    ZarnSteamEvent event = NewEvent(ZARN_STEAM_EVENT_RICH_PRESENCE_CHANGED, ZARN_STEAM_OK, record.friendId);
    // The event names the friend and the app only; it carries none of the changed texts.
    event.value = record.appId;
    SendEvent(event);
}

// Client and game server deliver the same record, so the kind in the event's value is all that
// tells the host which side must answer.
void SendSessionRequest(const void* data, ZarnSteamP2PKind kind) {
    SteamP2PSessionRequest record;
    if (!ReadRecord(data, record) || !HostTakesEvents()) return;
    ZarnSteamEvent event = NewEvent(ZARN_STEAM_EVENT_P2P_SESSION_REQUEST, ZARN_STEAM_OK, record.remote);
    event.value = kind;
    SendEvent(event);
}

void SendSessionFailure(const void* data, ZarnSteamP2PKind kind) {
    SteamP2PSessionConnectFail record;
    if (!ReadRecord(data, record) || !HostTakesEvents()) return;
    ZarnSteamEvent event = NewEvent(ZARN_STEAM_EVENT_P2P_SESSION_FAILED, ZARN_STEAM_FAILED, record.remote);
    event.value = kind;
    event.id2 = record.error;
    SendEvent(event);
}

// A handler receives nothing but the data pointer, so each side needs its own function to supply
// the kind.
void onP2PSessionRequest(const void* data) { SendSessionRequest(data, kSteamP2PClient); }
void onP2PSessionConnectFail(const void* data) { SendSessionFailure(data, kSteamP2PClient); }
void onGameServerP2PSessionRequest(const void* data) { SendSessionRequest(data, kSteamP2PGameServer); }
void onGameServerP2PSessionConnectFail(const void* data) { SendSessionFailure(data, kSteamP2PGameServer); }

void onGameServerConnected(const void* data) {
    // The record's content is not used; a null pointer is merely ignored, as in the other
    // handlers.
    if (!data) return;
    providerEmitEvent(ZARN_STEAM_EVENT_GAME_SERVER_LOGGED_ON, ZARN_STEAM_OK, 0, nullptr, "Steam GameServer logged on");
}

// Both ways of losing the connection give the same event and status and differ only in the remark,
// so the caller has to supply the id.
void onGameServerDisconnected(const void* data, int32_t callbackId) {
    if (!data) return;
    const char* const remark = callbackId == kSteamGameServerConnectFailureId ? "Steam GameServer connection failed"
                                                                              : "Steam GameServer disconnected";
    providerEmitEvent(ZARN_STEAM_EVENT_GAME_SERVER_DISCONNECTED, ZARN_STEAM_FAILED, 0, nullptr, remark);
}

void onGameServerConnectFailure(const void* data) { onGameServerDisconnected(data, kSteamGameServerConnectFailureId); }
void onGameServerConnectionLost(const void* data) { onGameServerDisconnected(data, kSteamGameServerDisconnectedId); }

void SendStatsResult(const void* data, uint32_t type) {
    SteamGameServerStatsResult record;
    if (!ReadRecord(data, record)) return;
    providerEmitEvent(type, OkWhen(record.result == kSteamResultOk), record.user, nullptr, nullptr);
}

// Uses the same event type as the client's stats answer, while a finished store has a type of its
// own.
void onGameServerStatsReceived(const void* data) { SendStatsResult(data, ZARN_STEAM_EVENT_STATS_RECEIVED); }
void onGameServerStatsStored(const void* data) { SendStatsResult(data, ZARN_STEAM_EVENT_GAME_SERVER_STATS_STORED); }

void onValidateAuthTicketResponse(const void* data) {
    SteamValidateAuthTicket record;
    if (!ReadRecord(data, record)) return;
    // The longest text is 20 characters, an 11-character number such as -2147483648 and the
    // terminator: 32 bytes, so 64 leaves room.
    char remark[64];
    B_Format(remark, "Steam auth response %d", record.response);
    providerEmitEvent(ZARN_STEAM_EVENT_AUTH_TICKET, OkWhen(record.response == kSteamAuthResponseOk), record.user,
                      nullptr, remark);
}

template <typename Record>
RawCallback Client(int32_t id, RawCallback::Handler handler) {
    // The size comes from Record, while the handler copies the size of its own record. The
    // compiler does not check that the two, or the id, belong together, so a new row must name the
    // type that its handler reads.
    return RawCallback(kSteamCallbackClient, id, sizeof(Record), handler);
}

template <typename Record>
RawCallback GameServer(int32_t id, RawCallback::Handler handler) {
    return RawCallback(kSteamCallbackGameServer, id, sizeof(Record), handler);
}

// Registration gives Steam the addresses of these objects, so they are static and must not move or
// be replaced while registered.
RawCallback clientCallbacks[] = {
    Client<SteamOverlayActivated>(kSteamOverlayActivatedId, onOverlayActivated),
    Client<SteamServerChangeRequested>(kSteamServerChangeRequestedId, onServerChangeRequested),
    Client<SteamLobbyJoinRequested>(kSteamLobbyJoinRequestedId, onLobbyJoinRequested),
    Client<SteamAvatarImageLoaded>(kSteamAvatarImageLoadedId, onAvatarLoaded),
    Client<SteamRichPresenceJoinRequested>(kSteamRichPresenceJoinRequestedId, onRichPresenceJoinRequested),
    Client<SteamLobbyEnter>(kSteamLobbyEnterId, onLobbyEntered),
    Client<SteamLobbyDataUpdate>(kSteamLobbyDataUpdateId, onLobbyDataUpdated),
    Client<SteamLobbyChatUpdate>(kSteamLobbyChatUpdateId, onLobbyMemberChanged),
    Client<SteamLobbyChatMessage>(kSteamLobbyChatMessageId, onLobbyChatMessage),
    Client<SteamLobbyGameCreated>(kSteamLobbyGameCreatedId, onLobbyGameCreated),
    Client<SteamLobbyKicked>(kSteamLobbyKickedId, onLobbyKicked),
    Client<SteamLobbyCreated>(kSteamLobbyCreatedId, onLobbyCreated),
    Client<SteamUserStatsReceived>(kSteamUserStatsReceivedId, onUserStatsReceived),
    Client<SteamItemInstalled>(kSteamItemInstalledId, onItemInstalled),
    Client<SteamDownloadItemResult>(kSteamDownloadItemResultId, onDownloadItemResult),
    Client<SteamPersonaStateChange>(kSteamPersonaStateChangeId, onPersonaStateChanged),
    Client<SteamFriendRichPresence>(kSteamFriendRichPresenceId, onFriendRichPresenceUpdated),
    Client<SteamP2PSessionRequest>(kSteamP2PSessionRequestId, onP2PSessionRequest),
    Client<SteamP2PSessionConnectFail>(kSteamP2PSessionConnectFailId, onP2PSessionConnectFail),
};

// Some ids, such as the P2P ones, stand in the client table too; the game server flag set by
// GameServer and the separate handlers keep the two sides apart.
RawCallback gameServerCallbacks[] = {
    GameServer<SteamGameServerConnected>(kSteamGameServerConnectedId, onGameServerConnected),
    GameServer<SteamGameServerConnection>(kSteamGameServerConnectFailureId, onGameServerConnectFailure),
    GameServer<SteamGameServerConnection>(kSteamGameServerDisconnectedId, onGameServerConnectionLost),
    GameServer<SteamGameServerStatsResult>(kSteamGameServerStatsReceivedId, onGameServerStatsReceived),
    GameServer<SteamGameServerStatsResult>(kSteamGameServerStatsStoredId, onGameServerStatsStored),
    GameServer<SteamValidateAuthTicket>(kSteamValidateAuthTicketId, onValidateAuthTicketResponse),
    GameServer<SteamP2PSessionRequest>(kSteamP2PSessionRequestId, onGameServerP2PSessionRequest),
    GameServer<SteamP2PSessionConnectFail>(kSteamP2PSessionConnectFailId, onGameServerP2PSessionConnectFail),
};

// A table of its own, so that the Workshop callbacks can be registered apart from the rest of the
// game server's.
RawCallback gameServerWorkshopCallbacks[] = {
    GameServer<SteamItemInstalled>(kSteamItemInstalledId, onItemInstalled),
    GameServer<SteamDownloadItemResult>(kSteamDownloadItemResultId, onDownloadItemResult),
};

// One object for each side, each built with its own flag; like the callbacks, they are static so
// that their addresses stay valid while a query is pending.
UgcQueryCallResult clientUgcQuery(kSteamCallbackClient);
UgcQueryCallResult gameServerUgcQuery(kSteamCallbackGameServer);

}  // namespace

void UgcQueryCallResult::RunWithCall(void* data, bool ioFailure, SteamCallHandle call) {
    providerOnUgcQueryCompleted(*this, data, ioFailure, call);
}

// This form brings neither a failure flag nor a call handle, so it reports no failure and takes
// the handle remembered in the state, which must therefore still be that of the pending query.
void UgcQueryCallResult::Run(void* data) { providerOnUgcQueryCompleted(*this, data, false, Provider().ugcQueryCall); }

// Must stay the size of the record that a completed query delivers.
int32_t UgcQueryCallResult::DataSize() { return sizeof(SteamUgcQueryCompleted); }

UgcQueryCallResult& UgcQueryCallResultFor(bool gameServer) { return gameServer ? gameServerUgcQuery : clientUgcQuery; }

std::span<RawCallback> ClientCallbacks() { return clientCallbacks; }
std::span<RawCallback> GameServerCallbacks() { return gameServerCallbacks; }
std::span<RawCallback> GameServerWorkshopCallbacks() { return gameServerWorkshopCallbacks; }

void RegisterCallbacks(std::span<RawCallback> callbacks) {
    const auto registerCallback = Provider().api.SteamAPI_RegisterCallback;
    // Without the export nothing is registered and no error is returned; the callbacks capability
    // bit is what tells whether both exports are bound.
    if (!registerCallback) return;
    for (RawCallback& callback : callbacks) registerCallback(&callback, callback.callbackId);
}

// Reads the export from the table again, so it has to run while the library is still loaded and
// bound. Steam finds a callback by its object's address, so pass the same table that was
// registered.
void UnregisterCallbacks(std::span<RawCallback> callbacks) {
    const auto unregister = Provider().api.SteamAPI_UnregisterCallback;
    if (!unregister) return;
    for (RawCallback& callback : callbacks) unregister(&callback);
}

}  // namespace zarn::steam
