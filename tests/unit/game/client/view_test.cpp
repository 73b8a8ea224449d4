/*
 * Runs frames on a fake engine and checks the view they leave in cg, along with the damage
 * feedback, warnings, cursor position and weapons that go with it. A test changes a cvar or the
 * fake player, steps, and compares the result with values worked out by hand. Many of those values
 * depend on the milliseconds given to the step, so changing a step time means working them out
 * again. Output is read from the engine's record, which a test empties when only later frames
 * should count.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "abi/game/powerups.h"
#include "base/math/angles.h"
#include "game/client/startup/display_context.h"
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
    // Half of 1366 is 683, which is rounded down to the even 682. The view is then centred: (1366
    // - 682) / 2 = 342 and (768 - 384) / 2 = 192.
    EXPECT_EQ((std::array{cg.scene.x, cg.scene.y, cg.scene.width, cg.scene.height}), (std::array{342, 192, 682, 384}));
    engine.SetCvar("cg_viewsize", "20");
    engine.Step();
    // The limit is written back to the cvar, not just applied to the view.
    EXPECT_EQ(engine.Cvar("cg_viewsize"), "30");
}

TEST(View, ZoomsGraduallyAndWidensForTheScreen) {
    FakeClientEngine engine;
    engine.SetCvar("cg_fov", "110");
    engine.Start();
    CG_ZoomDown();
    engine.Step(75);
    // Half of the 150 ms zoom has passed, so the view is halfway from 110 to 30 degrees.
    // commandFov already holds the final 30.
    EXPECT_FLOAT_EQ(cg.scene.fovX, 70);
    EXPECT_EQ(cg.commandFov, 30);
    EXPECT_LT(cg.zoomSensitivity, 1);

    CG_ZoomUp();
    engine.SetCvar("cg_fov", "90");
    engine.SetCvar("r_aspectRatio", "1");
    engine.Step(150);
    // A field of 90 degrees is meant for 4:3, where its height is 2 * atan(0.75) = 73.74 degrees.
    // The widened view keeps that height and takes the width of 16:9: 2 * atan(0.75 * 16 / 9) =
    // 106.26.
    EXPECT_NEAR(cg.scene.fovX, 106.26, 0.01);
    EXPECT_NEAR(cg.scene.fovY, 73.74, 0.01);
}

TEST(View, ZoomEndsAtTheIntermissionAndAtDeathWhenAskedTo) {
    // The cvar decides for a dead or frozen player. The intermission ends the zoom with either
    // setting.
    struct Case {
        int moveType;
        const char* zoomOutOnDeath;
        bool staysZoomed;
    } const cases[] = {
        {kPlayerNormal, "1", true},        {kPlayerDead, "1", false},  {kPlayerFrozen, "1", false},
        {kPlayerDead, "0", true},          {kPlayerFrozen, "0", true}, {kPlayerIntermission, "0", false},
        {kPlayerIntermission, "1", false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.moveType << " with cg_zoomOutOnDeath " << test.zoomOutOnDeath);
        FakeClientEngine engine;
        engine.SetCvar("cg_zoomOutOnDeath", test.zoomOutOnDeath);
        engine.Start();
        CG_ZoomDown();
        engine.Step();
        // Without this check, a zoom that never began would pass the cases that expect none.
        ASSERT_TRUE(cg.zoomed);
        engine.player.pm_type = test.moveType;
        engine.Step();
        EXPECT_EQ(cg.zoomed, test.staysZoomed);
    }
}

TEST(View, KeepsTheThirdPersonCameraOutOfWalls) {
    for (const char* smart : {"0", "1"}) {
        FakeClientEngine engine;
        engine.SetCvar("cg_thirdPerson", "1");
        engine.SetCvar("cg_cameraThirdPersonSmartMode", smart);
        engine.SetCvar("r_znear", "4");
        engine.Start();
        EXPECT_FLOAT_EQ(cg.scene.viewOrigin.x, -80);
        // The wall reaches from x = -200 to -40 and so encloses the camera's free position at -80.
        // The camera has to come forward past the near face with more than 3 units to spare, yet
        // stay behind x = -20.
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
    // The two yaws lie 4 degrees apart across the wrap, so their middle is 181, or -179. A plain
    // average of 179 and -177 would give 1 and turn the view around.
    EXPECT_FLOAT_EQ(cg.viewAngles[kYaw], -179);
}

TEST(View, TheTimescaleFadesAtItsOwnSpeedWhenEachEyeIsDrawn) {
    constexpr int kFrameMsec = 100;
    FakeClientEngine engine;
    engine.Start();
    engine.SetCvar("timescale", "0.5");
    engine.SetCvar("cg_timescaleFadeEnd", "1");
    engine.SetCvar("cg_timescaleFadeSpeed", "1");
    for (int frame = 0; frame < 2; ++frame) engine.StepStereo(kFrameMsec);
    // At 1 per second, two frames of 100 ms add 0.2 to the initial 0.5. Fading once for each eye
    // would reach 0.9.
    EXPECT_NEAR(std::stof(engine.Cvar("timescale")), 0.7f, 1e-4f);
}

TEST(View, BothEyesTurnAndMeasureSpeedOnceAFrame) {
    constexpr int kFrameMsec = 50, kFrames = 6;
    // A plain frame, which shows a bar for each speed sample taken so far; the samples outlive the level.
    const auto speedBars = [](FakeClientEngine& engine) {
        engine.record = {};
        engine.Step(kFrameMsec);
        return std::ranges::count_if(
            engine.record.pictures, [](const FakeClientEngine::Picture& picture) { return picture.shader == "white"; });
    };
    struct Seen {
        std::vector<float> yaws;
        long speedSamples;
    };
    const auto watch = [&speedBars](bool stereo) {
        FakeClientEngine engine;
        // Smoothing over several frames makes each yaw depend on the ones before it, so filtering
        // a second time for the other eye would show up in the result.
        engine.SetCvar("cg_filter_angles", "4");
        engine.SetCvar("cg_speedometer", "1");
        engine.player.velocity = {200, 0, 0};
        engine.Start();
        // Samples from earlier runs are still on the graph, so only the difference between two
        // counts means anything.
        const long before = speedBars(engine);
        Seen seen{};
        for (int frame = 0; frame < kFrames; ++frame) {
            engine.player.viewangles[kYaw] += 10;
            stereo ? engine.StepStereo(kFrameMsec) : engine.Step(kFrameMsec);
            seen.yaws.push_back(cg.viewAngles[kYaw]);
        }
        seen.speedSamples = speedBars(engine) - before;
        return seen;
    };
    const Seen once = watch(false), twice = watch(true);
    // Six watched frames and the frame that the second count itself draws make 7. The plain run is
    // checked first, as it is the measure for the stereo run.
    ASSERT_EQ(once.speedSamples, kFrames + 1);
    for (int frame = 0; frame < kFrames; ++frame) EXPECT_FLOAT_EQ(twice.yaws[frame], once.yaws[frame]) << frame;
    EXPECT_EQ(twice.speedSamples, once.speedSamples);
}

TEST(Cursor, PointsAtWhatTheHudDrawsThereOnAnyScreen) {
    struct Case {
        int width, height;
        int x, y;
        int expectedX, expectedY;
    } const cases[] = {
        {640, 480, 320, 240, 320, 240},     {1920, 1080, 240, 0, 0, 0},     // 16:9: bars at the sides
        {1920, 1080, 1680, 1080, 640, 480}, {1280, 1024, 640, 32, 320, 0},  // 5:4: bars above and below
        {1280, 1024, 640, 992, 320, 480},
    };
    // The cursor is mapped by taking off the bar and dividing by the scale. For 1920x1080, x =
    // 1680 gives (1680 - 240) / 2.25 = 640, the right edge of the virtual screen.
    for (const Case& test : cases) {
        FakeClientEngine engine;
        engine.videoWidth = test.width;
        engine.videoHeight = test.height;
        engine.Start();
        cg.scoreboard.shown = true;
        engine.module.CursorEvent(test.x, test.y);
        const DisplayContext& context = CG_DisplayContext();
        EXPECT_EQ((std::array{context.cursorX, context.cursorY}), (std::array{test.expectedX, test.expectedY}))
            << test.width << "x" << test.height << " at " << test.x << "," << test.y;
    }
}

TEST(DamageFeedback, PointsAtTheAttackerInItsColour) {
    FakeClientEngine engine(kGameTeamDeathmatch);
    engine.SetClient(2, "Friend", kTeamRed);
    engine.SetCvar("cg_screenDamage_Team", "0x00FF00FF");
    engine.Start();
    // A hit is noticed through the change of damageEvent, so the counter must go up even if the
    // other values repeat. The first step takes in the hit; the record is then emptied so that it
    // holds the drawing of the second step only.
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
    // Using at() makes the test fail with an exception when nothing was drawn, instead of reading
    // past the end.
    const refEntity& sprite = engine.record.entities.at(0);
    EXPECT_EQ(engine.NameOf(sprite.customShader), "viewDamageBlend");
    EXPECT_LT(sprite.origin.y, -7);
    EXPECT_EQ(sprite.radius, 20);
    EXPECT_EQ(cg.damage.colour, 0x700000C8u);
    hit(2, 0);
    // Red, green and blue come from the cvar, but its last byte does not: FF becomes C8.
    EXPECT_EQ(cg.damage.colour, 0x00FF00C8u);
    hit(0, 0);
    EXPECT_EQ(cg.damage.colour, 0x00FF00C8u);
}

TEST(DamageFeedback, KicksTheViewNoFurtherThanTheKickScaleAllows) {
    FakeClientEngine engine;
    engine.SetCvar("cg_kickScale", "0.25");
    engine.Start();
    // 255 in both bytes stands for a hit without direction.
    engine.player.damageYaw = engine.player.damagePitch = 255;
    engine.player.damageCount = 50;
    ++engine.player.damageEvent;
    engine.Step();
    // A hit without direction kicks the view up by the whole kick of 10 degrees, scaled.
    for (const float expected : {-1.25f, -2.5f, -2.1875f, 0.0f}) {
        // The kick builds up over 100 ms and fades over the next 400. Its peak is 10 * 0.25 = 2.5
        // degrees, so 50 ms gives half of it, and 150 ms gives 2.5 * (1 - 50 / 400) = 2.1875. The
        // last step goes past the end, where nothing remains.
        engine.Step(expected == 0 ? 400 : 50);
        EXPECT_FLOAT_EQ(cg.viewAngles[kPitch], expected);
    }
}

TEST(DamageFeedback, KickStrengthAndScreenDirectionOfAHit) {
    FakeClientEngine engine;
    engine.Start();
    // With the view along the world axes, the expected directions follow from the angle bytes
    // alone.
    cg.scene.viewAxis = kIdentityAxis;
    // At 100 health the value is 0.4 of the damage, kept between 5 and 10: 20 gives 8, 50 gives 20
    // and is cut to 10, 10 gives 4 and is raised to 5. With no health left, 7 stays 7, so nothing
    // is divided by zero. A full turn is 255 steps: 32 is 45.18 degrees, and 8 * cos(45.18) =
    // 5.639. Counting 256 steps would give 5.657 and fail.
    const struct {
        const char* what;
        int health, damage, yawByte, pitchByte;
        float value, x, y, kickPitch, kickRoll;
    } cases[] = {
        {"strong hit, healthy", 100, 50, 255, 255, 10, 0, 0, -10, 0},
        {"weak hit, frail", 20, 2, 255, 255, 5, 0, 0, -5, 0},
        {"no health", 0, 7, 255, 255, 7, 0, 0, -7, 0},
        // From behind and to the right: the side is as far as the screen goes.
        {"from behind", 100, 20, 32, 0, 8, 1, 0, 5.639f, -5.674f},
        {"from ahead and below", 100, 10, 128, 32, 5, -0.0123f, 1, -3.524f, 0.0434f},
    };
    for (const auto& c : cases) {
        // Has to be set before the call, which reads the health from the snapshot to scale the
        // hit.
        cg.snap->player.stats[kStatHealth] = c.health;
        CG_ReactToDamage(c.yawByte, c.pitchByte, c.damage);
        EXPECT_FLOAT_EQ(cg.damage.value, c.value) << c.what;
        EXPECT_NEAR(cg.damage.x, c.x, 1e-3f) << c.what;
        EXPECT_NEAR(cg.damage.y, c.y, 1e-3f) << c.what;
        EXPECT_NEAR(cg.damage.kickPitch, c.kickPitch, 1e-3f) << c.what;
        EXPECT_NEAR(cg.damage.kickRoll, c.kickRoll, 1e-3f) << c.what;
        EXPECT_EQ(cg.damage.time, cg.snap->serverTime) << c.what;
    }
}

TEST(Warnings, SoundForAmmunitionPowerupsAndTheConnection) {
    FakeClientEngine engine;
    engine.Start();
    engine.player.ammo[kWeaponMachineGun] = 29;
    // The first step must leave the remaining time short of the warning, and the second must pass
    // that point.
    engine.player.powerups[kPowerupQuad] = engine.time + 3040;
    engine.Step();
    EXPECT_TRUE(engine.Heard("lowammo"));
    EXPECT_FALSE(engine.Heard("wearoff"));
    engine.Step();
    EXPECT_TRUE(engine.Heard("wearoff"));

    for (int command = 0; command < kUserCommandBackup; ++command) {
        // Checked before each new command, so the connection must still count as good with all but
        // the last of them added.
        EXPECT_FALSE(CG_ConnectionInterrupted());
        engine.userCommands.push_back({.serverTime = engine.time + 8});
        engine.DrawFrame(engine.time + 8);
    }
    EXPECT_TRUE(CG_ConnectionInterrupted());
}

}  // namespace

namespace {

/// The view weapon's gun as the last frame drew it.
std::vector<refEntity> ViewGunParts(FakeClientEngine& engine) {
    // Steps the engine by a frame, so a cvar changed just before the call is already in effect.
    // The parts are copied out and stay valid when the record is emptied again.
    engine.record = {};
    engine.Step();
    std::vector<refEntity> parts;
    for (const refEntity& entity : engine.record.entities) {
        if (entity.renderfx & kRenderOwnViewOnly && entity.reType == kRefModel) parts.push_back(entity);
    }
    return parts;
}

TEST(ViewWeapon, WideAndNarrowViewsMoveTheGunAndTheGhostStyleReplacesIt) {
    FakeClientEngine engine;
    engine.player.weapon = kWeaponRocketLauncher;
    engine.Start();
    const auto gunOffset = [&](const char* fov) {
        engine.SetCvar("cg_fov", fov);
        const std::vector<refEntity> parts = ViewGunParts(engine);
        EXPECT_FALSE(parts.empty()) << fov;
        // Measured along the view's own axes, x forward and z up, so the offsets do not depend on
        // where the view is or points. The empty case returns a zero vector because ASSERT macros
        // cannot be used in a function that returns a value.
        return parts.empty() ? Vec3{} : B_VecRotate(parts[0].origin - cg.scene.viewOrigin, cg.scene.viewAxis);
    };
    const Vec3 standard = gunOffset("90");
    const Vec3 wide = gunOffset("110") - standard;
    const Vec3 narrow = gunOffset("70") - standard;
    // Twenty degrees more than 90 lower the gun by 4 units, and twenty degrees less push it
    // forward by 4; neither change may leak into the other axis.
    EXPECT_NEAR(wide.z, -4, 0.05f);
    EXPECT_NEAR(wide.x, 0, 0.05f);
    EXPECT_NEAR(narrow.x, 4, 0.05f);
    EXPECT_NEAR(narrow.z, 0, 0.05f);

    engine.SetCvar("cg_fov", "90");
    engine.SetCvar("cg_drawGun", "3");
    const std::vector<refEntity> ghost = ViewGunParts(engine);
    // The gun and its barrel, each once and with the ghost shader only.
    ASSERT_EQ(ghost.size(), 2u);
    for (const refEntity& part : ghost) EXPECT_EQ(engine.NameOf(part.customShader), "ghostWeaponShader");
}

TEST(HeldWeapon, AChaingunThatStopsFiringWindsDownOnce) {
    FakeClientEngine engine;
    entityState gunner = {.number = 1, .eType = ET_PLAYER, .pos = {.trBase = {200, 0, 24}}, .clientNum = 1};
    gunner.weapon = kWeaponChaingun;
    gunner.eFlags = kEntityFiring;
    engine.entities = {gunner};
    engine.Start();
    const auto windDowns = [&] {
        // Matches name, entity and channel together, so other sounds of the same weapon or player
        // are not counted.
        return std::ranges::count_if(engine.record.sounds, [](const FakeClientEngine::Sound& sound) {
            return sound.name.ends_with("wvulwind.wav") && sound.entity == 1 && sound.channel == kChannelWeapon;
        });
    };
    engine.record = {};
    engine.Step();
    EXPECT_EQ(windDowns(), 0) << "while it fires";
    engine.entities[0].eFlags = 0;
    engine.record = {};
    // The record is not emptied between these frames, so a count of exactly 1 shows that the sound
    // marks the moment of stopping and does not repeat while the gun is idle.
    for (int frame = 0; frame < 5; ++frame) engine.Step();
    EXPECT_EQ(windDowns(), 1);
}

}  // namespace
