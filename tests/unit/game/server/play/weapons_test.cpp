/*
 * Fires weapons from one shooter at the origin, who looks along x, and checks damage, range
 * falloff, spread, splash, bounces, mines and the counters behind awards. Most tests go through
 * Fire, which acts as the client's own shot; others launch a missile directly to choose its start
 * and direction. Missiles need Run before they strike, while bullets, rails and beams have done
 * their work when Fire returns. Settings on the engine are changed before the shot that should
 * feel them.
 */
#include "game/server/entities/search.h"
#include "game/server/weapons/fire.h"
#include "tests/unit/game/server/play/arena.h"

namespace {

// The shooter is a member, so it joins before the players that a test adds itself.
class Weapons : public Arena {
protected:
    void Fire(Weapon weapon) {
        shooter.state.weapon = weapon;
        // The gauntlet has a step of its own that looks for somebody within reach, and it has to
        // run before the shot. The other weapons need no such step.
        if (weapon == kWeaponGauntlet) G_CheckGauntletTarget(shooter);
        G_FireClientWeapon(shooter);
    }

    GameEntity& shooter = Player(kVecZero);
};

TEST_F(Weapons, DealTheirDamageAtPointBlank) {
    const std::pair<Weapon, int> cases[] = {
        {kWeaponGauntlet, 50}, {kWeaponMachineGun, 5}, {kWeaponShotgun, 100},        {kWeaponLightning, 6},
        {kWeaponRailgun, 80},  {kWeaponPlasma, 20},    {kWeaponRocketLauncher, 100}, {kWeaponVoz, 100},
        {kWeaponNailgun, 120}, {kWeaponChaingun, 8},   {kWeaponHeavyMachineGun, 8},  {kWeaponGrenadeLauncher, 100},
    };
    GameEntity& target = Player({50, 0, 0});
    for (const auto& [weapon, damage] : cases) {
        // Health is set anew for each weapon, so that losses do not add up and nobody dies. The
        // shooter is included because it stands only 50 units from where the rockets and grenades
        // go off.
        G_SetHealth(shooter, 1000);
        G_SetHealth(target, 1000);
        Fire(weapon);
        // This gives the missiles time to cross the gap; for the other weapons it changes nothing.
        Run(100);
        EXPECT_EQ(1000 - target.health, damage) << kWeaponShortNames[weapon];
    }
    // Each pellet counts as a shot and as a hit, so one blast adds 20 to both. At 5 damage a
    // pellet that is the 100 in the table.
    EXPECT_EQ(shooter.client->weaponShots[kWeaponShotgun], 20);
    EXPECT_EQ(shooter.client->weaponHits[kWeaponShotgun], 20);
}

TEST_F(Weapons, AQuadRailPiercesTwoAndImpresses) {
    GameEntity& first = Player({200, 0, 0}, 300);
    GameEntity& second = Player({400, 0, 0}, 300);
    shooter.client->ps.powerups[kPowerupQuad] = kPowerupForever;
    Fire(kWeaponRailgun);
    // Quad triples the 80 of the rail to 240, which leaves 60 of 300. The second player loses just
    // as much as the first, so the rail does not weaken on its way through.
    EXPECT_EQ(first.health, 60);
    EXPECT_EQ(second.health, 60);
    // Both victims must be linked again after the shot, or later traces would miss them.
    EXPECT_TRUE(first.linked && second.linked);
    // Accuracy counts the shot once however many it pierces, while the two hits together earn one
    // impressive.
    EXPECT_EQ(shooter.client->accuracyHits, 1);
    EXPECT_EQ(shooter.client->ps.persistant[kPersistImpressives], 1);
}

TEST_F(Weapons, LightningLosesAStepForEachRangeBegun) {
    engine.Set("g_damage_lg_falloff", "2");
    engine.Set("g_range_lg_falloff", "100");
    // The beam is 250 long: 150 beyond the range, which makes two steps.
    GameEntity& target = Player({270, 0, 0});
    // Two steps of 2 come off the 6 that the beam deals at point blank, so 2 damage is left.
    Fire(kWeaponLightning);
    EXPECT_EQ(target.health, 98);
}

TEST_F(Weapons, AMapsRocketSplashes) {
    GameEntity& target = Player({1076, 0, 0});
    GameEntity& rocket = G_FireRocket(G_Spawn(), {1000, 0, 0}, kVecUp);
    // Puts the rocket at an exact spot, so that the distance to the target is known. The target's
    // origin is 76 units away and its linked box reaches 16 towards the rocket, which leaves 60.
    G_PlaceEntityAt(rocket, {1000, 0, 0});
    // The linked box begins 60 units away, at half of the radius: half of 84.
    G_DetonateMissile(rocket);
    EXPECT_EQ(target.health, 58);
}

TEST_F(Weapons, ASplashWithoutARadiusHurtsOnlyWhatItIsInside) {
    engine.Set("g_splashradius_pg", "0");
    GameEntity& target = Player({1000, 0, 0});
    GameEntity& ball = G_FirePlasma(shooter, target.currentOrigin, kVecUp);
    // The ball is put at the target's own origin and so inside its box. With a radius of 0 the
    // full splash of 15 still lands, leaving 85.
    G_PlaceEntityAt(ball, target.currentOrigin);
    G_DetonateMissile(ball);
    EXPECT_EQ(target.health, 85);
}

TEST_F(Weapons, AGuidedRocketStillRunsOutOfTime) {
    engine.Set("g_guidedRocket", "1");
    const GameEntity& rocket = G_FireRocket(shooter, {100, 0, 0}, {1, 0, 0});
    // One frame short of 15 seconds the rocket is still a missile; the next frame ends it. Nothing
    // stands in its way, so only the time can have stopped it.
    Run(14975);
    EXPECT_EQ(rocket.state.eType, ET_MISSILE);
    Run(25);
    EXPECT_EQ(rocket.state.eType, ET_GENERAL);
}

TEST_F(Weapons, AMineJuicesAShieldedPlayerAndIsGone) {
    GameEntity& target = Player({60, 0, 0});
    // The shield lasts far beyond the 2200 ms that run below, so the death cannot come from its
    // having run out.
    target.client->invulnerableUntil = level.levelTime + 10000;
    Fire(kWeaponProxLauncher);
    Run(2200);
    EXPECT_EQ(target.client->ps.pm_type, kPlayerDead);
    EXPECT_EQ(G_FirstOfClass(kMineClass), nullptr);
}

// Worked per pellet of 5: a step of 1 over two ranges leaves 3, or 60 for the blast. A step of 10
// would go below zero and is held at 1, or 20. A range of 0 turns the falloff off. Quad is applied
// before the steps, 5 x 3 - 2 = 13, or 260.
TEST_F(Weapons, PelletsLoseAStepForEachRangeBegunButKeepOne) {
    // All 20 pellets strike the box 29 to 30 units out: with a range of 10 that is 19 beyond, or two ranges begun.
    const struct {
        const char* range;
        const char* step;
        bool quad;
        int blast;
    } cases[] = {
        {"10", "0", false, 100}, {"10", "1", false, 60}, {"10", "10", false, 20},
        {"0", "1", false, 100},  {"10", "1", true, 260},
    };
    GameEntity& target = Player({50, 0, 0});
    for (const auto& c : cases) {
        engine.Set("g_range_sg_falloff", c.range);
        engine.Set("g_damage_sg_falloff", c.step);
        // Cleared as well as set, so that a quad from one row cannot leak into the next.
        shooter.client->ps.powerups[kPowerupQuad] = c.quad ? kPowerupForever : 0;
        G_SetHealth(target, 1000);
        Fire(kWeaponShotgun);
        EXPECT_EQ(1000 - target.health, c.blast) << c.range << " " << c.step;
    }
}

TEST_F(Weapons, BulletsScatterWithinTheirSpread) {
    // A bullet strays from the aim by at most 16 units for each unit of spread, 131072 units out.
    const auto widestStray = [&](Weapon weapon) {
        float widest = 0;
        for (int shot = 0; shot < 64; ++shot) {
            Fire(weapon);
            // Starts past the client slots, since the impacts are entities of their own.
            for (GameEntity& entity : G_EntitiesInUse(kMaxClients)) {
                if (entity.state.eType != ET_EVENT_BASE + int{EV_BULLET_HIT_WALL}) continue;
                // The aim runs along x, so only y and z measure how far the bullet strayed.
                widest = std::max(widest, Length(Vec3{0, entity.state.pos.trBase.y, entity.state.pos.trBase.z}));
                // Releasing the impact keeps it from being counted again with the next shot and
                // frees its slot for the many shots to come.
                G_ReleaseEntity(entity);
            }
        }
        return widest;
    };
    const struct {
        Weapon weapon;
        int spin;
        bool crouched;
        float spread;
    } cases[] = {
        {kWeaponMachineGun, 0, false, 150},   {kWeaponMachineGun, 0, true, 75},        {kWeaponChaingun, 0, false, 700},
        {kWeaponChaingun, 1000, false, 1400}, {kWeaponHeavyMachineGun, 0, false, 350},
    };
    // Halves the machine gun's spread for a crouched shooter, from 150 to 75. The chaingun's
    // spread goes the other way and doubles from 700 to 1400 at a spin of 1000.
    engine.Set("g_ironsights_mg", "0.5");
    for (const auto& c : cases) {
        shooter.client->ps.stats[kStatChaingunSpin] = c.spin;
        shooter.client->ps.pm_flags = c.crouched ? kMoveCrouched : 0;
        const float widest = widestStray(c.weapon);
        EXPECT_LE(widest, c.spread * 16 + 1) << kWeaponShortNames[c.weapon] << " " << c.spin;
        // The widest of 64 shots must also come near the limit, or a spread that is too narrow
        // would pass. For a spread of 150 the widest has to lie above 1800 and at most at 2401.
        EXPECT_GT(widest, c.spread * 16 * 0.75f) << kWeaponShortNames[c.weapon] << " " << c.spin;
    }
}

TEST_F(Weapons, AGrenadeBouncesLowerEachTimeAndComesToRestAUnitAboveTheFloor) {
    engine.Set("g_velocity_gl", "100");
    // The floor's top is at height 0, and the grenade starts 2 units above it, heading straight
    // down.
    engine.world.blocks.push_back({.bounds = {{-500, -500, -100}, {500, 500, 0}}});
    const GameEntity& grenade = G_FireGrenade(G_Spawn(), {300.7f, 0, 2}, -kVecUp);
    Run(1000);
    ASSERT_EQ(grenade.state.eType, ET_MISSILE);
    EXPECT_EQ(grenade.state.pos.trType, kTrajectoryStationary);
    // The resting place is cut to whole units, so x goes from 300.7 to 300.
    EXPECT_EQ(grenade.state.pos.trBase, (Vec3{300, 0, 1}));
    Run(1500);
    EXPECT_EQ(grenade.state.eType, ET_GENERAL) << "it still explodes when its time is up";
}

TEST_F(Weapons, ABouncingNailBouncesOnceAndAnyOtherNailNever) {
    // One nail without spread flies straight along the aim, so the walls alone decide what becomes
    // of it.
    engine.Set("g_nailcount", "1");
    engine.Set("g_nailspread", "0");
    // A nail flies at 1000 to 2800 units a second, so it meets the wall ahead within 100 ms, and the one behind it
    // only after that.
    engine.world.blocks.push_back({.bounds = {{50, -500, -500}, {100, 500, 500}}});
    // The wall behind is 650 units from the one ahead. Even at 2800 units a second the way back
    // takes over 230 ms, so the check after four frames sees the nail between its bounce and its
    // end.
    engine.world.blocks.push_back({.bounds = {{-700, -500, -500}, {-600, 500, 500}}});
    for (const char* percentage : {"100", "0"}) {
        engine.Set("g_nailbouncepercentage", percentage);
        Fire(kWeaponNailgun);
        GameEntity& nail = *G_FirstOfClass("nail");
        const bool bounces = percentage[0] == '1';
        Run(kFrameMsec * 4);
        EXPECT_EQ(nail.state.eType, bounces ? ET_MISSILE : ET_GENERAL) << percentage;
        EXPECT_EQ(nail.bouncesSoFar, bounces ? 1 : 0) << percentage;
        Run(2000);
        EXPECT_EQ(nail.state.eType, ET_GENERAL) << percentage;
        // Frees the spent nail, so that the lookup by class in the next round finds the new one.
        G_ReleaseEntity(nail);
    }
}

TEST_F(Weapons, ARocketUnderAThinFloorBlastsThroughItOnlyWhenTheServerSaysSo) {
    engine.world.blocks.push_back({.bounds = {{-500, -500, 100}, {500, 500, 120}}});
    for (const char* through : {"0", "1"}) {
        engine.Set("g_forceDmgThroughSurface", through);
        // The player stands just above the floor, with the 20 units of it between its feet and the
        // rocket, which meets the underside from below.
        GameEntity& above = Player({0, 0, 120 + 25}, 1000);
        GameEntity& rocket = G_FireRocket(G_Spawn(), {0, 0, 50}, kVecUp);
        Run(100);
        const bool passes = through[0] == '1';
        EXPECT_EQ(EventNumber(rocket.state.event), passes ? EV_MISSILE_MISS_DMGTHROUGH : EV_MISSILE_MISS);
        EXPECT_EQ(above.health < 1000, passes) << through;
        // Each round brings its own player above the floor, so the old one must make room.
        G_ReleaseEntity(above);
    }
}

TEST_F(Weapons, ASecondMineOnACarrierFeedsTheFirstAndGoes) {
    GameEntity& target = Player({60, 0, 0});
    Fire(kWeaponProxLauncher);
    Run(100);
    // The second mine follows while the first is still waiting on the target. It must leave no
    // entity of its own: the one that remains carries the raised damage and radius, and the
    // target's activator points at it.
    Fire(kWeaponProxLauncher);
    Run(100);
    int mines = 0;
    for (const GameEntity& mine : G_EntitiesOfClass(kMineClass)) {
        ++mines;
        EXPECT_EQ(mine.areaDamage, 200);
        EXPECT_EQ(mine.areaRadius, 225);
        EXPECT_EQ(target.activator, &mine);
    }
    EXPECT_EQ(mines, 1);
}

// The mine starts at -40, so it is at -5 after one frame, at 12.5 after two and at 30 after three.
// Its count stays 0 until it is clear of the box around the origin.
TEST_F(Weapons, AMineCanStickToItsOwnShooterOnlyOnceItHasLeftTheShootersBox) {
    // From a frame ahead, at 700 units a second, it is 35 units along after one frame and 17.5 more after each.
    const GameEntity& mine = G_FireMine(shooter, {-40, 0, 0}, {1, 0, 0});
    Run(kFrameMsec * 2);
    EXPECT_EQ(mine.count, 0) << "at 12.5, still inside the shooter's box";
    Run(kFrameMsec);
    EXPECT_EQ(mine.count, 1);
}

TEST_F(Weapons, RailHitsCarryTowardsTheNextImpressiveUntilARailHitsNobody) {
    GameEntity& first = Player({200, 0, 0}, 1000);
    GameEntity& second = Player({400, 0, 0}, 1000);
    GameClient& client = *shooter.client;
    // One hit is already carried over. The rail adds two, which makes three: two of them buy an
    // impressive and one is carried on.
    client.railHitCount = 1;
    Fire(kWeaponRailgun);
    EXPECT_EQ(client.ps.persistant[kPersistImpressives], 1);
    EXPECT_EQ(client.railHitCount, 1);
    EXPECT_EQ(client.weaponHits[kWeaponRailgun], 1) << "one hit for each rail";

    // Unlinking takes both players out of the way of traces without removing them, so the next
    // rail hits nobody. That clears the carried hit but not the impressive already earned.
    G_SysWorldUnlink(first);
    G_SysWorldUnlink(second);
    Fire(kWeaponRailgun);
    EXPECT_EQ(client.railHitCount, 0);
    EXPECT_EQ(client.weaponHits[kWeaponRailgun], 1);
    EXPECT_EQ(client.ps.persistant[kPersistImpressives], 1);
}

TEST_F(Weapons, LightningUnderWaterEmptiesTheGunIntoTheWaterAndDoesNothingWhenItIsEmpty) {
    engine.Set("g_lightningDischarge", "1");
    engine.world.blocks.push_back({.bounds = {{-500, -500, -500}, {500, 500, 500}}, .contents = kContentsWater});
    // A charge of ten reaches 6 x 10 + 16 units: the swimmer's box is within that, and out of the beam's way.
    GameEntity& swimmer = Player({40, 60, 0});
    swimmer.liquidDepth = kLiquidOverHead;
    int32_t& ammo = shooter.client->ps.ammo[kWeaponLightning];
    // The empty gun has to come first. After a real discharge its event and the swimmer's lost
    // health would still be there and would spoil the checks for an empty gun.
    for (const int loaded : {0, 9}) {
        // The 9 rounds loaded here make the charge of ten, and the discharge uses up all of them.
        ammo = loaded;
        Fire(kWeaponLightning);
        EXPECT_EQ(ammo, 0);
        EXPECT_EQ(EventEntities(EV_LIGHTNING_DISCHARGE), loaded ? 1 : 0);
        EXPECT_EQ(swimmer.health < 100, loaded != 0) << loaded;
    }
}

}  // namespace
