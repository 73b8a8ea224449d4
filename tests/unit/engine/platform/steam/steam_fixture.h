#pragma once

#include <gmock/gmock.h>

#include "engine/common/cvar/cvar.h"
#include "engine/platform/steam/host.h"
#include "engine/platform/steam/workshop.h"
#include "engine/platform/system.h"
#include "tests/support/core/test_core.h"
#include "tests/unit/engine/platform/steam/fake_steam_library.h"

/// What Sys_ElapsedMilliseconds answers in these tests.
extern int testClock;

/// The core, with the tests' provider named in com_steamProvider and not yet started.
class SteamTest : public testing::Test {
protected:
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
    FakeSteamLibrary fakeSteam;
    FakeSteam* const steam = fakeSteam.State();
};
