// Server lists and the queries of one server, answered inside the client's run-callbacks call.

#include "tests/support/steam_standin/servers.h"

#include <cstdlib>
#include <memory>
#include <set>

#include "tests/support/steam_standin/exports.h"
#include "tests/support/steam_standin/world.h"

using namespace standin;

namespace {

/// What a server on this machine answers in.
constexpr int32_t kLoopbackPing = 1;
// Steam's list outcomes.
constexpr int32_t kListResponded = 0;
constexpr int32_t kListNoServers = 2;

std::filesystem::path PublishedFolder() { return TheWorld().scenario.sharedFolder / "servers"; }

SteamServerRecord RecordOf(const ListedServer& server) {
    SteamServerRecord record{};
    record.connectionPort = record.queryPort = server.port;
    record.ip = server.ip;
    record.ping = kLoopbackPing;
    record.hadSuccessfulResponse = 1;
    record.appId = CurrentAppId();
    record.players = server.players;
    record.maxPlayers = server.maxPlayers;
    CopyText(server.map, record.map, sizeof(record.map));
    CopyText(server.name, record.serverName, sizeof(record.serverName));
    return record;
}

/// Which servers a list holds. Nobody in a scenario has played elsewhere or has friends on a listed server.
enum class ListKind { kInternet, kFavourites, kNone };

/// A request and what it found; its address is its handle.
struct ServerList {
    SteamServerListResponse* response;
    ListKind kind;
    std::vector<SteamServerRecord> servers;
    /// Counts refreshes and cancels: answers of an older round are not given.
    uint64_t round = 0;
};
std::set<ServerList*> liveLists;

std::vector<SteamServerRecord> FindServers(ListKind kind) {
    if (kind == ListKind::kNone) return {};
    if (kind == ListKind::kInternet) return InternetServers();
    std::vector<SteamServerRecord> found;
    const std::vector<SteamServerRecord> known = InternetServers();
    for (const FavouriteServer& favourite : FavouriteServers()) {
        SteamServerRecord record{};
        record.ip = favourite.ip;
        record.connectionPort = favourite.connectionPort;
        record.queryPort = favourite.queryPort;
        for (const SteamServerRecord& server : known)
            if (server.ip == favourite.ip && server.connectionPort == favourite.connectionPort) record = server;
        record.lastPlayed = favourite.lastPlayed;
        found.push_back(record);
    }
    return found;
}

/// Each server answers, then the list completes; a released list hears no more.
void Refresh(ServerList* list) {
    list->servers = FindServers(list->kind);
    const uint64_t round = ++list->round;
    const auto current = [list, round] { return liveLists.contains(list) && list->round == round; };
    TheWorld().Defer(Side::kClient, [list, current] {
        if (!current()) return;
        const auto request = reinterpret_cast<SteamServerListRequest>(list);
        for (size_t i = 0; i < list->servers.size() && current(); ++i) {
            const auto index = static_cast<int32_t>(i);
            if (list->servers[i].hadSuccessfulResponse) {
                list->response->ServerResponded(request, index);
            } else {
                list->response->ServerFailedToRespond(request, index);
            }
        }
        if (current())
            list->response->RefreshComplete(request, list->servers.empty() ? kListNoServers : kListResponded);
    });
}

SteamServerListRequest StartList(SteamServerListResponse* response, ListKind kind) {
    if (!response) return nullptr;
    auto* const list = new ServerList{response, kind, {}};
    liveLists.insert(list);
    Refresh(list);
    return reinterpret_cast<SteamServerListRequest>(list);
}

ServerList* ListOf(SteamServerListRequest request) {
    auto* const list = reinterpret_cast<ServerList*>(request);
    return liveLists.contains(list) ? list : nullptr;
}

/// A query of one server runs until it answers or is cancelled.
SteamServerQueryHandle lastQuery = 0;
std::set<SteamServerQueryHandle> liveQueries;

const SteamServerRecord* FindServer(const std::vector<SteamServerRecord>& servers, uint32_t ip, uint16_t port) {
    for (const SteamServerRecord& server : servers)
        if (server.ip == ip && (server.queryPort == port || server.connectionPort == port)) return &server;
    return nullptr;
}

template <typename Answer>
SteamServerQueryHandle StartQuery(Answer answer) {
    const SteamServerQueryHandle query = ++lastQuery;
    liveQueries.insert(query);
    TheWorld().Defer(Side::kClient, [query, answer] {
        if (liveQueries.erase(query)) answer();
    });
    return query;
}

}  // namespace

uint32_t standin::CurrentAppId() {
    const char* const text = std::getenv("SteamAppId");
    return text ? static_cast<uint32_t>(std::strtoul(text, nullptr, 10)) : 0;
}

std::vector<SteamServerRecord> standin::InternetServers() {
    std::vector<SteamServerRecord> servers;
    for (const ListedServer& server : TheWorld().scenario.servers) servers.push_back(RecordOf(server));
    if (TheWorld().scenario.sharedFolder.empty()) return servers;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(PublishedFolder(), error)) {
        const std::string bytes = ReadWhole(entry.path());
        if (bytes.size() != sizeof(SteamServerRecord)) continue;
        servers.emplace_back();
        std::memcpy(&servers.back(), bytes.data(), sizeof(SteamServerRecord));
    }
    return servers;
}

void standin::PublishGameServer(const SteamServerRecord& record) {
    if (TheWorld().scenario.sharedFolder.empty()) return;
    WriteWhole(PublishedFolder() / std::to_string(record.connectionPort),
               std::string(reinterpret_cast<const char*>(&record), sizeof(record)));
}

void standin::WithdrawGameServer(uint16_t gamePort) {
    if (TheWorld().scenario.sharedFolder.empty()) return;
    std::error_code error;
    std::filesystem::remove(PublishedFolder() / std::to_string(gamePort), error);
}

SteamServerListRequest SteamAPI_ISteamMatchmakingServers_RequestInternetServerList(SteamMatchmakingServersInterface*,
                                                                                   uint32_t, SteamServerFilter**,
                                                                                   uint32_t,
                                                                                   SteamServerListResponse* response) {
    return StartList(response, ListKind::kInternet);
}

SteamServerListRequest SteamAPI_ISteamMatchmakingServers_RequestFavoritesServerList(SteamMatchmakingServersInterface*,
                                                                                    uint32_t, SteamServerFilter**,
                                                                                    uint32_t,
                                                                                    SteamServerListResponse* response) {
    return StartList(response, ListKind::kFavourites);
}

SteamServerListRequest SteamAPI_ISteamMatchmakingServers_RequestHistoryServerList(SteamMatchmakingServersInterface*,
                                                                                  uint32_t, SteamServerFilter**,
                                                                                  uint32_t,
                                                                                  SteamServerListResponse* response) {
    return StartList(response, ListKind::kNone);
}

SteamServerListRequest SteamAPI_ISteamMatchmakingServers_RequestFriendsServerList(SteamMatchmakingServersInterface*,
                                                                                  uint32_t, SteamServerFilter**,
                                                                                  uint32_t,
                                                                                  SteamServerListResponse* response) {
    return StartList(response, ListKind::kNone);
}

/// The LAN is this machine: it holds what the Internet list holds.
SteamServerListRequest SteamAPI_ISteamMatchmakingServers_RequestLANServerList(SteamMatchmakingServersInterface*,
                                                                              uint32_t,
                                                                              SteamServerListResponse* response) {
    return StartList(response, ListKind::kInternet);
}

void SteamAPI_ISteamMatchmakingServers_ReleaseRequest(SteamMatchmakingServersInterface*,
                                                      SteamServerListRequest request) {
    ServerList* const list = ListOf(request);
    if (!list) return;
    liveLists.erase(list);
    delete list;
}

void SteamAPI_ISteamMatchmakingServers_RefreshQuery(SteamMatchmakingServersInterface*, SteamServerListRequest request) {
    if (ServerList* const list = ListOf(request)) Refresh(list);
}

/// A cancelled list keeps what it found, and hears no more until it is refreshed.
void SteamAPI_ISteamMatchmakingServers_CancelQuery(SteamMatchmakingServersInterface*, SteamServerListRequest request) {
    if (ServerList* const list = ListOf(request)) ++list->round;
}

SteamServerRecord* SteamAPI_ISteamMatchmakingServers_GetServerDetails(SteamMatchmakingServersInterface*,
                                                                      SteamServerListRequest request, int32_t index) {
    ServerList* const list = ListOf(request);
    if (!list || index < 0 || static_cast<size_t>(index) >= list->servers.size()) return nullptr;
    return &list->servers[static_cast<size_t>(index)];
}

SteamServerQueryHandle SteamAPI_ISteamMatchmakingServers_PingServer(SteamMatchmakingServersInterface*, uint32_t ip,
                                                                    uint16_t port, SteamPingResponse* response) {
    if (!response) return kSteamNoServerQuery;
    return StartQuery([ip, port, response] {
        const std::vector<SteamServerRecord> servers = InternetServers();
        const SteamServerRecord* const server = FindServer(servers, ip, port);
        if (server) {
            response->ServerResponded(*server);
        } else {
            response->ServerFailedToRespond();
        }
    });
}

SteamServerQueryHandle SteamAPI_ISteamMatchmakingServers_PlayerDetails(SteamMatchmakingServersInterface*, uint32_t ip,
                                                                       uint16_t port, SteamPlayersResponse* response) {
    if (!response) return kSteamNoServerQuery;
    return StartQuery([ip, port, response] {
        const ListedServer* const server = TheWorld().scenario.FindServer(ip, port);
        if (!server) return response->PlayersFailedToRespond();
        for (const auto& [score, name] : server->roster) response->AddPlayerToList(name.c_str(), score, 0.0f);
        response->PlayersRefreshComplete();
    });
}

SteamServerQueryHandle SteamAPI_ISteamMatchmakingServers_ServerRules(SteamMatchmakingServersInterface*, uint32_t ip,
                                                                     uint16_t port, SteamRulesResponse* response) {
    if (!response) return kSteamNoServerQuery;
    return StartQuery([ip, port, response] {
        const ListedServer* const server = TheWorld().scenario.FindServer(ip, port);
        if (!server) return response->RulesFailedToRespond();
        for (const auto& [key, value] : server->rules) response->RulesResponded(key.c_str(), value.c_str());
        response->RulesRefreshComplete();
    });
}

void SteamAPI_ISteamMatchmakingServers_CancelServerQuery(SteamMatchmakingServersInterface*,
                                                         SteamServerQueryHandle query) {
    liveQueries.erase(query);
}
