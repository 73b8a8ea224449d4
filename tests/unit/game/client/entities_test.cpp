/*
 * Drives the client through a fake engine and checks how snapshots and their entities end up on
 * screen. A test fills engine.entities, calls Start, then moves time on with Step, or with
 * SendSnapshot and DrawFrame where the two must be told apart. Results are read from
 * engine.record, which collects what was drawn, or straight from the client's globals cg and
 * clientEntities. Those globals are not members of the engine, so a test builds its engine and
 * starts it before it reads them. Cvars and configstrings that matter from the beginning are set
 * ahead of Start.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "abi/game/powerups.h"
#include "game/client/state/state.h"
#include "game/shared/items/items.h"
#include "tests/support/client_game/fake_client_engine.h"

namespace {

// The type and tag must name an entry of the item table, because the result of the lookup is
// dereferenced unchecked. Fields that are not named here stay zero.
entityState Item(int number, ItemType type, int tag, Vec3 origin = {200, 0, 24}) {
    return {.number = number,
            .eType = ET_ITEM,
            .pos = {.trBase = origin},
            .modelindex = BG_ItemIndex(*BG_FindItem(type, tag))};
}

TEST(Snapshots, BlendAnEntityUnlessItTeleports) {
    // Both entities start at x = 0. The next snapshot comes 100 ms later with x = 100, and the
    // frame is drawn 25 ms into that gap, so blending gives 0 + 100 * 25 / 100 = 25. Entity 101
    // differs only in its teleport bit.
    FakeClientEngine engine;
    engine.entities = {{.number = 100, .pos = {kTrajectoryInterpolate}},
                       {.number = 101, .pos = {kTrajectoryInterpolate}}};
    engine.Start();
    for (entityState& state : engine.entities) state.pos.trBase.x = 100;
    // Flipping the bit between two snapshots is what marks a teleport, so entity 101 has to stay
    // at its old x of 0 instead of sliding towards 100.
    engine.entities[1].eFlags = kEntityTeleportToggle;
    engine.SendSnapshot(engine.time + 100);
    engine.DrawFrame(engine.time + 25);
    EXPECT_EQ(clientEntities[100].drawOrigin.x, 25);
    EXPECT_EQ(clientEntities[101].drawOrigin.x, 0);
}

// A bad snapshot is skipped and the last good one stays in use, whereas a server time that runs
// backwards ends in a ClientGameError.
TEST(Snapshots, AreDroppedWhenOutOfRangeAndFatalWhenTimeRunsBack) {
    FakeClientEngine engine;
    engine.Start();
    const int lastGood = cg.snap->serverTime;
    // These are the nearest numbers on either side of the valid range, which runs from 0 to
    // kMaxGameEntities - 1.
    for (const int number : {-1, kMaxGameEntities}) {
        engine.entities = {{.number = number}};
        engine.Step();
    }
    // One entity more than a snapshot may hold; the number 100 itself is valid, so only the count
    // can get this one dropped.
    engine.entities.assign(kMaxCGameSnapshotEntities + 1, {.number = 100});
    engine.Step();
    EXPECT_EQ(cg.snap->serverTime, lastGood);
    // Without the bad entities the next snapshot has nothing wrong but its time. It is sent
    // outside the EXPECT_THROW because the error is expected from drawing the frame.
    engine.entities.clear();
    engine.SendSnapshot(lastGood - 1);
    EXPECT_THROW(engine.DrawFrame(engine.time), ClientGameError);
}

TEST(Snapshots, RepeatAnEventOnlyAfterALongAbsence) {
    FakeClientEngine engine;
    engine.Start();
    // Takes the entity away for the given time, then brings it back with the same event and tells
    // whether the sound played. The record is cleared in between, so a sound from an earlier call
    // cannot count.
    const auto heardOnReturn = [&](int absence) {
        engine.entities.clear();
        engine.Step(absence);
        engine.record = {};
        engine.entities = {{.number = 100, .event = EV_ITEM_POP}};
        engine.Step();
        return engine.Heard("respawn1");
    };
    // The first call hears the event because entity 100 has not been seen before. After 200 ms
    // away the event counts as already played, and after 400 ms it counts as new.
    EXPECT_TRUE(heardOnReturn(25));
    EXPECT_FALSE(heardOnReturn(200));
    EXPECT_TRUE(heardOnReturn(400));
}

// At 1000 units a second one millisecond of flight is one unit, so the expected x values also read
// as milliseconds of lead.
TEST(Entities, ShiftMissilesAheadButNotIntoWalls) {
    FakeClientEngine engine;
    // The block spans y from 500 to 600, so only missile 103 at y = 550 has it in its path. The
    // near face at x = 10 is where that missile must stop.
    engine.world.blocks.push_back({{{10, 500, 0}, {100, 600, 100}}});
    engine.SetCvar("cg_autoProjectileNudge", "1");
    engine.ping = 120;
    engine.Start();
    const auto missile = [&](int number, Weapon weapon, int owner, float y) {
        return entityState{.number = number,
                           .eType = ET_MISSILE,
                           .pos = {kTrajectoryLinear, engine.time + 25, 0, {0, y, 50}, {1000, 0, 0}},
                           .otherEntityNum = owner,
                           .weapon = weapon};
    };
    engine.entities = {missile(100, kWeaponRocketLauncher, 0, 0), missile(101, kWeaponPlasma, 1, 0),
                       missile(102, kWeaponGrenadeLauncher, 1, 0), missile(103, kWeaponRocketLauncher, 1, 550)};
    engine.Step();
    int number = 100;
    // The values follow the entity numbers from 100 up: the local player's own rocket leads by 25,
    // another player's plasma by 105, a grenade not at all, and the rocket before the wall by 10
    // only.
    for (const float x : {25.0f, 105.0f, 0.0f, 10.0f}) EXPECT_NEAR(clientEntities[number++].drawOrigin.x, x, 0.2);
}

TEST(Entities, OnlyRocketsGrenadesAndMinesFollowTheSmokeSettings) {
    struct Case {
        Weapon weapon;
        const char* setting;  ///< Set to 0, which takes the smoke away.
        bool smokes;
    };
    // Each weapon comes twice, once with the setting that governs it and once with the other. The
    // second row catches a weapon that reads the wrong setting; proximity mines share the one for
    // grenades.
    constexpr Case kCases[] = {
        {kWeaponRocketLauncher, "cg_smokeRadius_RL", false},  {kWeaponRocketLauncher, "cg_smokeRadius_GL", true},
        {kWeaponGrenadeLauncher, "cg_smokeRadius_GL", false}, {kWeaponGrenadeLauncher, "cg_smokeRadius_RL", true},
        {kWeaponProxLauncher, "cg_smokeRadius_GL", false},    {kWeaponProxLauncher, "cg_smokeRadius_RL", true},
    };
    for (const Case c : kCases) {
        FakeClientEngine engine;
        engine.SetCvar(c.setting, "0");
        engine.Start();
        engine.entities = {{.number = 100,
                            .eType = ET_MISSILE,
                            .pos = {kTrajectoryLinear, engine.time, 0, {0, 0, 50}, {500, 0, 0}},
                            .weapon = c.weapon}};
        engine.Step(100);
        engine.Step(100);
        const bool smoked =
            std::ranges::any_of(engine.record.polygons, [](const auto& p) { return p.shader == "smokePuff"; });
        EXPECT_EQ(smoked, c.smokes) << c.weapon << " " << c.setting;
    }
}

TEST(Entities, EachKindIsDrawn) {
    struct Case {
        GameType game;
        entityState state;
        const char* drawn;
    };
    // A modelindex of 1 means two things here: configstring kConfigModels + 1 for a plain entity,
    // but the map's inline model "*1" once solid is kSolidBrushModel.
    const Case kCases[] = {
        {kGameFreeForAll, {.eType = ET_GENERAL, .modelindex = 1}, "statue.md3"},
        {kGameFreeForAll, {.eType = ET_MOVER, .modelindex = 1, .solid = kSolidBrushModel}, "*1"},
        {kGameFreeForAll, {.eType = ET_MISSILE, .weapon = kWeaponPlasma}, "sprites/plasma1"},
        {kGameFreeForAll, {.eType = ET_MISSILE, .weapon = kWeaponProxLauncher, .generic1 = kTeamBlue}, "proxmineb"},
        {kGameFreeForAll, {.eType = ET_GRAPPLE, .weapon = kWeaponHook}, "rocket.md3"},
        {kGameFreeForAll, Item(0, kItemPowerup, kPowerupQuad), "quad_ring"},
        {kGameFreeForAll, Item(0, kItemWeapon, kWeaponChaingun), "_barrel.md3"},
        {kGameCaptureTheFlag, Item(0, kItemTeam, kPowerupBlueFlag), "poi_attack"},
        {kGameCaptureTheFlag, Item(0, kItemTeam, kPowerupRedFlag), "poi_defend"},
        {kGameOneFlag, Item(0, kItemTeam, kPowerupNeutralFlag), "poi_capture"},
        {kGameOneFlag, {.eType = ET_TEAM_OBJECT, .modelindex = kTeamBlue}, "blue_base"},
        {kGameOverload, {.eType = ET_TEAM_OBJECT, .frame = 1}, "overload_energy"},
        {kGameHarvester, {.eType = ET_TEAM_OBJECT, .modelindex = kTeamRed}, "harvester/red.skin"},
        {kGameRace, {.eType = ET_GENERAL, .pos = {.trBase = {300, 0, 24}}, .modelindex = 2}, "gfx/2d/race/start"},
    };
    // The case is copied because its state is given the number 100 below, which also replaces the
    // 0 passed to Item.
    for (Case c : kCases) {
        FakeClientEngine engine(c.game);
        engine.inlineModels = {{{100, 0, 0}, {200, 100, 100}}};
        engine.SetConfigstring(kConfigModels + 1, "statue.md3");
        engine.SetConfigstring(kConfigModels + 2, "models/flag3/g_flag3.md3");
        engine.Start();
        c.state.number = 100;
        engine.entities = {c.state};
        engine.Step();
        EXPECT_TRUE(engine.Drew(c.drawn)) << c.drawn;
    }
}

/// The barrel of the gun item that the engine drew, and the gun.
std::pair<refEntity, refEntity> DrawnGunAndBarrel(FakeClientEngine& engine) {
    // The gun item has to be the first of engine.entities, since its model is looked up from
    // there.
    const int gunModel = engine.HandleOf(ItemTable[engine.entities[0].modelindex].worldModels[0]);
    const auto gun = std::ranges::find(engine.record.entities, gunModel, &refEntity::model);
    // The ASSERT macros of GoogleTest need a function that returns void, so a failure is recorded
    // with EXPECT and the function then leaves by hand, before the end iterator is dereferenced.
    EXPECT_NE(gun, engine.record.entities.end());
    if (gun == engine.record.entities.end()) return {};
    // The players hold guns with barrels too, far from the item.
    const auto barrel = std::ranges::find_if(engine.record.entities, [&](const refEntity& entity) {
        return engine.NameOf(entity.model).ends_with("_barrel.md3") && Distance(entity.origin, gun->origin) < 100;
    });
    EXPECT_NE(barrel, engine.record.entities.end());
    if (barrel == engine.record.entities.end()) return {};
    return {*gun, *barrel};
}

// The gun is drawn over several frames, yet its model may be asked for tag_barrel once at most, so
// the answer has to be kept between frames.
TEST(Entities, AGunItemsBarrelKeepsTheGunsTurnOnATagAskedForOnce) {
    FakeClientEngine engine;
    engine.entities = {Item(100, kItemWeapon, kWeaponChaingun)};
    engine.Start();
    engine.Step();
    engine.Step();
    const auto [gun, barrel] = DrawnGunAndBarrel(engine);
    EXPECT_EQ(barrel.axis, gun.axis);
    // The barrel sits 12 units up along the gun's own axes, not the world's, hence the turn of the
    // offset before it is added.
    EXPECT_LT(Distance(barrel.origin, gun.origin + B_VecFromLocal({0, 0, 12}, gun.axis)), 1e-4f);
    EXPECT_LE(std::ranges::count(engine.record.tagQueries, std::pair{gun.model, std::string("tag_barrel")}), 1);
}

TEST(Entities, AGunItemsBarrelFindsItsTagAgainOnceTheModuleRestarts) {
    // A tag kept from the first pass would put the second barrel at 12 instead of 20, which is 8
    // units off and far beyond the tolerance.
    for (const Vec3 tagOrigin : {Vec3{0, 0, 12}, Vec3{0, 0, 20}}) {
        // The models are loaded again, and come back with the same handles.
        FakeClientEngine engine;
        engine.tagOrigin = tagOrigin;
        engine.entities = {Item(100, kItemWeapon, kWeaponChaingun)};
        engine.Start();
        engine.Step();
        const auto [gun, barrel] = DrawnGunAndBarrel(engine);
        EXPECT_LT(Distance(barrel.origin, gun.origin + B_VecFromLocal(tagOrigin, gun.axis)), 1e-4f) << tagOrigin.z;
    }
}

TEST(Entities, AnItemGrowsBackAndCanBeAnIcon) {
    FakeClientEngine engine;
    engine.SetCvar("cg_itemFx", "4");
    engine.entities = {Item(100, kItemArmor, kArmorTagRed)};
    engine.entities[0].event = EV_ITEM_RESPAWN;
    engine.Start();
    engine.Step(475);
    const int model = engine.HandleOf(ItemTable[engine.entities[0].modelindex].worldModels[0]);
    const auto armor = std::ranges::find(engine.record.entities, model, &refEntity::model);
    ASSERT_NE(armor, engine.record.entities.end());
    // The x of the first axis equals the scale only while the item is not turned; a turn would
    // multiply it by a cosine. Half size is expected 475 ms after the start.
    EXPECT_FLOAT_EQ(armor->axis[0].x, 0.5f);

    // The setting changes while the client runs and must show in the next frame. The record is
    // emptied first, or the armor model drawn earlier would fail the last check.
    engine.SetCvar("cg_simpleItems", "1");
    engine.record = {};
    engine.Step();
    EXPECT_TRUE(engine.Drew(ItemTable[engine.entities[0].modelindex].icon));
    EXPECT_FALSE(engine.Drew("armor_red.md3"));
}

}  // namespace
