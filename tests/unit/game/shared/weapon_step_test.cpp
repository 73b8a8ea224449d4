/*
 * Checks the weapon part of player movement by putting a weapon in hand, running time in steps and
 * comparing the events raised and the gaps between them. Keys and player persist between runs, so
 * a held button stays held until a test changes it.
 */
#include "tests/unit/game/shared/movement_fixture.h"

using testing::ElementsAre;
using testing::IsEmpty;

class WeaponStep : public Movement {
protected:
    // Owning every weapon and asking for the one already in hand keeps a switch from starting.
    void Hold(Weapon weapon, int ammo) {
        player.stats[kStatWeapons] = -1;
        player.weapon = keys.weapon = static_cast<uint8_t>(weapon);
        player.ammo[weapon] = ammo;
        keys.buttons = kButtonAttack;
    }
};

TEST_F(WeaponStep, FiresAtTheReloadTimeUntilEmpty) {
    Hold(kWeaponRocketLauncher, 3);
    RunFor(3000);
    // Three shots 800 ms apart use up the rockets; after that the empty weapon reports every 500
    // ms.
    EXPECT_THAT(Intervals(EV_FIRE_WEAPON), ElementsAre(800, 800));
    EXPECT_THAT(Intervals(EV_NOAMMO), ElementsAre(500));
}

TEST_F(WeaponStep, HasteBeatsTheScoutRune) {
    Hold(kWeaponRocketLauncher, kUnlimitedAmmo);
    player.stats[kStatRune] = kRuneScout;
    Step();
    EXPECT_EQ(player.weaponTime, 640);
    player.weaponTime = 0;
    player.powerups[kPowerupHaste] = 1;
    Step();
    // Scout alone gives 800 / 1.25 = 640. With haste as well, the time is 800 / 1.3 = 615, so the
    // two do not multiply.
    EXPECT_EQ(player.weaponTime, 615);
    EXPECT_EQ(player.ammo[kWeaponRocketLauncher], kUnlimitedAmmo);
}

TEST_F(WeaponStep, ChaingunSpinsUpAndWindsDown) {
    Hold(kWeaponChaingun, 13);
    RunFor(1110);
    // Ten slow gaps make up the first second, after which the rate doubles.
    EXPECT_THAT(Intervals(EV_FIRE_WEAPON), ElementsAre(100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 50, 50));
    keys.buttons = 0;
    RunFor(340);
    EXPECT_EQ(player.stats[kStatChaingunSpin], 700);
}

TEST_F(WeaponStep, SwitchWaitsForTheReloadThenDropsAndRaises) {
    Hold(kWeaponRocketLauncher, 5);
    Step();
    Hold(kWeaponRailgun, 1);
    // Hold sets both sides, so the old weapon goes back in hand and only the keys ask for the
    // railgun.
    player.weapon = kWeaponRocketLauncher;
    RunFor(1300);
    EXPECT_THAT(events, ElementsAre(EV_FIRE_WEAPON, EV_CHANGE_WEAPON, EV_FIRE_WEAPON));
    EXPECT_THAT(Intervals(EV_FIRE_WEAPON), ElementsAre(800 + 200 + 200 + kTick));
}

TEST_F(WeaponStep, NothingFiresWithoutATargetOrWhileHeldBack) {
    Hold(kWeaponGauntlet, kUnlimitedAmmo);
    RunFor(500);
    Hold(kWeaponRailgun, 5);
    for (int flag : {kMoveFireHeldBack, kMoveRespawned}) {
        player.pm_flags = flag;
        RunFor(500);
    }
    EXPECT_THAT(events, IsEmpty());
}

TEST_F(WeaponStep, MedkitIsKeptAtFullHealthUntilTheNextPress) {
    player.stats[kStatHoldable] = BG_ItemIndex(BG_ItemForHoldable(kHoldableMedkit));
    player.stats[kStatHealth] = 125;
    keys.buttons = kButtonUse;
    Step();
    // The button is still down from the press at 125, so low health alone must not use the medkit.
    player.stats[kStatHealth] = 50;
    Step();
    EXPECT_THAT(events, IsEmpty());
    for (int buttons : {0, int{kButtonUse}}) {
        keys.buttons = buttons;
        Step();
    }
    EXPECT_THAT(events, ElementsAre(EV_USE_ITEM2));
    EXPECT_EQ(player.stats[kStatHoldable], 0);
}

TEST_F(WeaponStep, EmptyHandsComeAtOnceAndNeverFire) {
    Hold(kWeaponRocketLauncher, 5);
    keys.weapon = kWeaponHands;
    Step();
    EXPECT_EQ(player.weapon, kWeaponHands);
    EXPECT_EQ(player.weaponstate, kWeaponReady);
    EXPECT_EQ(player.weaponTime, 0);
    RunFor(500);
    EXPECT_THAT(events, ElementsAre(EV_CHANGE_WEAPON));
}

TEST_F(WeaponStep, APressAfterAHookReleaseIsSwallowed) {
    Hold(kWeaponRocketLauncher, 5);
    player.pm_flags = kMoveSwallowAttack;
    Step();
    EXPECT_THAT(events, IsEmpty());
    EXPECT_FALSE(player.eFlags & kEntityFiring);
    EXPECT_FALSE(player.pm_flags & kMoveSwallowAttack);
    Step();
    EXPECT_THAT(events, ElementsAre(EV_FIRE_WEAPON));
}
