#pragma once

#include <cstdint>

#include "abi/net/address.h"

// The server browser's records, written only by the browser's own files.

/// A refresh of the page's server list, from a Steam list or the engine's own.
struct ServerRefreshState {
    bool refreshRequested = false;  ///< At least once, so that a refresh can repeat the last mode.
    bool running = false;
    int32_t lastMode = 0;  ///< The page's.
    int32_t source = 0;    ///< A ServerListSource.
    bool steamList = false;
    int32_t waitUntil = 0;  ///< Client time in ms until which an empty list is waited for.
    int32_t refreshDeadline = 0;
};

/// The one server whose details, rules and players the page asked for.
struct ServerDetailsQuery {
    bool active = false;
    bool steamQuery = false;
    net_address_t address = {};
    uint32_t ip = 0;  ///< Host byte order.
    uint16_t port = 0;
    int32_t deadline = 0;  ///< Client time in ms.
    char id[32] = {};      ///< "<ip>_<port>".
};
