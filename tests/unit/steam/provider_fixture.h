#pragma once

#include <gmock/gmock.h>

#include "steam/provider/slots.h"
#include "steam/provider/table.h"
#include "tests/unit/steam/fake_steam.h"

namespace zs = zarn::steam;

/// A fresh fake Steam, and the provider stopped again after each test.
class SteamProviderTest : public testing::Test {
protected:
    SteamProviderTest() : steam(ResetFakeSteam()) {
        // The host asks for the table before anything else.
        zs::Provider_GetTable(ZARN_STEAM_ABI);
    }
    ~SteamProviderTest() override { zs::stop(); }

    /// The events of one type that the host received.
    std::vector<ZarnSteamEvent> EventsOf(uint32_t type) const {
        std::vector<ZarnSteamEvent> found;
        for (const ZarnSteamEvent& event : steam.events)
            if (event.type == type) found.push_back(event);
        return found;
    }

    FakeSteam& steam;
};
