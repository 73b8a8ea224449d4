#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "abi/steam/provider.h"

/// All that the tests' provider library knows. A test changes it to stage what Steam would do, and may put its own
/// functions into the table.
struct FakeSteam {
    struct Item {
        uint32_t state;
        std::string folder;
    };

    void Send(uint32_t type, int32_t result = ZARN_STEAM_OK, uint64_t id = 0) const {
        const ZarnSteamEvent event{.size = sizeof(event), .type = type, .result = result, .id1 = id};
        host.event(host.context, &event);
    }

    ZarnSteamProvider table;
    int32_t startResult = ZARN_STEAM_OK;
    uint64_t capabilities = ~uint64_t{0};
    uint64_t user = 77;
    std::map<uint64_t, Item> items;

    ZarnSteamHost host;
    ZarnSteamStartup startup;
    int stops = 0;
};

/// The library's second export: puts its state back to the start, and returns it.
using ResetFakeSteamFunction = FakeSteam* (*)();
