/*
 * Runs Steam's server browser for the host: server lists, detailed queries of a single server, and
 * edits to the favourites. ProviderState holds at most one list request and one query, and
 * starting a new one drops the one before. List answers all arrive at one shared response object,
 * while each ServerQuery carries its own three, for ping, players and rules. Answers go out as
 * events as they come in; once all three parts of a query are done, one completion event follows.
 * DisposeOfFinishedServerQuery has to run afterwards to free the finished query.
 */
#include "steam/provider/server_lists.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "base/text/format.h"
#include "base/text/text.h"
#include "steam/provider/events.h"
#include "steam/provider/results.h"
#include "steam/provider/slots.h"
#include "steam/provider/state.h"
#include "steam/system/native.h"

namespace zarn::steam {

namespace {

/// The kinds of list that requestServerList takes; any other is taken as the internet list.
enum ListKind : int32_t { kListLan = 1, kListInternet = 2, kListFavorites = 3, kListHistory = 4, kListFriends = 5 };

using QueryPart = uint32_t;
// A query is complete when its done bits equal this mask, so a further part would have to be added
// here as well as started in queryServer.
constexpr QueryPart kAllParts = kSteamQueryPing | kSteamQueryPlayers | kSteamQueryRules;
// The highest time that an unsigned 32-bit field holds, 4294967295.
constexpr int64_t kLatestTimeStamp = 0xFFFFFFFF;

/// Copies a text of Steam's record, which need not be terminated, into a field of ours.
template <size_t Size>
void CopyServerText(std::span<char> out, const char (&in)[Size]) {
    B_strncpyz(out, B_FieldText(in));
}

}  // namespace

// Shared by list answers and ping answers, so both events describe a server in the same way.
// Steam's connection port becomes gamePort; the query port stays separate.
void providerFillServerInfo(ZarnSteamServerInfo& out, const SteamServerRecord& record) {
    out.size = sizeof(out);
    out.ip = record.ip;
    out.gamePort = record.connectionPort;
    out.queryPort = record.queryPort;
    out.ping = record.ping;
    out.appId = record.appId;
    out.players = record.players;
    out.maxPlayers = record.maxPlayers;
    out.botPlayers = record.botPlayers;
    // Both flags leave here as exactly 1 or 0.
    out.passwordProtected = record.password ? 1 : 0;
    out.secure = record.secure ? 1 : 0;
    out.lastPlayed = record.lastPlayed;
    out.serverVersion = record.serverVersion;
    out.steamId = record.steamId;
    CopyServerText(out.gameDir, record.gameDir);
    CopyServerText(out.map, record.map);
    CopyServerText(out.gameDescription, record.gameDescription);
    CopyServerText(out.serverName, record.serverName);
    CopyServerText(out.gameTags, record.gameTags);
}

namespace {

/// Steam's server record, read from wherever Steam keeps it.
SteamServerRecord CopyRecord(const SteamServerRecord* record) {
    SteamServerRecord copy;
    // The whole record is taken in one go, so events are filled from our copy and not from memory
    // that belongs to Steam.
    std::memcpy(&copy, record, sizeof(copy));
    return copy;
}

// Turns the answers of a server list into events. It has no fields, so one object can serve one
// list after another; the request handle tells them apart.
class ServerListResponse final : public SteamServerListResponse {
public:
    void ServerResponded(SteamServerListRequest request, int32_t index) override {
        const ProviderState& state = Provider();
        const auto details = state.api.SteamAPI_ISteamMatchmakingServers_GetServerDetails;
        if (!state.matchmakingServers || !details || index < 0) return;
        // Looked up by the request that Steam passes in and not by state.serverList, which is not
        // yet set while a request is still starting.
        const SteamServerRecord* const found = details(state.matchmakingServers, request, index);
        if (!found || !HostTakesEvents()) return;
        const SteamServerRecord record = CopyRecord(found);
        // A server that did not answer is reported too, with a failed result, as long as Steam has
        // a record for it.
        ZarnSteamEvent event =
            NewEvent(ZARN_STEAM_EVENT_SERVER_RESPONDED, OkWhen(record.hadSuccessfulResponse), record.steamId);
        providerFillServerInfo(event.server, record);
        SendEvent(event);
    }
    // Raises no event for the single server; the end of the list is still reported by
    // RefreshComplete.
    void ServerFailedToRespond(SteamServerListRequest, int32_t) override {}
    void RefreshComplete(SteamServerListRequest request, int32_t response) override {
        // The end of a list that has been released or replaced must not look like the end of the
        // present one.
        if (request != Provider().serverList) return;
        // Only response 0 counts as success; every other code goes out as failed.
        providerEmitEvent(ZARN_STEAM_EVENT_SERVER_LIST_COMPLETE, OkWhen(response == 0), 0, nullptr, nullptr);
    }
};

// Steam keeps this address and calls it long after requestServerList has returned, so the object
// has to outlive every request.
ServerListResponse listResponse;

}  // namespace

/// One detailed query of one server: its ping, its players and its rules.
struct ServerQuery : std::enable_shared_from_this<ServerQuery> {
    // Steam holds a plain pointer to this object, which is a member of its query. The query must
    // therefore stay alive until the part has finished or has been cancelled. The reference back
    // to the query is valid for just as long.
    class PingResponse final : public SteamPingResponse {
    public:
        explicit PingResponse(ServerQuery& query) : query_(query) {}
        void ServerResponded(const SteamServerRecord& server) override;
        void ServerFailedToRespond() override;

    private:
        ServerQuery& query_;
    };
    // Steam calls AddPlayerToList once for each player, then one of the other two to end the part.
    // A failure ends it as well, or the query would never complete.
    class PlayersResponse final : public SteamPlayersResponse {
    public:
        explicit PlayersResponse(ServerQuery& query) : query_(query) {}
        void AddPlayerToList(const char* name, int32_t score, float secondsPlayed) override;
        void PlayersFailedToRespond() override { query_.MarkIfCurrent(kSteamQueryPlayers, false); }
        void PlayersRefreshComplete() override { query_.MarkIfCurrent(kSteamQueryPlayers, true); }

    private:
        ServerQuery& query_;
    };
    // Works like the players' response: one call for each rule, then one that closes the part.
    class RulesResponse final : public SteamRulesResponse {
    public:
        explicit RulesResponse(ServerQuery& query) : query_(query) {}
        void RulesResponded(const char* rule, const char* value) override;
        void RulesFailedToRespond() override { query_.MarkIfCurrent(kSteamQueryRules, false); }
        void RulesRefreshComplete() override { query_.MarkIfCurrent(kSteamQueryRules, true); }

    private:
        ServerQuery& query_;
    };

    ServerQuery(uint32_t ip, uint16_t port) : ip(ip), port(port) {}

    // Turns false as soon as cancelServerQueries or a newer query replaces the pointer, which is
    // how late answers are recognised.
    bool IsCurrent() const { return Provider().serverQuery.get() == this; }
    /// serverQueryMarkDone: the completion goes out once all three parts are done.
    void MarkDone(QueryPart part, bool success);
    /// Answers for a query that is no longer the current one are dropped.
    void MarkIfCurrent(QueryPart part, bool success) {
        if (!IsCurrent()) return;
        // The completion event may lead the host to cancel or restart the query, which drops the
        // provider's reference. This one keeps the object alive until MarkDone has written its
        // last field.
        const std::shared_ptr<ServerQuery> keep = shared_from_this();
        MarkDone(part, success);
    }

    uint32_t ip;
    uint16_t port;
    // The three handles exist for cancelling; kSteamNoServerQuery means that there is nothing to
    // cancel.
    SteamServerQueryHandle ping = kSteamNoServerQuery;
    SteamServerQueryHandle players = kSteamNoServerQuery;
    SteamServerQueryHandle rules = kSteamNoServerQuery;
    // Each finished part sets its bit here and in exactly one of the two fields below, so done is
    // always succeeded and failed taken together.
    QueryPart done = 0;
    QueryPart succeeded = 0;
    QueryPart failed = 0;
    // Guards the completion event, so that it goes out once at most.
    bool completionSent = false;
    /// The host has had the completion: the next pump frees the record.
    bool disposable = false;
    // The responses only store the reference while the query is still being built; they do not use
    // it yet.
    PingResponse pingResponse{*this};
    PlayersResponse playersResponse{*this};
    RulesResponse rulesResponse{*this};
};

// Records the outcome of one part and sends the completion with the last one. Steam's answers come
// through MarkIfCurrent; StartPart calls it directly for a part that could not start.
void ServerQuery::MarkDone(QueryPart part, bool success) {
    // The first outcome of a part stands; a second one cannot move it from failed to succeeded or
    // back.
    if (done & part) return;
    done |= part;
    (success ? succeeded : failed) |= part;
    // With ping and players in, done still lacks the rules bit and nothing is sent; the rules
    // answer then completes the mask, whether it is good or bad.
    if (done != kAllParts || completionSent) return;
    // Set before sending, so a call that comes back here during the event finds the completion
    // already sent.
    completionSent = true;
    if (HostTakesEvents()) {
        // One part that succeeded is enough for OK. The host reads from value which parts
        // succeeded and from id2 which failed.
        ZarnSteamEvent event = NewEvent(ZARN_STEAM_EVENT_SERVER_QUERY_COMPLETE, OkWhen(succeeded != 0));
        event.value = succeeded;
        event.id2 = failed;
        event.server.size = sizeof(event.server);
        event.server.ip = ip;
        event.server.queryPort = port;
        SendEvent(event);
    }
    // Set last, so the query is not disposed of while its event is still being sent, and set
    // outside the branch, so it is freed even when the host takes no events.
    disposable = true;
}

void ServerQuery::PingResponse::ServerResponded(const SteamServerRecord& server) {
    if (!query_.IsCurrent()) return;
    // Needed because query_ is used again after SendEvent, and the host may have cancelled the
    // query by then.
    const std::shared_ptr<ServerQuery> keep = query_.shared_from_this();
    const SteamServerRecord record = CopyRecord(&server);
    if (HostTakesEvents()) {
        ZarnSteamEvent event = NewEvent(ZARN_STEAM_EVENT_SERVER_PING, ZARN_STEAM_OK, record.steamId);
        providerFillServerInfo(event.server, record);
        SendEvent(event);
    }
    // Checks once more that the query is current, since the event above may have changed that.
    // Coming after the event, it also makes the ping arrive before the completion.
    query_.MarkIfCurrent(kSteamQueryPing, true);
}

void ServerQuery::PingResponse::ServerFailedToRespond() { query_.MarkIfCurrent(kSteamQueryPing, false); }

void ServerQuery::PlayersResponse::AddPlayerToList(const char* name, int32_t score, float secondsPlayed) {
    // Nothing touches the query after SendEvent here, so no extra reference is held as in the ping
    // answer.
    if (!query_.IsCurrent() || !HostTakesEvents()) return;
    ZarnSteamEvent event = NewEvent(ZARN_STEAM_EVENT_SERVER_PLAYER, ZARN_STEAM_OK);
    // Widened with its sign, so a score of -1 becomes 0xFFFFFFFFFFFFFFFF and reads as -1 again
    // when taken as a signed 64-bit number.
    event.id2 = static_cast<uint64_t>(static_cast<int64_t>(score));
    SetText(event.text1, B_TextOrEmpty(name));
    // The time travels as text with three decimals: 12.5 seconds become 12.500.
    B_Format(event.text2, "%.3f", static_cast<double>(secondsPlayed));
    SendEvent(event);
}

// Sends one rule as a pair, its name in text1 and its value in text2. The event carries no server
// address, so the host ties it to the query that it has running.
void ServerQuery::RulesResponse::RulesResponded(const char* rule, const char* value) {
    if (!query_.IsCurrent() || !HostTakesEvents()) return;
    ZarnSteamEvent event = NewEvent(ZARN_STEAM_EVENT_SERVER_RULE, ZARN_STEAM_OK);
    SetText(event.text1, B_TextOrEmpty(rule));
    SetText(event.text2, B_TextOrEmpty(value));
    SendEvent(event);
}

namespace {

// Calls the export without testing it, so CanStartList must have approved the same kind first.
// Except for the LAN list, the calls also take filters; null and 0 ask for an unfiltered list.
SteamServerListRequest StartList(int32_t kind, uint32_t appId, SteamServerListResponse* response) {
    const ProviderState& state = Provider();
    const SteamFlatApi& api = state.api;
    SteamMatchmakingServersInterface* const servers = state.matchmakingServers;
    switch (kind) {
        case kListLan: return api.SteamAPI_ISteamMatchmakingServers_RequestLANServerList(servers, appId, response);
        case kListFavorites:
            return api.SteamAPI_ISteamMatchmakingServers_RequestFavoritesServerList(servers, appId, nullptr, 0,
                                                                                    response);
        case kListHistory:
            return api.SteamAPI_ISteamMatchmakingServers_RequestHistoryServerList(servers, appId, nullptr, 0, response);
        case kListFriends:
            return api.SteamAPI_ISteamMatchmakingServers_RequestFriendsServerList(servers, appId, nullptr, 0, response);
        // kListInternet has no case of its own and lands here together with unknown kinds.
        default:
            return api.SteamAPI_ISteamMatchmakingServers_RequestInternetServerList(servers, appId, nullptr, 0,
                                                                                   response);
    }
}

// Its cases must match those of StartList one for one; a kind handled only there would be tested
// against the wrong export.
bool CanStartList(int32_t kind) {
    const SteamFlatApi& api = Provider().api;
    switch (kind) {
        case kListLan: return api.SteamAPI_ISteamMatchmakingServers_RequestLANServerList != nullptr;
        case kListFavorites: return api.SteamAPI_ISteamMatchmakingServers_RequestFavoritesServerList != nullptr;
        case kListHistory: return api.SteamAPI_ISteamMatchmakingServers_RequestHistoryServerList != nullptr;
        case kListFriends: return api.SteamAPI_ISteamMatchmakingServers_RequestFriendsServerList != nullptr;
        default: return api.SteamAPI_ISteamMatchmakingServers_RequestInternetServerList != nullptr;
    }
}

void CancelPart(const ServerQuery& query, SteamServerQueryHandle handle, QueryPart part) {
    const ProviderState& state = Provider();
    // A part that has finished has nothing left to cancel, and one that never started has no
    // handle.
    if (handle == kSteamNoServerQuery || (query.done & part)) return;
    state.api.SteamAPI_ISteamMatchmakingServers_CancelServerQuery(state.matchmakingServers, handle);
}

/// Starts one part of the query; one that does not start is done and failed.
template <typename Response>
void StartPart(ServerQuery& query, SteamServerQueryHandle& handle, QueryPart part,
               SteamServerQueryHandle (*begin)(SteamMatchmakingServersInterface*, uint32_t, uint16_t, Response*),
               Response* response) {
    handle = begin(Provider().matchmakingServers, query.ip, query.port, response);
    // Without this the part would stay open for ever and the completion would never be sent.
    if (handle == kSteamNoServerQuery) query.MarkDone(part, false);
}

}  // namespace

// Ends the current list, if there is one. The request is cancelled before it is released, because
// the handle must not be used after the release.
void ForgetServerList() {
    ProviderState& state = Provider();
    if (!state.serverList || !state.matchmakingServers) return;
    const SteamFlatApi& api = state.api;
    if (api.SteamAPI_ISteamMatchmakingServers_CancelQuery)
        api.SteamAPI_ISteamMatchmakingServers_CancelQuery(state.matchmakingServers, state.serverList);
    if (api.SteamAPI_ISteamMatchmakingServers_ReleaseRequest)
        api.SteamAPI_ISteamMatchmakingServers_ReleaseRequest(state.matchmakingServers, state.serverList);
    // From here on RefreshComplete no longer takes the old request for the current one.
    state.serverList = nullptr;
}

void DisposeOfFinishedServerQuery() {
    const ServerQuery* const query = Provider().serverQuery.get();
    // Freeing waits for this call because the response objects live inside the query: freed in the
    // midst of Steam's callback, the object being called would vanish under it.
    if (query && query->disposable) cancelServerQueries();
}

int32_t requestServerList(int32_t listKind, uint32_t appId) {
    ProviderState& state = Provider();
    // Tested before the old list is dropped, so a bad request leaves a running list alone.
    if (!state.matchmakingServers || appId == 0 || !CanStartList(listKind)) return ZARN_STEAM_BAD_ARGUMENT;
    ForgetServerList();
    state.serverList = StartList(listKind, appId, &listResponse);
    if (!state.serverList) return ZARN_STEAM_FAILED;
    // Carries the kind as the host gave it: kind 9 starts the internet list, but the event still
    // says 9.
    providerEmitEvent(ZARN_STEAM_EVENT_SERVER_LIST_STARTED, ZARN_STEAM_OK,
                      static_cast<uint64_t>(static_cast<int64_t>(listKind)), nullptr, nullptr);
    return ZARN_STEAM_PENDING;
}

int32_t refreshServerList() {
    const ProviderState& state = Provider();
    const auto refresh = state.api.SteamAPI_ISteamMatchmakingServers_RefreshQuery;
    if (!state.matchmakingServers || !state.serverList || !refresh) return ZARN_STEAM_INACTIVE;
    // Reuses the same request, so the answers still match state.serverList and end in another
    // completion event.
    refresh(state.matchmakingServers, state.serverList);
    return ZARN_STEAM_PENDING;
}

void releaseServerList() { ForgetServerList(); }

int32_t queryServer(uint32_t ip, uint16_t port) {
    ProviderState& state = Provider();
    const SteamFlatApi& api = state.api;
    // All four exports are required up front: StartPart calls its export untested, and a query
    // that could not be cancelled must not be started.
    const bool usable =
        state.clientApiInitialised && state.matchmakingServers && api.SteamAPI_ISteamMatchmakingServers_PingServer &&
        api.SteamAPI_ISteamMatchmakingServers_PlayerDetails && api.SteamAPI_ISteamMatchmakingServers_ServerRules &&
        api.SteamAPI_ISteamMatchmakingServers_CancelServerQuery;
    if (!usable || ip == 0 || port == 0) return ZARN_STEAM_BAD_ARGUMENT;
    // The previous query ends without a completion event, since its answers are no longer current.
    cancelServerQueries();

    std::shared_ptr<ServerQuery> query;
    try {
        query = std::make_shared<ServerQuery>(ip, port);
    } catch (const std::bad_alloc&) {
        // No query is left behind here, as the old one is already gone and the new one was not
        // stored.
        return ZARN_STEAM_FAILED;
    }
    // Stored before any part starts, because answers to a query that is not current are dropped.
    // The local reference keeps the object valid for the rest of this function.
    state.serverQuery = query;
    // The casts make the response's type equal to the one in the export's signature; the template
    // could not deduce a single Response type otherwise.
    StartPart(*query, query->ping, kSteamQueryPing, api.SteamAPI_ISteamMatchmakingServers_PingServer,
              static_cast<SteamPingResponse*>(&query->pingResponse));
    StartPart(*query, query->players, kSteamQueryPlayers, api.SteamAPI_ISteamMatchmakingServers_PlayerDetails,
              static_cast<SteamPlayersResponse*>(&query->playersResponse));
    StartPart(*query, query->rules, kSteamQueryRules, api.SteamAPI_ISteamMatchmakingServers_ServerRules,
              static_cast<SteamRulesResponse*>(&query->rulesResponse));
    // Fails only if every part is done and none succeeded, in which case the completion has been
    // raised already. If just the ping started, its bit is missing from done and the answer is
    // pending.
    return query->done == kAllParts && !query->succeeded ? ZARN_STEAM_FAILED : ZARN_STEAM_PENDING;
}

void cancelServerQueries() {
    ProviderState& state = Provider();
    // Taken out of the state first, so answers that arrive during the cancelling find the query no
    // longer current. The local reference frees it at the end, after the handles have been used.
    const std::shared_ptr<ServerQuery> query = std::exchange(state.serverQuery, nullptr);
    if (!query) return;
    if (state.matchmakingServers && state.api.SteamAPI_ISteamMatchmakingServers_CancelServerQuery) {
        CancelPart(*query, query->ping, kSteamQueryPing);
        CancelPart(*query, query->players, kSteamQueryPlayers);
        CancelPart(*query, query->rules, kSteamQueryRules);
    }
}

int32_t setFavoriteServer(uint32_t appId, uint32_t ip, uint16_t connectionPort, uint16_t queryPort, int32_t add) {
    const ProviderState& state = Provider();
    const auto addFavorite = state.api.SteamAPI_ISteamMatchmaking_AddFavoriteGame;
    const auto removeFavorite = state.api.SteamAPI_ISteamMatchmaking_RemoveFavoriteGame;
    // Both exports are required whichever way the call goes, so adding and removing are available
    // together or not at all.
    if (!state.clientApiInitialised || !state.matchmaking || !addFavorite || !removeFavorite || appId == 0 || ip == 0 ||
        connectionPort == 0 || queryPort == 0)
        return ZARN_STEAM_BAD_ARGUMENT;
    if (!add) {
        return OkWhen(removeFavorite(state.matchmaking, appId, ip, connectionPort, queryPort, kSteamFavoriteListFlag));
    }
    // Clamped before the cast, which would wrap: a clock at -5 gives 0, and 4294967296 gives
    // 4294967295 and not 0.
    const uint32_t lastPlayed =
        static_cast<uint32_t>(std::clamp<int64_t>(Native_CalendarSeconds(), 0, kLatestTimeStamp));
    const int32_t index =
        addFavorite(state.matchmaking, appId, ip, connectionPort, queryPort, kSteamFavoriteListFlag, lastPlayed);
    // Steam answers with the index of the entry, so 0 is a success and only a negative number is a
    // failure.
    return index < 0 ? ZARN_STEAM_FAILED : ZARN_STEAM_OK;
}

}  // namespace zarn::steam
