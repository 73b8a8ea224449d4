#pragma once

#include <cstdint>

/// The server lists that the engine keeps.
enum BrowserSource : int32_t {
    kSourceLocal,
    kSourceInternetAlias,  ///< Another number for the internet list. It cannot be pinged.
    kSourceInternet,
    kSourceFavorites,
};

constexpr int kMaxInternetServers = 4096;
/// The capacity of the local list and of the favourites.
constexpr int kMaxOtherServers = 128;

/// In place of an index: every entry of the list.
constexpr int kAllServers = -1;

enum ServerSortColumn : int32_t { kSortByHostName, kSortByMap, kSortByClients, kSortByGameType, kSortByPing };

enum AddServerResult : int32_t { kServerListFull = -1, kServerAlreadyListed, kServerAdded };

/// The "nettype" of a server's info string.
enum ServerNetType : int32_t { kNetTypeOther, kNetTypeIPv4, kNetTypeIPv6 };
