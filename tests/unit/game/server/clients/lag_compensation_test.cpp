/*
 * Rewinds a running target to where it stood when the shooter fired, checks the position and puts
 * it back. Two histories are tested: the long one behind G_RewindForShot and the short one behind
 * G_LagHistoryRewindAll, both filled by the one G_StorePositionHistory call per frame. The target
 * moves one unit a millisecond, so the expected x is usually the present x less the lag in force.
 * A rewind lasts until its own history's restore is called.
 */
#include "game/server/clients/lag_compensation.h"

#include <gtest/gtest.h>

#include "game/server/module/engine_calls.h"
#include "tests/unit/game/server/support/fake_engine.h"

namespace {

/// The target has run along x at one unit a millisecond, and is now at 500.
class LagCompensation : public testing::Test {
protected:
    static constexpr int kFrameMsec = 25;

    void SetUp() override {
        shooter.state.weapon = kWeaponRailgun;
        target.state.eType = ET_PLAYER;
        Restart();
    }

    /// Starts both histories again, and runs the target from 0 to 500.
    void Restart() {
        G_LagHistoryInit();
        target.currentOrigin = target.state.pos.trBase = kVecZero;
        G_ResetPositionHistory(target);
        RunTarget(20);
    }

    // Adding the frame's 25 ms to x gives the speed of one unit a millisecond; 20 frames end at
    // 500. The target is linked after the loop, and has to be, since an unlinked body is not
    // rewound.
    void RunTarget(int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            level.previousTime = level.levelTime;
            level.levelTime += kFrameMsec;
            target.currentOrigin.x = target.state.pos.trBase.x += kFrameMsec;
            G_StorePositionHistory(target);
        }
        G_SysWorldLink(target);
    }

    /// Where a short-history shot by a shooter so far behind sees the target.
    float ShortRewind(int lag) {
        shooter.client->ps.commandTime = level.levelTime - lag;
        G_LagHistoryRewindAll(shooter);
        const float x = target.currentOrigin.x;
        G_LagHistoryRestoreAll();
        return x;
    }

    FakeEngine engine;
    GameEntity& shooter = engine.AddPlayer(kTeamFree).Entity();
    GameEntity& target = engine.AddPlayer(kTeamFree).Entity();
};

TEST_F(LagCompensation, LongHistoryInterpolatesAndEndsAtItsOldestSample) {
    engine.Set("g_unlagged", "2");
    // A lag of 40 falls between the samples at 450 and 475 and gives 460. A lag of 600 goes past
    // the history and stops at 75, 17 frames back. The second rewind runs without a restore in
    // between, yet the restore must bring back 500 and not 460.
    for (const auto& [lag, x] : {std::pair(40, 460), std::pair(600, 75)}) {
        shooter.client->lastCommandTime = level.levelTime - lag;
        G_RewindForShot(shooter);
        EXPECT_FLOAT_EQ(target.currentOrigin.x, x);
    }
    G_RestoreAfterShot(shooter);
    EXPECT_EQ(target.currentOrigin.x, 500);
}

TEST_F(LagCompensation, LongHistoryByArrivalGoesBackToTheLastFrameAndTheCommandsOffset) {
    engine.Set("g_unlagged", "0");
    shooter.client->thinkClockOffset = 5;
    G_RewindForShot(shooter);
    // The last frame was at 475 and the offset adds 5.
    EXPECT_FLOAT_EQ(target.currentOrigin.x, 480);
    G_RestoreAfterShot(shooter);
    EXPECT_EQ(target.currentOrigin.x, 500);
}

TEST_F(LagCompensation, NeitherHistoryMovesForABotOrMovesASpectatorOrAnUnlinkedBody) {
    shooter.client->lastCommandTime = shooter.client->ps.commandTime = level.levelTime - 40;
    // Runs both histories one after the other and tells whether either moved the target; both are
    // restored, so each call starts from 500.
    const auto moved = [&](const char* unlagged) {
        engine.Set("g_unlagged", unlagged);
        G_RewindForShot(shooter);
        G_LagHistoryRewindAll(shooter);
        const bool result = target.currentOrigin.x != 500;
        G_RestoreAfterShot(shooter);
        G_LagHistoryRestoreAll();
        return result;
    };
    EXPECT_TRUE(moved("1"));
    EXPECT_TRUE(moved("2"));

    shooter.serverFlags |= kSendIsBot;
    EXPECT_FALSE(moved("1"));
    EXPECT_FALSE(moved("2"));
    shooter.serverFlags &= ~kSendIsBot;

    target.client->ps.pm_type = kPlayerSpectator;
    EXPECT_FALSE(moved("1"));
    target.client->ps.pm_type = kPlayerNormal;
    target.client->currentTeam = kTeamSpectator;
    EXPECT_FALSE(moved("2"));
    target.client->currentTeam = kTeamFree;
    G_SysWorldUnlink(target);
    EXPECT_FALSE(moved("2"));
}

TEST_F(LagCompensation, ShortHistoryIsLimitedAndServesOnlyInstantHits) {
    engine.Set("g_lagHaxMs", "60");
    const struct {
        Weapon weapon;
        int lag;
        float x;
    } cases[] = {{kWeaponRailgun, 10, 490}, {kWeaponRailgun, 300, 440}, {kWeaponRocketLauncher, 10, 500}};
    // A lag of 10 gives 490, one of 300 is cut to the 60 allowed and gives 440, and the rocket
    // launcher gets no rewind at all.
    for (const auto& shot : cases) {
        shooter.state.weapon = shot.weapon;
        EXPECT_FLOAT_EQ(ShortRewind(shot.lag), shot.x);
        EXPECT_EQ(target.currentOrigin.x, 500);
    }
}

TEST_F(LagCompensation, ShortHistoryKeepsAtMost256Samples) {
    engine.Set("g_lagHaxHistory", "300");
    // Lifts the time limit out of the way, so that the number of samples is what bounds the
    // rewind.
    engine.Set("g_lagHaxMs", "100000");
    Restart();
    EXPECT_TRUE(engine.Printed("g_lagHaxHistory 300 exceeds safe history capacity; using 256\n"));
    // 300 more frames: the oldest of the 256 kept is 255 frames back, at 500 + 45 * 25.
    RunTarget(300);
    EXPECT_FLOAT_EQ(ShortRewind(100000), 1625);
}

TEST_F(LagCompensation, ShortHistoryOfOneSampleTakesTheTargetBackToIt) {
    engine.Set("g_lagHaxHistory", "1");
    Restart();
    // Moved without a store, so the single sample still says 500.
    target.currentOrigin.x = 600;
    G_SysWorldLink(target);
    EXPECT_FLOAT_EQ(ShortRewind(50), 500);
    EXPECT_EQ(target.currentOrigin.x, 600);
}

TEST_F(LagCompensation, ShortHistoryHasNoRoomForOtherEntities) {
    GameEntity& missile = gameEntities[kMaxClients + 10];
    G_LagHistoryStore(missile);
    G_LagHistoryForget(missile);
    EXPECT_FLOAT_EQ(ShortRewind(10), 490);
}

}  // namespace
