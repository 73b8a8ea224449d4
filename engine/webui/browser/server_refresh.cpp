/*
 * Starts, watches and ends a refresh of the page's list, and edits the favourites. A request maps
 * the page's mode to both a Steam list and an engine list, tries Steam first and falls back to the
 * engine. The state shared with the details code then records which one is running. A check per
 * frame drives pings and deadlines for the engine's lists and only the deadline for Steam's, and
 * both ways end in the same finish function. Address and id helpers used for the page's events are
 * here too.
 */
#include <algorithm>
#include <cstring>

#include "abi/steam/application.h"
#include "base/text/format.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "engine/client/browser/pings.h"
#include "engine/client/browser/server_cache.h"
#include "engine/client/browser/server_lists.h"
#include "engine/common/cmd/buffer.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/net/address.h"
#include "engine/common/print.h"
#include "engine/platform/steam/host.h"
#include "engine/platform/steam/operations.h"
#include "engine/webui/bridge/json_text.h"
#include "engine/webui/bridge/native_requests.h"
#include "engine/webui/bridge/page_events.h"
#include "engine/webui/browser/server_browser.h"
#include "engine/webui/host/host_state.h"
#include "engine/webui/webui.h"

// A refresh of the page's list runs from the page's request until every server has answered or its time is up.
// Steam lists answer through provider events; the engine's own lists are filled by the client's browsing, which this
// only waits for.

namespace {

/// How long an empty list is waited for before its refresh may end.
constexpr int kLocalListWaitMs = 1000;
// An internet list needs the masters to answer first, so it gets longer than a local scan.
constexpr int kOtherListWaitMs = 5000;
/// While the client still pings, the wait is extended by this much.
constexpr int kPingWaitMs = 1000;
// For a Steam list this is the only limit besides its completion event.
constexpr int kRefreshDeadlineMs = 15000;
/// The protocol asked of the masters when the cvar does not exist.
constexpr int kDefaultProtocol = 91;
constexpr int kFailedEventBytes = 64;
constexpr size_t kFavoriteAddressBytes = 1024;

/// The provider's kinds of server list.
enum SteamListKind : int32_t {
    // These numbers go to the provider unchanged, so they must keep matching its interface.
    kSteamListInternet = 0,
    kSteamListLan = 1,
    kSteamListFavorites = 3,
    kSteamListHistory = 4,
    kSteamListFriends = 5,
};

// Pairs each page mode with the list to use either way: steamList when Steam accepts the request,
// source when the engine browses. The reason is told to the page only in the second case.
struct PageMode {
    int mode;
    const char* label;
    ServerListSource source;
    SteamListKind steamList;
    const char* compatibilityReason;
};

constexpr char kNoSteamBrowser[] = "Steamworks server browser is not available in this build";

// The engine has three sources, so friends share the global one and history shares the favourites.
// These two lists differ only when Steam supplies them.
constexpr PageMode kPageModes[] = {
    {1, "local", kServerSourceLocal, kSteamListLan, kNoSteamBrowser},
    {2, "friends", kServerSourceGlobal, kSteamListFriends, "friends fallback mapped to global source"},
    {3, "favorites", kServerSourceFavorites, kSteamListFavorites, kNoSteamBrowser},
    {4, "history", kServerSourceFavorites, kSteamListHistory, "history fallback mapped to favorites source"},
};
/// Any other mode.
constexpr PageMode kInternetMode = {0, "internet", kServerSourceGlobal, kSteamListInternet, kNoSteamBrowser};

// An unknown number such as 7 gets the internet entry, but the state still keeps 7 as the last
// mode, and a repeat resolves it again.
const PageMode& ModeOf(int mode) {
    const auto found = std::ranges::find(kPageModes, mode, &PageMode::mode);
    return found != std::end(kPageModes) ? *found : kInternetMode;
}

const char* SourceLabel(int source) {
    switch (source) {
        case kServerSourceLocal: return "local";
        case kServerSourceGlobal: return "global";
        case kServerSourceFavorites: return "favorites";
        default: return "compatibility";
    }
}

ServerRefreshState& Refresh() { return CL_WebHost_State().refresh; }

// The result is dereferenced unchecked, so the source must be one of the ServerListSource values.
ServerList& SourceList(int source) { return *CL_BrowserSourceView(source); }

// Goes over every slot, not only the counted ones. Visible and not pinged is the state from which
// the client pings a server anew.
void ForgetAnswers(ServerList& list) {
    for (BrowserServerEntry& entry : list.slots) {
        entry.visible = 1;
        entry.ping = kNotPinged;
    }
}

void PublishCompatibility(const PageMode& mode, int source) {
    char payload[kPageEventPayloadBytes];
    // The mode is the number the page sent, while the label comes from the table, so mode 7 is
    // reported as 7 with the label "internet".
    Com_sprintf(payload,
                "{\"mode\":%d,\"modeLabel\":\"%s\",\"source\":\"%s\",\"owner\":\"legacy engine server browser\","
                "\"missingNativeOwner\":\"SteamMatchmakingServers\",\"reason\":\"%s\",\"policy\":\"compatibility\"}",
                Refresh().lastMode, mode.label, SourceLabel(source), mode.compatibilityReason);
    CL_WebHost_QueueEvent("servers.refresh.compatibility", payload);
}

void StartEngineBrowsing(int source) {
    switch (source) {
        case kServerSourceLocal: Cbuf_AddText("localservers\n"); break;
        // Favourites are already in memory and need no discovery, so the check runs at once and
        // starts their pings.
        case kServerSourceFavorites: CL_WebHost_CheckServerRefresh(); break;
        default: {
            const int protocol = Cvar_Find("protocol") ? Cvar_IntOf("protocol") : kDefaultProtocol;
            // With the default this queues "globalservers 0 91". The command runs from the buffer
            // later, so the list is still pending after this call.
            Cbuf_AddText(B_FormatTemp("globalservers 0 %d\n", protocol));
        }
    }
}

/// The engine's list has not been filled yet.
bool ListPending(int source) {
    // Local is pending while it is empty. For the global list only a negative count means no
    // answer yet; 0 is a valid empty result. Favourites are never pending.
    const ServerList& list = SourceList(source);
    if (source == kServerSourceLocal) return list.count == 0;
    return source == kServerSourceGlobal && list.count < 0;
}

/// The servers of a finished refresh that never answered.
void PublishUnanswered(const ServerList& list) {
    // The count may exceed the slots or be negative while pending; the minimum bounds the first
    // case, and the loop does not run in the second.
    const int count = std::min<int>(list.count, static_cast<int>(list.slots.size()));
    for (int i = 0; i < count; ++i) {
        const BrowserServerEntry& entry = list.slots[i];
        // Only a ping of exactly 0 counts as unanswered. Hidden entries and entries without a port
        // are passed over.
        if (!entry.visible || !entry.address.port || entry.ping != 0) continue;
        char payload[kFailedEventBytes];
        Com_sprintf(payload, "{\"id\":%d}", i);
        CL_WebHost_QueueEvent(B_FormatTemp("servers.details.%d.failed", i), payload);
    }
}

bool ParseFavoriteAddress(std::string_view text, net_address_t& address) {
    char hostPort[kFavoriteAddressBytes];
    // Cut to 1023 characters so that the text fits the buffer with its terminator.
    if (!CL_WebHost_ParseHostPort(text.substr(0, kFavoriteAddressBytes - 1), hostPort, sizeof(hostPort))) return false;
    return NET_ParseAddress(hostPort, address) != kAddressInvalid;
}

/// Whether the flag after the last line feed asks to add: only a non-empty text of value 0 removes.
bool FavoriteAdds(std::string_view flag) { return flag.empty() || B_TextToInt(flag) != 0; }

void TellSteamOfFavorite(const net_address_t& address, bool add) {
    // Steam is told only of IPv4 servers. A failure is merely logged, because the local list is
    // changed regardless.
    if (address.type != kAddressIPv4 || !SteamProvider_HasCapabilities(ZARN_STEAM_CAP_FAVORITES)) return;
    const uint16_t port = NET_Port(address);
    const int32_t result =
        SteamProvider_SetFavoriteServer(RETAIL_STEAM_APP_NUMBER, CL_WebHost_AddressIPv4(address), port, port, add);
    if (result != ZARN_STEAM_OK) {
        Com_DeveloperPrintf("Steam favorite %s failed for %s (%d); retained local cache fallback.\n",
                            add ? "add" : "remove", NET_AddressTextWithPort(address), result);
    }
}

void AddFavorite(ServerList& favorites, const net_address_t& address) {
    // A full list ignores the new favourite, and nothing is saved.
    if (favorites.count >= static_cast<int>(favorites.slots.size())) return;
    BrowserServerEntry& entry = favorites.slots[favorites.count++];
    entry = {};
    entry.address = address;
    // The address stands in as the name until the server reports its own.
    B_strncpyz(entry.hostName, NET_AddressTextWithPort(address));
    entry.ping = kNotPinged;
    entry.visible = 1;
    CL_WebHost_SaveServerCache();
}

void RemoveFavorite(ServerList& favorites, int index) {
    const auto slots = favorites.slots.first(favorites.count);
    // Index must be below the count. Removing index 0 from A, B, C moves B and C down, leaving the
    // last slot to be cleared.
    std::shift_left(slots.begin() + index, slots.end(), 1);
    // CL_WebHost_FindServerEntry searches all slots, beyond the count too, so a leftover copy here
    // would still be found.
    slots.back() = {};
    --favorites.count;
    CL_WebHost_SaveServerCache();
}

}  // namespace

uint32_t CL_WebHost_AddressIPv4(const net_address_t& address) {
    if (address.type != kAddressIPv4) return 0;
    return uint32_t{address.ip[0]} << 24 | uint32_t{address.ip[1]} << 16 | uint32_t{address.ip[2]} << 8 | address.ip[3];
}

void CL_WebHost_FormatIpPort(uint32_t ip, uint16_t port, char* dst, size_t size) {
    Com_sprintf({dst, size}, "%u.%u.%u.%u:%d", ip >> 24 & 0xFF, ip >> 16 & 0xFF, ip >> 8 & 0xFF, ip & 0xFF, port);
}

void CL_WebHost_FormatServerId(uint32_t ip, uint16_t port, char* dst, size_t size) {
    Com_sprintf({dst, size}, "%u_%u", ip, port);
}

// The first match wins when several lists hold the address. The pointer leads into a list's slots,
// whose contents move when a favourite is removed, so it should not be kept.
BrowserServerEntry* CL_WebHost_FindServerEntry(const net_address_t& address) {
    for (ServerList* list : {&clBrowser.local, &clBrowser.internet, &clBrowser.favorites}) {
        for (BrowserServerEntry& entry : list->slots) {
            if (NET_SameAddress(entry.address, address)) return &entry;
        }
    }
    return nullptr;
}

bool CL_WebHost_RefreshServers(int mode) {
    const PageMode& page = ModeOf(mode);
    const bool steamAvailable = SteamProvider_HasCapabilities(ZARN_STEAM_CAP_SERVER_LISTS);
    // With Steam available the engine's old answers are kept, since its list is not used unless
    // Steam refuses.
    CL_WebHost_BeginServerRefresh(mode, page.source, !steamAvailable);
    CL_WebHost_QueueEvent("servers.refresh.start", nullptr);
    if (steamAvailable) {
        // Set after the refresh has begun, because beginning clears it.
        Refresh().steamList = true;
        if (ZarnSteam_Accepted(SteamProvider_RequestServerList(page.steamList, RETAIL_STEAM_APP_NUMBER))) return true;
        Refresh().steamList = false;
        // Begins again to restart the timers and forget the old answers, now for the engine. The
        // page still sees a single start event.
        CL_WebHost_BeginServerRefresh(mode, page.source, true);
    }
    PublishCompatibility(page, page.source);
    StartEngineBrowsing(page.source);
    return true;
}

void CL_WebHost_RepeatServerRefresh() {
    ServerRefreshState& refresh = Refresh();
    if (!refresh.refreshRequested) return;
    // Finishing clears this flag, so the branch is reached only while a Steam refresh is running.
    // It renews the deadline without a new start event; if Steam refuses, a complete new refresh
    // follows.
    if (refresh.steamList) {
        refresh.running = true;
        refresh.refreshDeadline = CL_RealTime() + kRefreshDeadlineMs;
        if (ZarnSteam_Accepted(SteamProvider_RefreshServerList())) return;
    }
    CL_WebHost_RefreshServers(refresh.lastMode);
}

void CL_WebHost_BeginServerRefresh(int mode, int source, bool resetAnswers) {
    const int now = CL_RealTime();
    ServerRefreshState& refresh = Refresh();
    refresh.lastMode = mode;
    refresh.refreshRequested = refresh.running = true;
    refresh.steamList = false;
    refresh.source = source;
    // Begun at 1000 ms, a global refresh waits for its list until 6000 and has its deadline at
    // 16000; a local one waits until 2000.
    refresh.waitUntil = now + (source == kServerSourceLocal ? kLocalListWaitMs : kOtherListWaitMs);
    refresh.refreshDeadline = now + kRefreshDeadlineMs;
    if (resetAnswers) ForgetAnswers(SourceList(source));
}

// Called while nothing runs, it returns at once. An engine refresh goes through three steps: wait
// for the list, ping its servers, and finish when no pings remain.
void CL_WebHost_CheckServerRefresh() {
    const ServerRefreshState& refresh = Refresh();
    if (!refresh.running) return;
    const int now = CL_RealTime();
    if (!refresh.steamList) {
        const bool pending = ListPending(refresh.source);
        if (pending && now < refresh.waitUntil) return;
        // While this reports pings under way the function returns before the deadline test, so the
        // deadline does not cut a ping round short.
        if (CL_PingVisibleServers(refresh.source)) {
            Refresh().waitUntil = now + kPingWaitMs;
            return;
        }
        // A list still pending after its wait does not end here but runs on to the deadline, as
        // its servers may yet arrive.
        if (!pending) return CL_WebHost_FinishServerRefresh();
    }
    if (now >= refresh.refreshDeadline) CL_WebHost_FinishServerRefresh();
}

void CL_WebHost_FinishServerRefresh() {
    ServerRefreshState& refresh = Refresh();
    // The provider's completion and the deadline can both lead here; the second call finds nothing
    // running and sends no second end event.
    if (!refresh.running) return;
    if (refresh.steamList) {
        SteamProvider_ReleaseServerList();
    } else {
        PublishUnanswered(SourceList(refresh.source));
    }
    refresh.running = refresh.steamList = false;
    CL_WebHost_QueueEvent("servers.refresh.end", nullptr);
}

void CL_WebHost_OnServerInfoPacket(const net_address_t& from, const char* info, int ping) {
    const ServerRefreshState& refresh = Refresh();
    // Steam lists publish their own answers, and packets for another source than the one refreshed
    // would put servers in the wrong list.
    if (!refresh.running || refresh.steamList || clBrowser.pingSource != refresh.source) return;
    // The page knows a listed server by its IPv4 address and port. A server that also answers the local scan over
    // IPv6 would have a second row, which the page could neither tell apart from another nor join.
    if (from.type != kAddressIPv4) return;
    CL_WebHost_PublishServerDetails(&from, CL_WebHost_AddressIPv4(from), NET_Port(from), info, ping);
}

bool CL_WebHost_SetFavoriteServer(std::string_view payload) {
    const size_t lastBreak = payload.rfind('\n');
    const std::string_view flag =
        lastBreak == std::string_view::npos ? std::string_view{} : payload.substr(lastBreak + 1);
    const std::string_view hostPort = lastBreak == std::string_view::npos ? payload : payload.substr(0, lastBreak);
    const bool add = FavoriteAdds(flag);
    net_address_t address{};
    // Fails before Steam or the local list has been touched.
    if (!ParseFavoriteAddress(hostPort, address)) return false;
    TellSteamOfFavorite(address, add);

    ServerList& favorites = clBrowser.favorites;
    // A negative count would turn into a huge size for the span, so it is taken as empty.
    const auto listed = favorites.slots.first(std::max(favorites.count, 0));
    const auto found = std::ranges::find_if(
        listed, [&](const BrowserServerEntry& entry) { return NET_SameAddress(entry.address, address); });
    // Adding a listed server or removing an unlisted one changes nothing in the local list and
    // still returns true.
    if (found == listed.end()) {
        if (add) AddFavorite(favorites, address);
    } else if (!add) {
        RemoveFavorite(favorites, static_cast<int>(found - listed.begin()));
    }
    return true;
}

void CL_WebHost_SaveServerCache() { CL_SaveServerCache(); }
