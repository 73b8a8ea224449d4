/*
 * Owns the storage of the three server lists and the operations on them. Each list is a span over
 * a static array plus a count, and only the slots below the count are entries. Answers are matched
 * by address and update that server in each list that has it; the user interface gets an entry
 * back as an info string.
 */
#include "engine/client/browser/server_lists.h"

#include <algorithm>

#include "base/text/format.h"
#include "base/text/info.h"
#include "base/text/text.h"
#include "engine/common/net/address.h"

namespace {

BrowserServerEntry localServers[kMaxOtherServers];
BrowserServerEntry internetServers[kMaxInternetServers];
BrowserServerEntry favoriteServers[kMaxOtherServers];

void CL_SetServerInfo(BrowserServerEntry& entry, std::string_view info) {
    B_CopyPadded(entry.hostName, Info_Find(info, "hostname"));
    B_CopyPadded(entry.mapName, Info_Find(info, "mapname"));
    B_CopyPadded(entry.game, Info_Find(info, "game"));
    entry.netType = Info_IntForKey(info, "nettype");
    entry.gameType = Info_IntForKey(info, "gametype");
    entry.clients = Info_IntForKey(info, "clients");
    entry.maxClients = Info_IntForKey(info, "sv_maxclients");
    entry.minPing = Info_IntForKey(info, "minping");
    entry.maxPing = Info_IntForKey(info, "maxping");
    entry.punkbuster = Info_IntForKey(info, "punkbuster");
    entry.humanPlayers = Info_IntForKey(info, "g_humanplayers");
    entry.needsPassword = Info_IntForKey(info, "g_needpass");
}

}  // namespace

// Binds each list to its array; the counts, the overflow and the ping source start at their
// defaults.
ServerBrowser clBrowser = {{localServers}, {internetServers}, {favoriteServers}};

BrowserServerEntry* ServerList::Append() {
    // Ends the wait for a master: a count of kAwaitingMaster becomes 0, so the first server gets
    // slot 0 and the count is then 1. The slot keeps its old contents until the caller fills it.
    count = std::max(count, 0);
    return count < std::ssize(slots) ? &slots[count++] : nullptr;
}

BrowserServerEntry* ServerList::Find(const net_address_t& address) const {
    for (BrowserServerEntry& entry : Entries()) {
        if (NET_SameAddress(entry.address, address)) return &entry;
    }
    return nullptr;
}

ServerList* CL_BrowserSourceView(int source) {
    switch (source) {
        case kSourceLocal: return &clBrowser.local;
        // Two source numbers share the internet list.
        case kSourceInternetAlias:
        case kSourceInternet: return &clBrowser.internet;
        case kSourceFavorites: return &clBrowser.favorites;
        default: return nullptr;
    }
}

void CL_ClearServerLists() {
    for (ServerList* list : {&clBrowser.local, &clBrowser.internet, &clBrowser.favorites}) {
        // Resetting the counts alone would not do: CL_InitBrowserEntry keeps the visible flag, so
        // a reused slot would inherit that of its former server.
        std::ranges::fill(list->slots, BrowserServerEntry{});
        list->count = 0;
    }
    clBrowser.overflow.clear();
    clBrowser.pingSource = kSourceLocal;
}

void CL_InitBrowserEntry(BrowserServerEntry& entry, const net_address_t& address) {
    // The right side is built before the assignment, so the old visible flag is still there to be
    // read. Fields not named become zero or empty.
    entry = {.address = address, .ping = kNotPinged, .visible = entry.visible};
}

void CL_SetServerInfoByAddress(const net_address_t& address, std::string_view info, int ping) {
    for (const ServerList* list : {&clBrowser.local, &clBrowser.internet, &clBrowser.favorites}) {
        for (BrowserServerEntry& entry : list->Entries()) {
            // Goes on after a match, as one server can be in several lists.
            if (!NET_SameAddress(entry.address, address)) continue;
            // Without info, the names and numbers of an earlier answer stay.
            if (!info.empty()) CL_SetServerInfo(entry, info);
            entry.ping = ping;
        }
    }
}

void CL_UIServerInfoString(const BrowserServerEntry& entry, std::span<char> out) {
    char info[kMaxInfoString] = "";
    const auto text = [&](const char* key, const char* value) { Info_SetValueForKey(info, key, value); };
    const auto number = [&](const char* key, int value) { text(key, B_FormatTemp("%i", value)); };

    // The keys are those CL_SetServerInfo reads, plus ping and addr, which the browser knows by
    // itself. A key renamed here must be renamed there too.
    text("hostname", entry.hostName);
    text("mapname", entry.mapName);
    number("clients", entry.clients);
    number("sv_maxclients", entry.maxClients);
    number("ping", entry.ping);
    number("minping", entry.minPing);
    number("maxping", entry.maxPing);
    text("game", entry.game);
    number("gametype", entry.gameType);
    number("nettype", entry.netType);
    text("addr", NET_AddressTextWithPort(entry.address));
    number("punkbuster", entry.punkbuster);
    number("g_needpass", entry.needsPassword);
    number("g_humanplayers", entry.humanPlayers);
    B_strncpyz(out, info);
}
