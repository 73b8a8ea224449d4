#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "abi/client/server_browser.h"
#include "abi/net/address.h"
#include "base/fixed_vector.h"

constexpr int32_t kNotPinged = -1;

/// What the browser knows of a server, from the keys of its info string.
struct BrowserServerEntry {
    net_address_t address;
    char hostName[32];
    char mapName[32];
    char game[32];
    int32_t netType;  ///< A ServerNetType.
    int32_t gameType;
    int32_t clients;
    int32_t maxClients;
    int32_t minPing;
    int32_t maxPing;
    int32_t ping;     ///< In ms; 0 while it is being pinged or after it did not answer; or kNotPinged.
    int32_t visible;  ///< The user interface shows it, so it is worth a ping.
    int32_t punkbuster;
    int32_t humanPlayers;
    int32_t needsPassword;
};

/// In place of the internet list's count: a master has been asked, and has not answered yet.
constexpr int kAwaitingMaster = -1;

struct ServerList {
    std::span<BrowserServerEntry> Entries() const { return slots.first(count > 0 ? count : 0); }
    /// The first slot past the entries, which it then is one of; null when the list is full.
    BrowserServerEntry* Append();
    BrowserServerEntry* Find(const net_address_t& address) const;

    std::span<BrowserServerEntry> slots;
    int count = 0;
};

struct ServerBrowser {
    ServerList local;
    ServerList internet;
    ServerList favorites;
    /// What masters named beyond the internet list's capacity. These take the places of servers that do not answer.
    FixedVector<net_address_t, kMaxInternetServers> overflow;
    /// The list that is being filled. While it is the local one, an answer that nobody pinged for adds its sender.
    int pingSource = kSourceLocal;
};

extern ServerBrowser clBrowser;

/// Null for a number that is no BrowserSource.
ServerList* CL_BrowserSourceView(int source);
void CL_ClearServerLists();

/// Makes the entry a server of which nothing is known. It stays as visible as it was.
void CL_InitBrowserEntry(BrowserServerEntry& entry, const net_address_t& address);
/// Updates every entry of that address. An empty info string changes only the ping.
void CL_SetServerInfoByAddress(const net_address_t& address, std::string_view info, int ping);
/// The entry as an info string.
void CL_UIServerInfoString(const BrowserServerEntry& entry, std::span<char> out);
