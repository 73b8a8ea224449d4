/*
 * Checks what the client game sets up as it starts and what it then offers to its callers: screen
 * scaling, refused starts, media for each game type, player identities, projection and score
 * lists. Each test prepares cvars, configstrings or files on a fake engine, starts the module and
 * reads the shared cgs and cg. Tests that call Init directly look at loading alone, before any
 * frame is run.
 */
#include <gtest/gtest.h>

#include "game/client/module/engine_calls.h"
#include "game/client/settings/cvars.h"
#include "game/client/startup/display_context.h"
#include "game/client/startup/score_feeders.h"
#include "game/client/state/state.h"
#include "tests/support/client_game/fake_client_engine.h"

namespace {

TEST(ClientGameStartup, PlacesTheVirtualScreen) {
    struct Case {
        int width, height;
        float scale, xBias, yBias, left, top;
    };
    // The scale is the smaller of width / 640 and height / 480, and what is left over is split
    // between two sides. For 1920x1080 it is 1080 / 480 = 2.25, so the bars are (1920 - 1440) / 2
    // = 240 pixels wide. The left edge is the same distance in virtual units: -240 / 2.25 =
    // -106.667.
    for (const Case& c : {Case{1920, 1080, 2.25f, 240, 0, -106.667f, 0}, Case{1280, 1024, 2, 0, 32, 0, -16},
                          Case{800, 600, 1.25f, 0, 0, 0, 0}}) {
        FakeClientEngine engine;
        engine.videoWidth = c.width;
        engine.videoHeight = c.height;
        engine.Start();
        EXPECT_EQ(cgs.screen.xScale, c.scale);
        EXPECT_EQ(cgs.screen.xBias, c.xBias);
        EXPECT_EQ(cgs.screen.yBias, c.yBias);
        EXPECT_NEAR(cgs.screen.left, c.left, 0.01);
        EXPECT_EQ(cgs.screen.top, c.top);
    }
}

TEST(ClientGameStartup, RefusesAnotherGameAndAMissingHud) {
    {
        FakeClientEngine engine;
        engine.SetConfigstring(kConfigGameVersion, "basebz2");
        EXPECT_THROW(engine.Start(), ClientGameError);
    }
    FakeClientEngine engine;
    engine.SetCvar("cg_hudFiles", "ui/mine.txt");
    engine.module.Init(0, 0, 0);
    EXPECT_TRUE(engine.Printed("menu file not found: ui/mine.txt, using default"));
    // The default must still exist during the first Init, which falls back to it. With both files
    // gone there is nothing to load, and the second Init throws.
    engine.files.erase("ui/hud.txt");
    EXPECT_THROW(engine.module.Init(0, 0, 0), ClientGameError);
}

TEST(ClientGameStartup, RegistersWhatTheGameTypeNeeds) {
    for (int type = 0; type < kGameTypeCount; ++type) {
        FakeClientEngine engine(static_cast<GameType>(type));
        engine.Start();
        const bool flags =
            type == kGameCaptureTheFlag || type == kGameOneFlag || type == kGameHarvester || type == kGameAttackDefend;
        // A handle of 0 means that the asset was not registered, so each line checks both that a
        // mode loads its media and that other modes do not.
        EXPECT_EQ(cgs.media.redFlagModel != 0, flags) << type;
        // Relies on the order of the enum: a game type added after kGameFreezeTag is expected to
        // load the icon too.
        EXPECT_EQ(cgs.media.thawIcon != 0, type >= kGameFreezeTag) << type;
        EXPECT_EQ(cgs.media.raceStartModel != 0, type == kGameRace) << type;
        EXPECT_EQ(engine.Cvar("cg_gameInfo1").substr(0, 9), "This is a");
    }
}

TEST(ClientGameStartup, BeginsTheHudMenusAfresh) {
    FakeClientEngine engine;
    engine.SetCvar("cg_currentSelectedPlayer", "3");
    engine.Start();
    EXPECT_EQ(engine.Cvar("cg_currentSelectedPlayer"), "0");
    EXPECT_EQ(engine.NameOf(CG_DisplayContext().assets.effectBase), "menu/art/fx_base1");
}

TEST(ClientGameStartup, TakesNoSnapshotWhileLoading) {
    FakeClientEngine engine;
    engine.SendSnapshot(engine.time);
    // The snapshot is already waiting, yet loading must leave it alone; Start is avoided because
    // this test is about Init only.
    engine.module.Init(0, 0, 0);
    EXPECT_EQ(cg.snap, nullptr);
}

TEST(ClientGameExports, IdentifyPlayers) {
    FakeClientEngine engine;
    engine.SetClient(2, "^1Re^7d", kTeamFree, "\\st\\76561197960265729");
    engine.SetClient(3, "Odd", kTeamFree, "\\st\\12x");
    engine.Start();
    PlayerIdentityRecord identity{};
    ASSERT_TRUE(engine.module.PlayerIdentity(2, &identity));
    EXPECT_EQ(identity.steamId, 76561197960265729u);
    EXPECT_STREQ(identity.cleanName, "Red");
    // The record still holds the previous player's id, so 0 shows that it is overwritten. An
    // account that is not a number does not make the call fail.
    ASSERT_TRUE(engine.module.PlayerIdentity(3, &identity));
    EXPECT_EQ(identity.steamId, 0u);
    for (const int nobody : {-1, 4, kMaxClients}) EXPECT_FALSE(engine.module.PlayerIdentity(nobody, &identity));
}

TEST(EngineCalls, ProjectOnlyWhatLiesAheadOfTheView) {
    FakeClientEngine engine;
    engine.Start();
    const Vec3 eye = cg.scene.viewOrigin;
    const Vec3 ahead = eye + cg.scene.viewAxis[kAxisForward] * 100;
    const std::optional<Vec2> onScreen = CG_SysProjectToScreen(ahead);
    ASSERT_TRUE(onScreen);
    EXPECT_NEAR(onScreen->x, static_cast<float>(cg.scene.width) / 2, 0.01);
    const std::optional<Vec2> unit = CG_SysProjectToUnit(ahead);
    ASSERT_TRUE(unit);
    EXPECT_NEAR(unit->x, 0.5, 0.001);
    EXPECT_NEAR(unit->y, 0.5, 0.001);

    // Perspective division alone would mirror this point onto the centre of the screen, just like
    // the one ahead, so both functions must return no value.
    const Vec3 behind = eye - cg.scene.viewAxis[kAxisForward] * 100;
    EXPECT_FALSE(CG_SysProjectToScreen(behind));
    EXPECT_FALSE(CG_SysProjectToUnit(behind));
}

TEST(ScoreFeeders, ListEachTeamOnThePlainBoard) {
    FakeClientEngine engine(kGameOverload);
    engine.SetClient(2, "Cy", kTeamBlue, "\\tl\\1");
    engine.Start();
    // Added after Start and with the teams mixed, so a feeder has to count within its own team:
    // row 1 of the blue list is client 2, the third entry here. A ping of -1 is shown as
    // "connecting", and a row past the end gives an empty string, not null.
    cg.scores.rows.push_back({.client = 1, .team = kTeamBlue});
    cg.scores.rows.push_back({.client = 0, .team = kTeamRed});
    cg.scores.rows.push_back({.client = 2, .ping = -1, .team = kTeamBlue});
    EXPECT_EQ(CG_FeederCount(kFeederBlueTeam), 2);
    EXPECT_EQ(CG_FeederCount(kFeederBlueStats), 0);
    ShaderHandle icon = 0;
    EXPECT_STREQ(CG_FeederText(kFeederBlueTeam, 1, 2, icon), "Leader");
    EXPECT_STREQ(CG_FeederText(kFeederBlueTeam, 1, 3, icon), "Cy");
    EXPECT_STREQ(CG_FeederText(kFeederBlueTeam, 1, 6, icon), "connecting");
    EXPECT_STREQ(CG_FeederText(kFeederBlueTeam, 2, 3, icon), "");
    CG_SelectOwnScoreRow(nullptr);
    EXPECT_EQ(cg.scores.selectedRow, 1);
}

}  // namespace
