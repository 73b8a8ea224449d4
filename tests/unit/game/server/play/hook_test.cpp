#include "game/server/weapons/hook.h"

#include "game/server/combat/damage.h"
#include "tests/unit/game/server/play/arena.h"

namespace {

/// The owner looks along x with the hook in hand; what it aims at stands 300 units away.
class Hook : public Arena {
protected:
    void SetUp() override {
        owner.client->ps.weapon = kWeaponHook;
        owner.client->ps.weaponstate = kWeaponReady;
    }

    GameEntity& Latch() {
        GameEntity& hook = G_FireHook(owner, {5, 0, 0}, {1, 0, 0});
        Run(kFlightMsec);
        return hook;
    }

    GameEntity& Mover(const char* classname) {
        GameEntity& mover = G_Spawn();
        mover.classname = classname;
        mover.state.eType = ET_MOVER;
        mover.contents = kContentsSolid;
        mover.mins = {-20, -20, -20};
        mover.maxs = {20, 20, 20};
        G_PlaceEntityAt(mover, {320, 0, 0});
        G_SysWorldLink(mover);
        return mover;
    }

    bool Holds() const { return owner.client->hookEntity != nullptr; }

    /// At 1800 units a second, from one frame ahead, the hook strikes in the frame at 150 ms; it has thought twice
    /// since, and hurt once.
    static constexpr int kFlightMsec = 200;

    GameEntity& owner = Player(kVecZero);
};

TEST_F(Hook, HoldsAnEnemyAndHurtsItOnceEachReload) {
    GameEntity& enemy = Player({300, 0, 0});
    const GameEntity& hook = Latch();
    ASSERT_EQ(hook.state.eType, ET_GRAPPLE);
    EXPECT_EQ(hook.enemy, &enemy);
    EXPECT_TRUE(enemy.client->ps.pm_flags & kMoveHeldByHook);
    EXPECT_TRUE(owner.client->ps.pm_flags & kMoveHookPulling);
    EXPECT_EQ(owner.client->ps.grapplePoint, hook.currentOrigin);
    // Its 10 pull by -5 * 10 * 0.2 = -10, which is 50 units a second back toward the owner.
    EXPECT_EQ(enemy.health, 90);
    EXPECT_FLOAT_EQ(enemy.client->ps.velocity.x, -50);

    // weapon_reload_gh is 100: one more hurt in the next 100 ms.
    Run(100);
    EXPECT_EQ(enemy.health, 80);
    EXPECT_TRUE(Holds());
}

TEST_F(Hook, LetsGoOfATeamMateOfAPlayerThatSwitchesAndOfAPullersOwnHook) {
    Play(kGameTeamDeathmatch);
    owner.client->currentTeam = kTeamRed;
    GameEntity& mate = Player({300, 0, 0}, 100, kTeamRed);
    Latch();
    EXPECT_FALSE(Holds());
    EXPECT_FALSE(mate.client->ps.pm_flags & kMoveHeldByHook);
    EXPECT_TRUE(owner.client->ps.pm_flags & kMoveSwallowAttack);
    EXPECT_FALSE(owner.client->ps.pm_flags & kMoveHookPulling);

    mate.client->currentTeam = kTeamBlue;
    GameEntity& matesHook = G_FireHook(mate, {295, 0, 0}, {0, 1, 0});
    Latch();
    EXPECT_TRUE(Holds());
    EXPECT_EQ(mate.client->hookEntity, nullptr);
    // Its slot may already serve something else.
    EXPECT_NE(matesHook.parent, &mate);

    owner.client->ps.weapon = kWeaponRailgun;
    Run(25);
    EXPECT_FALSE(Holds());
}

TEST_F(Hook, FollowsATrainButStaysWhereItStruckADoor) {
    for (const auto& [classname, follows] : {std::pair("func_train", true), std::pair("func_door", false)}) {
        GameEntity& mover = Mover(classname);
        const GameEntity& hook = Latch();
        ASSERT_TRUE(Holds()) << classname;
        const Vec3 struck = hook.currentOrigin;

        G_PlaceEntityAt(mover, {320, 100, 0});
        G_SysWorldLink(mover);
        Run(25);
        EXPECT_EQ(hook.currentOrigin, follows ? (Vec3{320, 100, 0}) : struck) << classname;
        EXPECT_EQ(owner.client->ps.grapplePoint, hook.currentOrigin) << classname;

        G_HookFree(*owner.client->hookEntity);
        G_ReleaseEntity(mover);
    }
}

}  // namespace
