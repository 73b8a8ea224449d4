#include "game/server/clients/lag_compensation.h"

#include <gtest/gtest.h>

#include "game/server/module/engine_calls.h"
#include "tests/unit/game/server/support/fake_engine.h"

namespace {

/// The target has run along x at one unit a millisecond, and is now at 500.
class LagCompensation : public testing::Test {
protected:
    void SetUp() override {
        G_LagHistoryInit();
        shooter.state.weapon = kWeaponRailgun;
        target.state.eType = ET_PLAYER;
        G_ResetPositionHistory(target);
        for (int frame = 0; frame < 20; ++frame) {
            level.levelTime += 25;
            target.currentOrigin.x = target.state.pos.trBase.x += 25;
            G_StorePositionHistory(target);
        }
        G_SysWorldLink(target);
    }

    FakeEngine engine;
    GameEntity& shooter = engine.AddPlayer(kTeamFree).Entity();
    GameEntity& target = engine.AddPlayer(kTeamFree).Entity();
};

TEST_F(LagCompensation, LongHistoryInterpolatesAndEndsAtItsOldestSample) {
    engine.Set("g_unlagged", "2");
    for (const auto& [lag, x] : {std::pair(40, 460), std::pair(600, 75)}) {
        shooter.client->lastCommandTime = level.levelTime - lag;
        G_RewindForShot(shooter);
        EXPECT_FLOAT_EQ(target.currentOrigin.x, x);
    }
    G_RestoreAfterShot(shooter);
    EXPECT_EQ(target.currentOrigin.x, 500);
}

TEST_F(LagCompensation, ShortHistoryIsLimitedAndServesOnlyInstantHits) {
    engine.Set("g_lagHaxMs", "60");
    const struct {
        Weapon weapon;
        int lag;
        float x;
    } cases[] = {{kWeaponRailgun, 10, 490}, {kWeaponRailgun, 300, 440}, {kWeaponRocketLauncher, 10, 500}};
    for (const auto& shot : cases) {
        shooter.state.weapon = shot.weapon;
        shooter.client->ps.commandTime = level.levelTime - shot.lag;
        G_LagHistoryRewindAll(shooter);
        EXPECT_FLOAT_EQ(target.currentOrigin.x, shot.x);
        G_LagHistoryRestoreAll();
        EXPECT_EQ(target.currentOrigin.x, 500);
    }
}

}  // namespace
