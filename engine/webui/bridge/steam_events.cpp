#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "abi/steam/codes.h"
#include "abi/steam/records.h"
#include "base/text/format.h"
#include "base/text/text.h"
#include "engine/common/cmd/buffer.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/print.h"
#include "engine/platform/steam/host.h"
#include "engine/platform/steam/operations.h"
#include "engine/webui/backend/registry.h"
#include "engine/webui/bridge/json_text.h"
#include "engine/webui/bridge/page_bridge.h"
#include "engine/webui/bridge/page_events.h"
#include "engine/webui/browser/server_browser.h"
#include "engine/webui/host/host_state.h"
#include "engine/webui/steam/avatar_shaders.h"
#include "engine/webui/steam/steam_data.h"
#include "engine/webui/steam_peer.h"
#include "engine/webui/webui.h"

// What the Steam provider tells the host, as events of the page.

namespace {

/// The provider's event types, from the first to the last that the host knows.
constexpr uint32_t kFirstEventType = ZARN_STEAM_EVENT_PROVIDER_READY;
constexpr uint32_t kLastEventType = ZARN_STEAM_EVENT_SERVER_QUERY_COMPLETE;

constexpr size_t kPayloadBytes = 4096;
constexpr size_t kEventNameBytes = 128;
constexpr size_t kNameBytes = 256;
constexpr size_t kLongTextBytes = 1024;
constexpr size_t kLanIpBytes = 128;
constexpr uint32_t kMemberJoined = 0x1;
constexpr uint32_t kPersonaAvatarChanged = 0x40;
constexpr uint32_t kAvatarSideMask = 0xFFFF;
constexpr int kAvatarHeightShift = 16;
constexpr size_t kMostLobbyMembers = 250;
constexpr std::string_view kConnectPrefix = "connect ";
constexpr char kUnsafeInCommand[] = "\r\n;\"";

using ULL = unsigned long long;

std::string Escaped(const char* text, size_t size) {
    std::string out(size, '\0');
    CL_WebHost_JsonEscape(text, out.data(), out.size());
    out.resize(strlen(out.c_str()));
    return out;
}

void Queue(const char* name, const std::string& payload) { CL_WebHost_QueueEvent(name, payload.c_str()); }

template <typename... Args>
std::string Format(const char* format, Args... args) {
    char text[kPayloadBytes];
    Com_sprintf(text, format, args...);
    return text;
}

uint64_t& CurrentLobby() { return CL_WebHost_State().social.currentLobby; }

void ForgetConfigAndFriends() {
    BridgeDelivery& delivery = CL_WebHost_State().page.delivery;
    delivery.configDelivered = false;
    delivery.configRetryFrame = 0;
    delivery.friendsDelivered = false;
    delivery.friendsRetryFrame = 0;
}

const char* ProviderLabel() {
    return SteamProvider_HasCapabilities(ZARN_STEAM_CAP_CLIENT) ? "Zarn-Steam" : "Unavailable";
}
const char* PolicyLabel() {
    return SteamProvider_HasCapabilities(ZARN_STEAM_CAP_CLIENT) ? "explicit-external-provider"
                                                                : "compatibility-unavailable";
}

void RefuseCallback(const char* callback, const char* reason) {
    Com_DeveloperPrintf("Steam callback %s ignored: %s (%s [%s])\n", callback, reason, ProviderLabel(), PolicyLabel());
}

bool HoldsUnsafe(std::string_view text) { return text.find_first_of(kUnsafeInCommand) != std::string_view::npos; }

/// The provider's record of a friend, or nothing when the provider could not give it.
std::optional<ZarnSteamFriend> FriendRecord(uint64_t steamId) {
    ZarnSteamFriend record{};
    record.size = sizeof(record);
    if (SteamProvider_GetFriendDetails(steamId, &record) != 0) return std::nullopt;
    record.personaName[sizeof(record.personaName) - 1] = '\0';
    record.richStatus[sizeof(record.richStatus) - 1] = '\0';
    record.richLanIp[sizeof(record.richLanIp) - 1] = '\0';
    return record;
}

/// The friend's record as the page keeps friends.
std::string FriendObject(uint64_t steamId, const std::optional<ZarnSteamFriend>& fetched) {
    if (!fetched) {
        return Format("{\"id\":\"%llu\",\"steamId\":\"%llu\"}", static_cast<ULL>(steamId), static_cast<ULL>(steamId));
    }
    const ZarnSteamFriend& record = *fetched;
    if (record.steamId == 0) return "{}";
    const std::string name = Escaped(record.personaName, kNameBytes);
    const std::string status = Escaped(record.richStatus, kLongTextBytes);
    const std::string lanIp = Escaped(record.richLanIp, kLanIpBytes);
    const int playing = (record.flags & kSteamFriendInThisGame) ? 1 : 0;
    const auto id = static_cast<ULL>(record.steamId);
    return Format("{\"id\":\"%llu\",\"steamId\":\"%llu\",\"name\":\"%s\",\"personaName\":\"%s\",\"state\":%d,"
                  "\"personaState\":%d,\"relationship\":%d,\"status\":\"%s\",\"richPresence\":\"%s\",\"lanIp\":\"%s\","
                  "\"playingBrask\":%d,\"playingBraskLive\":%d,\"appId\":%u,\"lobbyId\":\"%llu\"}",
                  id, id, name.c_str(), name.c_str(), record.personaState, record.personaState, record.relationship,
                  status.c_str(), status.c_str(), lanIp.c_str(), playing, playing, record.gameAppId,
                  static_cast<ULL>(record.lobbyId));
}

std::string PersonaName(uint64_t steamId) {
    const std::optional<ZarnSteamFriend> record = FriendRecord(steamId);
    return record ? Escaped(record->personaName, kNameBytes) : "";
}

void JoinRequested(const ZarnSteamEvent& event) {
    std::string_view command = event.text1;
    if (command.starts_with('+')) command.remove_prefix(1);
    const char* refusal = nullptr;
    if (command.empty()) {
        refusal = "missing join command";
    } else if (HoldsUnsafe(command) || command.size() < kConnectPrefix.size() ||
               !B_SameTextNoCaseN(command, kConnectPrefix, kConnectPrefix.size())) {
        refusal = "unsafe or unsupported join command";
    }
    if (refusal) return RefuseCallback("rich_presence_join_requested", refusal);
    Cbuf_AddText((std::string(command) + "\n").c_str());
    CL_WebHost_QueueEvent("steam.rich_presence_join_requested", nullptr);
}

void ServerChangeRequested(const ZarnSteamEvent& event) {
    const std::string_view server = event.text1;
    if (server.empty()) return RefuseCallback("server_change_requested", "missing server target");
    if (HoldsUnsafe(server)) return RefuseCallback("server_change_requested", "unsafe server target");
    Cvar_Store("password", event.text2);
    Cbuf_AddText(Format("connect %s\n", event.text1).c_str());
    CL_WebHost_QueueEvent("steam.server_change_requested", nullptr);
}

void LobbyCreated(const ZarnSteamEvent& event) {
    const auto lobby = static_cast<ULL>(event.id1);
    if (event.result == 0) {
        CurrentLobby() = event.id1;
        SteamProvider_SetLobbyData(event.id1, "hello", "world");
    }
    Queue("steam.lobby.created", Format("{\"lobbyId\":\"%llu\",\"result\":%d}", lobby, event.result));
    if (event.result == 0) {
        Queue(Format("lobby.%llu.create", lobby).c_str(), Format("{\"id\":\"%llu\",\"status\":1}", lobby));
    } else {
        Queue("lobby.error", Format("{\"code\":%d,\"message\":\"Unable to create lobby\"}", event.result));
    }
}

void LobbyEntered(const ZarnSteamEvent& event) {
    const auto lobby = static_cast<ULL>(event.id1);
    if (event.result == 0) CurrentLobby() = event.id1;
    Queue("steam.lobby.entered", Format("{\"lobbyId\":\"%llu\",\"result\":%d}", lobby, event.result));
    if (event.result == 0) return CL_WebHost_PublishLobbyEnter(event.id1);
    Queue("lobby.error",
          Format("{\"code\":%d,\"id\":\"%llu\",\"message\":\"Unable to join lobby\"}", event.result, lobby));
}

void LobbyLeft(const ZarnSteamEvent& event) {
    const uint64_t lobby = event.id1 ? event.id1 : CurrentLobby();
    CurrentLobby() = 0;
    if (lobby) {
        Queue(Format("lobby.%llu.left", static_cast<ULL>(lobby)).c_str(),
              Format("{\"id\":\"%llu\"}", static_cast<ULL>(lobby)));
    }
    CL_WebHost_QueueEvent("steam.lobby.left", nullptr);
}

void LobbyChat(const ZarnSteamEvent& event) {
    Queue(Format("lobby.%llu.chat", static_cast<ULL>(event.id1)).c_str(),
          Format("{\"id\":\"%llu\",\"name\":\"%s\",\"msg\":\"%s\"}", static_cast<ULL>(event.id2),
                 PersonaName(event.id2).c_str(), Escaped(event.text1, kLongTextBytes).c_str()));
}

void ItemEvent(const char* name, const ZarnSteamEvent& event) {
    Queue(name, Format("{\"itemId\":\"%llu\",\"result\":%d,\"folder\":\"%s\",\"sizeOnDisk\":\"%llu\",\"timestamp\":%u}",
                       static_cast<ULL>(event.id1), event.result, Escaped(event.text1, kLongTextBytes).c_str(),
                       static_cast<ULL>(event.id2), event.value));
}

void MemberChanged(const ZarnSteamEvent& event) {
    ZarnSteamLobbyMember members[kMostLobbyMembers];
    uint32_t count = 0;
    uint64_t owner = 0;
    int32_t limit = 0;
    if (SteamProvider_GetLobbyMembers(event.id1, members, kMostLobbyMembers, &count, &owner, &limit) != 0) {
        count = 0;
        limit = 0;
    }
    char name[kEventNameBytes];
    Com_sprintf(name, "lobby.%llu.user.%s", static_cast<ULL>(event.id1),
                (event.value & kMemberJoined) ? "joined" : "left");
    std::string changedBy(event.text2);
    if (changedBy.empty() || changedBy.find_first_not_of("0123456789") != std::string::npos) changedBy = "0";
    Queue(name, Format("{\"id\":\"%llu\",\"name\":\"%s\",\"num_players\":%u,\"max_players\":%u,\"state\":%u,"
                       "\"changedBy\":%s}",
                       static_cast<ULL>(event.id2), PersonaName(event.id2).c_str(), count,
                       static_cast<unsigned>(limit > 0 ? limit : 0), event.value, changedBy.c_str()));
}

void LobbyEvent(const ZarnSteamEvent& event) {
    const auto lobby = static_cast<ULL>(event.id1);
    const auto other = static_cast<ULL>(event.id2);
    switch (event.type) {
        case ZARN_STEAM_EVENT_LOBBY_DATA_UPDATED:
            Queue(Format("lobby.%llu.updated", lobby).c_str(),
                  Format("{\"id\":\"%llu\",\"memberId\":\"%llu\",\"result\":%d}", lobby, other, event.result));
            break;
        case ZARN_STEAM_EVENT_LOBBY_GAME_CREATED:
            Queue(Format("lobby.%llu.game_created", lobby).c_str(),
                  Format("{\"ip\":%u,\"port\":%u,\"id\":\"%llu\",\"serverId\":\"%llu\"}", event.server.ip,
                         static_cast<unsigned>(event.server.gamePort), lobby, other));
            break;
        case ZARN_STEAM_EVENT_LOBBY_KICKED:
            if (CurrentLobby() == event.id1) CurrentLobby() = 0;
            Queue(Format("lobby.%llu.kicked", lobby).c_str(),
                  Format("{\"id\":\"%llu\",\"adminId\":\"%llu\",\"disconnected\":%s}", lobby, other,
                         event.value ? "true" : "false"));
            break;
        case ZARN_STEAM_EVENT_LOBBY_JOIN_REQUESTED:
            Queue(Format("lobby.%llu.join_requested", lobby).c_str(),
                  Format("{\"id\":\"%llu\",\"friendId\":\"%llu\"}", lobby, other));
            break;
        default: break;
    }
}

/// The pictures of the user that the renderer and the page hold are old.
void ForgetAvatar(uint64_t steamId) {
    CL_WebHost_ForgetAvatarEntries(steamId);
    CL_WebHost_TouchAvatarUrls(steamId);
}

void AvatarLoaded(const ZarnSteamEvent& event) {
    ForgetAvatar(event.id1);
    Queue("steam.avatar.loaded",
          Format("{\"steamId\":\"%llu\",\"width\":%u,\"height\":%u}", static_cast<ULL>(event.id1),
                 event.value & kAvatarSideMask, event.value >> kAvatarHeightShift));
}

void WorkshopQueryDone(const ZarnSteamEvent& event) {
    if (event.result == ZARN_STEAM_OK && CL_WebHost_PublishUgcResults()) return;
    CL_WebHost_SendUgcList("[]");
    CL_WebHost_QueueEvent("web.ugc.failed", nullptr);
}

void StatsReceived(const ZarnSteamEvent& event) {
    CL_WebHost_PublishUserStats(event);
    Queue("steam.userstats.received",
          Format("{\"steamId\":\"%llu\",\"result\":%d}", static_cast<ULL>(event.id1), event.result));
}

void UserEvent(const ZarnSteamEvent& event) {
    CL_WebHost_InvalidateNativeState();
    if (event.type == ZARN_STEAM_EVENT_PERSONA_CHANGED && (event.value & kPersonaAvatarChanged))
        ForgetAvatar(event.id1);
    const auto id = static_cast<ULL>(event.id1);
    const std::optional<ZarnSteamFriend> record = FriendRecord(event.id1);
    const std::string friendObject = FriendObject(event.id1, record);
    if (event.type == ZARN_STEAM_EVENT_PERSONA_CHANGED) {
        Queue(Format("users.persona.%llu.change", id).c_str(),
              Format("{\"id\":\"%llu\",\"state\":%u,\"friend\":%s}", id, event.value, friendObject.c_str()));
        return;
    }
    // The provider's event names only the friend: the rich presence itself is read from the friend's record.
    const bool known = record && record->steamId != 0;
    Queue(Format("users.presence.%llu.change", id).c_str(),
          Format("{\"id\":\"%llu\",\"status\":\"%s\",\"lanIp\":\"%s\",\"friend\":%s}", id,
                 Escaped(known ? record->richStatus : "", kLongTextBytes).c_str(),
                 Escaped(known ? record->richLanIp : "", kLanIpBytes).c_str(), friendObject.c_str()));
}

/// The provider's record with both texts ending inside their fields, so that every reader may take them as C strings.
ZarnSteamEvent WithEndedTexts(const ZarnSteamEvent& event) {
    ZarnSteamEvent copy = event;
    copy.text1[sizeof(copy.text1) - 1] = '\0';
    copy.text2[sizeof(copy.text2) - 1] = '\0';
    return copy;
}

void Dispatch(const ZarnSteamEvent& event, void* userData) {
    switch (event.type) {
        case ZARN_STEAM_EVENT_PROVIDER_READY:
            CL_WebHost_TouchBridgeResponse({});
            ForgetConfigAndFriends();
            break;
        case ZARN_STEAM_EVENT_PROVIDER_STOPPED: ForgetConfigAndFriends(); break;
        case ZARN_STEAM_EVENT_MESSAGE: Com_ConsolePrintf("^3Steam provider: %s\n", event.text2); break;
        // The provider's text goes as it is: "1" and "0" reach the page as numbers, anything else as a string.
        case ZARN_STEAM_EVENT_OVERLAY_ACTIVATED: CL_WebHost_QueueEvent("steam.overlay.active", event.text1); break;
        case ZARN_STEAM_EVENT_JOIN_REQUESTED: JoinRequested(event); break;
        case ZARN_STEAM_EVENT_SERVER_CHANGE_REQUESTED: ServerChangeRequested(event); break;
        case ZARN_STEAM_EVENT_SERVER_RESPONDED:
        case ZARN_STEAM_EVENT_SERVER_LIST_COMPLETE:
        case ZARN_STEAM_EVENT_SERVER_PING:
        case ZARN_STEAM_EVENT_SERVER_PLAYER:
        case ZARN_STEAM_EVENT_SERVER_RULE:
        case ZARN_STEAM_EVENT_SERVER_QUERY_COMPLETE: CL_WebHost_OnSteamServerEvent(event); break;
        case ZARN_STEAM_EVENT_LOBBY_CREATED: LobbyCreated(event); break;
        case ZARN_STEAM_EVENT_LOBBY_ENTERED: LobbyEntered(event); break;
        case ZARN_STEAM_EVENT_LOBBY_LEFT: LobbyLeft(event); break;
        case ZARN_STEAM_EVENT_LOBBY_CHAT: LobbyChat(event); break;
        case ZARN_STEAM_EVENT_UGC_QUERY_DONE: WorkshopQueryDone(event); break;
        case ZARN_STEAM_EVENT_DOWNLOAD_RESULT: ItemEvent("web.ugc.download.complete", event); break;
        case ZARN_STEAM_EVENT_STATS_RECEIVED: StatsReceived(event); break;
        case ZARN_STEAM_EVENT_GAME_SERVER_LOGGED_ON:
        case ZARN_STEAM_EVENT_GAME_SERVER_DISCONNECTED: CL_WebHost_InvalidateNativeConfig(); break;
        case ZARN_STEAM_EVENT_ITEM_INSTALLED: ItemEvent("web.ugc.item.installed", event); break;
        case ZARN_STEAM_EVENT_LOBBY_MEMBER_CHANGED: MemberChanged(event); break;
        case ZARN_STEAM_EVENT_LOBBY_DATA_UPDATED:
        case ZARN_STEAM_EVENT_LOBBY_GAME_CREATED:
        case ZARN_STEAM_EVENT_LOBBY_KICKED:
        case ZARN_STEAM_EVENT_LOBBY_JOIN_REQUESTED: LobbyEvent(event); break;
        case ZARN_STEAM_EVENT_AVATAR_LOADED: AvatarLoaded(event); break;
        case ZARN_STEAM_EVENT_PERSONA_CHANGED:
        case ZARN_STEAM_EVENT_RICH_PRESENCE_CHANGED: UserEvent(event); break;
        case ZARN_STEAM_EVENT_P2P_SESSION_REQUEST:
        case ZARN_STEAM_EVENT_P2P_SESSION_FAILED: CL_SteamP2P_OnSteamEvent(event, userData); break;
        default: break;
    }
}

}  // namespace

// The one handler of the provider's events: every event reaches the page, the server browser or the peer channel
// from here, once.
void CL_WebHost_OnSteamEvent(const ZarnSteamEvent& event, void* userData) {
    if (event.size < sizeof(ZarnSteamEvent) || event.type < kFirstEventType || event.type > kLastEventType) return;
    Dispatch(WithEndedTexts(event), userData);
}
