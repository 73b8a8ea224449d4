#pragma once

#include <gmock/gmock.h>

#include "engine/common/cvar/cvar.h"
#include "engine/platform/steam/host.h"
#include "engine/platform/steam/workshop.h"
#include "engine/platform/system.h"
#include "tests/support/core/test_core.h"
#include "tests/unit/engine/platform/steam/fake_provider.h"

/// What Sys_ElapsedMilliseconds answers in these tests.
extern int testClock;

/// The core, with the tests' provider named in com_steamProvider and not yet started.
class SteamTest : public testing::Test {
protected:
    SteamTest() {
        ResetFakeSteamFunction reset = nullptr;
        Sys_BindSymbol(library.Handle(), "ResetFakeSteam", reset);
        steam = reset();
        Cvar_Assign("com_steamProvider", libraryPath.c_str(), false);
        Cvar_Assign("com_steamApi", "/steam/api.so", false);
    }
    ~SteamTest() override {
        Workshop_StopLifecycle();
        SteamProvider_Shutdown();
    }

    void RunFrameAfter(int msec) {
        testClock += msec;
        SteamProvider_RunCallbacks();
        Workshop_Frame();
    }

    TestCore core;
    const std::string libraryPath = ZARN_FAKE_STEAM_PROVIDER;
    /// Keeps the library's state alive while the host loads and unloads it.
    ScopedLibrary library{Sys_LoadLibrary(libraryPath.c_str())};
    FakeSteam* steam;
};
