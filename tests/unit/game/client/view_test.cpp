#include <gtest/gtest.h>

#include "abi/game/powerups.h"
#include "base/math/angles.h"
#include "game/client/state/state.h"
#include "game/client/view/feedback.h"
#include "game/client/view/view.h"
#include "tests/support/client_game/fake_client_engine.h"

namespace {

TEST(View, ShrinksWithinItsLimits) {
    FakeClientEngine engine;
    engine.videoWidth = 1366;
    engine.videoHeight = 768;
    engine.SetCvar("cg_viewsize", "50");
    engine.Start();
    EXPECT_EQ((std::array{cg.scene.x, cg.scene.y, cg.scene.width, cg.scene.height}), (std::array{342, 192, 682, 384}));
    engine.SetCvar("cg_viewsize", "20");
    engine.Step();
    EXPECT_EQ(engine.Cvar("cg_viewsize"), "30");
}

TEST(View, ZoomsGraduallyAndWidensForTheScreen) {
    FakeClientEngine engine;
    engine.SetCvar("cg_fov", "110");
    engine.Start();
    CG_ZoomDown();
    engine.Step(75);
    EXPECT_FLOAT_EQ(cg.scene.fovX, 70);
    EXPECT_EQ(cg.commandFov, 30);
    EXPECT_LT(cg.zoomSensitivity, 1);

    CG_ZoomUp();
    engine.SetCvar("cg_fov", "90");
    engine.SetCvar("r_aspectRatio", "1");
    engine.Step(150);
    EXPECT_NEAR(cg.scene.fovX, 106.26, 0.01);
    EXPECT_NEAR(cg.scene.fovY, 73.74, 0.01);
}

TEST(View, KeepsTheThirdPersonCameraOutOfWalls) {
    for (const char* smart : {"0", "1"}) {
        FakeClientEngine engine;
        engine.SetCvar("cg_thirdPerson", "1");
        engine.SetCvar("cg_cameraThirdPersonSmartMode", smart);
        engine.SetCvar("r_znear", "4");
        engine.Start();
        EXPECT_FLOAT_EQ(cg.scene.viewOrigin.x, -80);
        engine.world.blocks.push_back({{{-200, -100, 0}, {-40, 100, 200}}});
        engine.Step();
        EXPECT_GT(cg.scene.viewOrigin.x, -37);
        EXPECT_LT(cg.scene.viewOrigin.x, -20);
    }
}

TEST(View, FiltersAnglesAcrossTheWrap) {
    FakeClientEngine engine;
    engine.SetCvar("cg_filter_angles", "2");
    engine.player.viewangles[kYaw] = 179;
    engine.Start();
    engine.player.viewangles[kYaw] = -177;
    engine.Step();
    EXPECT_FLOAT_EQ(cg.viewAngles[kYaw], -179);
}

TEST(DamageFeedback, PointsAtTheAttackerInItsColour) {
    FakeClientEngine engine(kGameTeamDeathmatch);
    engine.SetClient(2, "Friend", kTeamRed);
    engine.SetCvar("cg_screenDamage_Team", "0x00FF00FF");
    engine.Start();
    const auto hit = [&](int attacker, int yaw) {
        engine.player.persistant[kPersistLastAttacker] = attacker;
        engine.player.damageYaw = yaw;
        engine.player.damageCount = 50;
        ++engine.player.damageEvent;
        engine.Step();
        engine.record = {};
        engine.Step();
    };
    // The shot flies to the left, so it came from the right.
    hit(1, 64);
    EXPECT_EQ(engine.module.LastAttackerClient(), 1);
    const refEntity& sprite = engine.record.entities.at(0);
    EXPECT_EQ(engine.NameOf(sprite.customShader), "viewDamageBlend");
    EXPECT_LT(sprite.origin.y, -7);
    EXPECT_EQ(sprite.radius, 20);
    EXPECT_EQ(cg.damage.colour, 0x700000C8u);
    hit(2, 0);
    EXPECT_EQ(cg.damage.colour, 0x00FF00C8u);
    hit(0, 0);
    EXPECT_EQ(cg.damage.colour, 0x00FF00C8u);
}

TEST(Warnings, SoundForAmmunitionPowerupsAndTheConnection) {
    FakeClientEngine engine;
    engine.Start();
    engine.player.ammo[kWeaponMachineGun] = 29;
    engine.player.powerups[kPowerupQuad] = engine.time + 3040;
    engine.Step();
    EXPECT_TRUE(engine.Heard("lowammo"));
    EXPECT_FALSE(engine.Heard("wearoff"));
    engine.Step();
    EXPECT_TRUE(engine.Heard("wearoff"));

    for (int command = 0; command < kUserCommandBackup; ++command) {
        EXPECT_FALSE(CG_ConnectionInterrupted());
        engine.userCommands.push_back({.serverTime = engine.time + 8});
        engine.DrawFrame(engine.time + 8);
    }
    EXPECT_TRUE(CG_ConnectionInterrupted());
}

}  // namespace
