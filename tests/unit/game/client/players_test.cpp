/*
 * Runs the client game module against a fake engine and checks what it makes of players: their
 * models and skins, animation frames, collision boxes, name tags and carried models, besides local
 * entities and stereo drawing. A test typically fills in files, cvars, configstrings and entities,
 * calls Start, and then Step for each further frame. The results are read from the globals cg, cgs
 * and clientEntities or from engine.record. Tests that look at one moment clear the record just
 * before it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "abi/game/powerups.h"
#include "abi/game/weapons.h"
#include "base/math/angles.h"
#include "game/client/effects/local_entity.h"
#include "game/client/players/body_motion.h"
#include "game/client/prediction/collision.h"
#include "game/client/state/client_entity.h"
#include "game/client/state/state.h"
#include "game/shared/animation.h"
#include "tests/support/client_game/fake_client_engine.h"

namespace {

constexpr char kOtherModel[] = "veskar";

/// Gives the engine a second model, with its skins for the game types without teams and the header lines given.
void AddModel(FakeClientEngine& engine, const std::string& model, const std::vector<std::string>& skins,
              const std::string& header = "") {
    const std::string folder = "models/players/" + model + "/";
    for (const std::string& skin : skins) {
        for (const char* part : {"lower_", "upper_", "head_"}) engine.files[folder + part + skin + ".skin"] = "-";
        engine.files[folder + "icon_" + skin + ".tga"] = "-";
    }
    std::string& animations = engine.files[folder + "animation.cfg"] = header;
    for (int i = 0; i < kAnimationsInFile; ++i) animations += std::to_string(i * 10) + " 10 0 20\n";
}

int ModelHandle(FakeClientEngine& engine, const std::string& model, const char* part) {
    return engine.HandleOf("models/players/" + model + "/" + part + ".md3");
}

TEST(ClientInfo, ServerModelOverrideDressesEverybody) {
    FakeClientEngine engine;
    AddModel(engine, kOtherModel, {"blue"});
    engine.SetConfigstring(kConfigPlayerAppearance, "\\g_playermodelOverride\\veskar/blue");
    engine.SetCvar("cg_forceModel", "1");
    engine.Start();
    for (const ClientInfo& client : {cgs.clients[0], cgs.clients[1]}) {
        EXPECT_STREQ(client.chosenModel, kOtherModel);
        EXPECT_STREQ(client.chosenSkin, "blue");
        EXPECT_STREQ(client.chosenHeadModel, kOtherModel);
        EXPECT_EQ(client.legsModelHandle, ModelHandle(engine, kOtherModel, "lower"));
        EXPECT_EQ(client.headModelHandle, ModelHandle(engine, kOtherModel, "head"));
    }

    // Once it is lifted, everybody wears their own again.
    engine.SetConfigstring(kConfigPlayerAppearance, "");
    engine.Step();
    EXPECT_STREQ(cgs.clients[1].chosenModel, kDefaultPlayerModel);
}

TEST(ClientInfo, ForcedSkinThatNoModelHasFallsBackToTheDefaultSkin) {
    for (const GameType type : {kGameFreeForAll, kGameTeamDeathmatch}) {
        SCOPED_TRACE(type);
        FakeClientEngine engine(type);
        AddModel(engine, kOtherModel, {"default"});
        // AddModel gave the second model only the skin "default"; with these three files gone as
        // well, there is no "pm" skin to fall back on.
        for (const char* part : {"lower", "upper", "head"})
            engine.files.erase("models/players/tarsik/" + std::string(part) + "_pm.skin");
        engine.SetCvar("cg_enemyModel", kOtherModel);
        ASSERT_NO_THROW(engine.Start());
        const ClientInfo& enemy = cgs.clients[1];
        EXPECT_TRUE(enemy.valid);
        // The record keeps the skin name that was asked for, although the model handle is that of
        // the default model and the skin handle comes from a skin that could be loaded.
        EXPECT_STREQ(enemy.chosenSkin, "pm");
        EXPECT_EQ(enemy.legsModelHandle, ModelHandle(engine, kDefaultPlayerModel, "lower"));
        EXPECT_NE(enemy.legsSkinHandle, 0);
    }
}

TEST(ClientInfo, AnotherViewedTeamMakesEnemiesOfTheOtherTeam) {
    FakeClientEngine engine(kGameTeamDeathmatch);
    AddModel(engine, kOtherModel, {"pm"});
    engine.SetCvar("cg_enemyModel", kOtherModel);
    // Client 2 shares the player's own team, so the two views below swap which of clients 1 and 2
    // is the enemy.
    engine.SetClient(2, "Cy", kTeamRed);
    engine.player.persistant[kPersistTeam] = kTeamRed;
    engine.Start();
    // No configstring changes below: the records are made again because the viewed team changes.
    const auto view = [&](int clientNum, Team team, int moveFlags) {
        engine.player.clientNum = clientNum;
        engine.player.persistant[kPersistTeam] = team;
        engine.player.pm_flags = moveFlags;
        engine.Step();
    };
    // Following client 1 makes blue the viewed team: client 1 gets the default model and client 2,
    // on red, the enemy model.
    view(1, kTeamBlue, kMoveFollowing);
    EXPECT_STREQ(cgs.clients[1].chosenModel, kDefaultPlayerModel);
    EXPECT_STREQ(cgs.clients[2].chosenModel, kOtherModel);
    EXPECT_EQ(cgs.clients[2].legsModelHandle, ModelHandle(engine, kOtherModel, "lower"));

    view(0, kTeamRed, 0);
    EXPECT_STREQ(cgs.clients[1].chosenModel, kOtherModel);
    EXPECT_STREQ(cgs.clients[2].chosenModel, kDefaultPlayerModel);
}

TEST(ClientInfo, TwinsShareTheModelAndItsTraits) {
    FakeClientEngine engine;
    AddModel(engine, kOtherModel, {"default"}, "sex f\nfixedlegs\nfixedtorso\n");
    engine.SetClient(1, "Bob", kTeamFree, "\\model\\veskar");
    engine.Start();
    ASSERT_TRUE(cgs.clients[1].fixedLegs);

    // Without the file the second can only have the traits from the first.
    engine.files.erase("models/players/veskar/animation.cfg");
    engine.SetClient(2, "Cy", kTeamFree, "\\model\\veskar");
    engine.Step();
    const ClientInfo& twin = cgs.clients[2];
    EXPECT_FALSE(twin.deferred);
    EXPECT_TRUE(twin.fixedLegs && twin.fixedTorso);
    EXPECT_EQ(twin.gender, kGenderFemale);
    EXPECT_EQ(twin.legsModelHandle, cgs.clients[1].legsModelHandle);
    EXPECT_EQ(twin.torsoSkinHandle, cgs.clients[1].torsoSkinHandle);
    EXPECT_FALSE(engine.Printed("Failed"));
}

TEST(ClientInfo, DeferredPlayerBorrowsAModelUntilTheLoadIsAskedFor) {
    FakeClientEngine engine;
    AddModel(engine, kOtherModel, {"default"});
    engine.SetCvar("cg_deferPlayers", "2");
    engine.Start();
    engine.SetClient(2, "Cy", kTeamFree, "\\model\\veskar");
    engine.Step();
    EXPECT_TRUE(cgs.clients[2].deferred);
    EXPECT_EQ(cgs.clients[2].legsModelHandle, ModelHandle(engine, kDefaultPlayerModel, "lower"));

    engine.SendServerCommand("loaddeferred");
    engine.Step();
    EXPECT_FALSE(cgs.clients[2].deferred);
    EXPECT_EQ(cgs.clients[2].legsModelHandle, ModelHandle(engine, kOtherModel, "lower"));
}

TEST(ClientInfo, LowMemoryKeepsTheBorrowedModelForGood) {
    FakeClientEngine engine;
    AddModel(engine, kOtherModel, {"default"});
    engine.Start();
    // Replaced after Start, so the models loaded there are not affected and client 2 is the one
    // that meets the low memory.
    engine.imports.HunkMemoryLeft = [] { return 1000; };
    engine.SetClient(2, "Cy", kTeamFree, "\\model\\veskar");
    engine.Step();
    EXPECT_TRUE(engine.Printed("Memory is low. Using deferred model.\n"));
    // Unlike a deferred player, this one is not marked for a later load, although it wears the
    // borrowed model.
    EXPECT_FALSE(cgs.clients[2].deferred);
    EXPECT_EQ(cgs.clients[2].legsModelHandle, ModelHandle(engine, kDefaultPlayerModel, "lower"));
}

/// The animation file of the second model, with `lines` of the 31 animations. The torso's gesture plays backwards at a
/// rate of 0, the legs' crouched walk at 15 a second; the rest step 10 frames apart at 20 a second.
std::string AnimationLines(int lines) {
    std::string text = "footsteps mech\n";
    // The position of a line is the number of its animation, so a shorter file can only lack
    // animations at the end.
    for (int i = 0; i < lines; ++i) {
        if (i == kTorsoGesture) {
            text += "60 -5 0 0\n";
        } else if (i == kLegsCrouchWalk) {
            text += "130 10 0 15\n";
        } else {
            text += std::to_string(i * 10) + " 10 0 20\n";
        }
    }
    return text;
}

TEST(ClientInfo, AnimationFileMayLeaveOutOnlyTheTeamGestures) {
    // The first count ends just before kTorsoGetFlag and is enough; one line fewer lacks an
    // animation that has no replacement. The int{} gives both elements the same type, which the
    // list needs to have its type deduced.
    for (const int lines : {int{kTorsoGetFlag}, kTorsoGetFlag - 1}) {
        SCOPED_TRACE(lines);
        FakeClientEngine engine;
        AddModel(engine, kOtherModel, {"default"});
        engine.files["models/players/veskar/animation.cfg"] = AnimationLines(lines);
        engine.Start();
        engine.SetClient(2, "Cy", kTeamFree, "\\model\\veskar");
        engine.Step();
        const ClientInfo& client = cgs.clients[2];
        if (lines < kTorsoGetFlag) {
            EXPECT_TRUE(engine.Printed("Error parsing animation file: models/players/veskar/animation.cfg\n"));
            EXPECT_EQ(client.legsModelHandle, ModelHandle(engine, kDefaultPlayerModel, "lower"));
            continue;
        }
        ASSERT_EQ(client.legsModelHandle, ModelHandle(engine, kOtherModel, "lower"));
        EXPECT_EQ(client.footsteps, kFootstepsMech);
        const Animation& gesture = client.animations[kTorsoGesture];
        EXPECT_EQ(gesture.frameCount, 5);
        EXPECT_TRUE(gesture.reversed);
        // The rate of 0 is taken as one frame a second, which makes 1000 ms.
        EXPECT_EQ(gesture.frameTime, 1000);
        // Each missing gesture copies the frames and timing of kTorsoGesture but not its
        // direction: that one is reversed, the copies run forwards.
        for (int missing = kTorsoGetFlag; missing < kAnimationsInFile; ++missing) {
            const Animation& copy = client.animations[missing];
            EXPECT_EQ(copy.firstFrame, gesture.firstFrame);
            EXPECT_EQ(copy.frameCount, gesture.frameCount);
            EXPECT_EQ(copy.initialFrameTime, gesture.initialFrameTime);
            EXPECT_FALSE(copy.reversed);
        }
        // The legs' model does not hold the torso's frames, which the file counts before the legs'.
        const Animation& crouch = client.animations[kLegsCrouchWalk];
        // The crouched walk is written as 130 and the torso's gesture as 60, so 70 is taken off
        // the legs' frames: 130 - 70 = 60.
        EXPECT_EQ(crouch.firstFrame, gesture.firstFrame);
        // 1000 / 15 is 66.7, cut down to a whole 66 ms.
        EXPECT_EQ(crouch.frameTime, 66);
        EXPECT_EQ(client.animations[kLegsTurn].firstFrame, kLegsTurn * 10 - (130 - 60));
        // The walk back is the crouched walk played in reverse: it takes the same first frame
        // rather than one of its own.
        EXPECT_EQ(client.animations[kLegsCrouchWalkBack].firstFrame, crouch.firstFrame);
        EXPECT_TRUE(client.animations[kLegsCrouchWalkBack].reversed);
    }
}

TEST(LocalEntities, EntityThatSpawnsOthersFromAFullPoolIsNotRecycledUnderItself) {
    FakeClientEngine engine;
    engine.Start();
    CG_InitLocalEntityPool();
    // The oldest, so the first that a full pool would give up; it bursts into sparks and a flash when it runs.
    CG_StartLocalEntity(LocalEntityKind::kJuiced, {300, 0, 40}, cg.time - 6000, 10000);
    // With the one above, these use up all kMaxLocalEntities slots, so each entity that the burst
    // spawns has to push out an older one. They last 100000 ms and do not free a slot by
    // themselves.
    for (int i = 1; i < kMaxLocalEntities; ++i) CG_StartLocalEntity(LocalEntityKind::kInert, {}, cg.time, 100000);
    engine.Step();
    engine.record = {};
    engine.Step();
    const auto sparks = std::ranges::count_if(
        engine.record.entities, [](const refEntity& entity) { return entity.model == cgs.media.sphereGibModel; });
    EXPECT_EQ(sparks, 10);
    EXPECT_EQ(engine.record.lights.size(), 1u);
}

/// A player entity of the standard size, standing at `origin`.
entityState Player(int clientNum, Vec3 origin) {
    // The box reaches 15 to each side, 24 down and 32 up from the origin. With the origin at z 24
    // the player stands on 0 and ends at 56, which the heights in the tests below rely on. The
    // three numbers are packed into one, each shifted to its place, the height with a bias added
    // first.
    constexpr int kHalfWidth = 15, kDepth = 24, kHeight = 32;
    return {.number = clientNum,
            .eType = ET_PLAYER,
            .pos = {.trBase = origin},
            .clientNum = clientNum,
            .solid = kHalfWidth | kDepth << kSolidDepthShift | (kHeight + kSolidHeightBias) << kSolidHeightShift};
}

TEST(Shots, PelletsStopAtAPlayerInTheWay) {
    for (const bool blocked : {false, true}) {
        SCOPED_TRACE(blocked);
        FakeClientEngine engine;
        // The wall that takes the marks, from x 300 to 320; the player at x 80 stands before it,
        // with a front at 80 - 15 = 65.
        engine.world.blocks.push_back({{{300, -500, 0}, {320, 500, 200}}});
        if (blocked) engine.entities = {Player(1, {80, 0, 24})};
        engine.Start();
        engine.SendEvent(EV_SHOTGUN, {.pos = {.trBase = {0, 0, 40}}, .origin2 = {4096, 0, 40}, .otherEntityNum = 0});
        engine.Step();
        EXPECT_EQ(engine.Drew("bullet_mrk"), !blocked);
    }
}

TEST(Traces, MeetThePlayersInTheirWayAndNoOthers) {
    constexpr Vec3 kSmallBox = {4, 4, 4};
    struct Case {
        const char* what;
        Vec3 start, end, halfSize;
        int skip, entity;
        bool startSolid;
    };
    // The grazing box runs along y 18 and reaches 4 to the side, so to 14, just inside the
    // player's 15; beside, 40 - 4 = 36 is clear. Above, the box ends at 70 - 4 = 66, over the head
    // at 56. A trace that starts in a player and leaves it only reports startSolid; one that stays
    // inside also names the player.
    const Case cases[] = {
        {"through the middle", {-100, 0, 40}, {100, 0, 40}, kVecZero, kEntityNone, 1, false},
        {"from far before to far beyond", {-4000, 0, 40}, {4000, 0, 40}, kVecZero, kEntityNone, 1, false},
        {"a box whose side grazes a corner", {-100, 18, 40}, {100, 18, 40}, kSmallBox, kEntityNone, 1, false},
        {"starting inside", {0, 0, 40}, {0, 100, 40}, kVecZero, kEntityNone, kEntityNone, true},
        {"inside throughout", {0, 0, 30}, {0, 0, 40}, kVecZero, kEntityNone, 1, true},
        {"beside", {-100, 40, 40}, {100, 40, 40}, kSmallBox, kEntityNone, kEntityNone, false},
        {"above", {-100, 0, 70}, {100, 0, 70}, kSmallBox, kEntityNone, kEntityNone, false},
        {"through the one it skips", {-100, 0, 40}, {100, 0, 40}, kVecZero, 1, kEntityNone, false},
    };
    FakeClientEngine engine;
    // Player 2 stands on the long trace as well, which ends at 4000, so the nearer player must
    // win.
    engine.entities = {Player(1, {0, 0, 24}), Player(2, {2000, 0, 24})};
    engine.Start();
    engine.Step();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const TraceResult trace =
            CG_TraceWorldAndEntities(test.start, -test.halfSize, test.halfSize, test.end, test.skip, kMaskPlayerSolid);
        EXPECT_EQ(trace.entityNum, test.entity);
        EXPECT_EQ(trace.startSolid, test.startSolid);
        // The fraction falls below 1 exactly where an entity is named, so starting inside and
        // getting out still counts as a free way.
        EXPECT_EQ(trace.fraction < 1, test.entity != kEntityNone);
    }
}

TEST(Traces, MeetThePlayersOfTheSnapshotJustShownAlsoAcrossATeleport) {
    for (const bool teleport : {false, true}) {
        for (const bool joins : {false, true}) {
            SCOPED_TRACE(testing::Message() << "teleport " << teleport << ", joins " << joins);
            FakeClientEngine engine;
            // The player is either there at first and gone from the second snapshot, or the other
            // way round; the trace must go by the second.
            if (!joins) engine.entities = {Player(1, {0, 0, 24})};
            engine.Start();
            engine.Step();
            engine.entities.clear();
            if (joins) engine.entities = {Player(1, {0, 0, 24})};
            // The bit is flipped, not set, because a teleport is told by its change from one
            // snapshot to the next.
            if (teleport) engine.player.eFlags ^= kEntityTeleportToggle;
            engine.Step();
            const TraceResult trace = CG_TraceWorldAndEntities({-100, 0, 40}, kVecZero, kVecZero, {100, 0, 40},
                                                               kEntityNone, kMaskPlayerSolid);
            EXPECT_EQ(trace.entityNum, joins ? 1 : kEntityNone);
        }
    }
}

TEST(Shots, LightningBeamStopsAtAPlayerInTheWay) {
    for (const bool blocked : {false, true}) {
        SCOPED_TRACE(blocked);
        FakeClientEngine engine;
        engine.player.weapon = kWeaponLightning;
        engine.player.stats[kStatWeapons] |= WeaponBit(kWeaponLightning);
        engine.player.ammo[kWeaponLightning] = 100;
        engine.player.eFlags = kEntityFiring;
        if (blocked) engine.entities = {Player(1, {100, 0, 24})};
        engine.Start();
        engine.Step();
        const auto beam = std::ranges::find(engine.record.entities, kRefLightning, &refEntity::reType);
        ASSERT_NE(beam, engine.record.entities.end());
        // The origin is the far end of the beam here: the player's front is at 100 - 15 = 85, and
        // a beam that is not stopped ends at 100 or beyond.
        EXPECT_EQ(beam->origin.x < 100, blocked) << beam->origin.x;
    }
}

TEST(NameTags, ArmourBarIsWholeWithoutAKnownMaximum) {
    constexpr Color kArmourBar = {0, 0.625f, 1, 1};
    struct Case {
        int maxHealth;
        float width;
    };
    // 50 armour out of a maximum of 100 fills half of the 11 wide bar, 5.5; with a maximum of 0
    // there is nothing to divide by and the bar is drawn whole.
    for (const Case& c : {Case{100, 5.5f}, Case{0, 11}}) {
        SCOPED_TRACE(c.maxHealth);
        FakeClientEngine engine(kGameTeamDeathmatch);
        engine.SetClient(1, "Bob", kTeamRed);
        engine.player.stats[kStatMaxHealth] = c.maxHealth;
        entityState teammate = Player(1, {200, 0, 24});
        teammate.health = 100;
        teammate.armor = 50;
        engine.entities = {teammate};
        engine.Start();
        engine.Step();
        const auto bar = std::ranges::find(engine.record.pictures, kArmourBar, &FakeClientEngine::Picture::colour);
        ASSERT_NE(bar, engine.record.pictures.end());
        EXPECT_FLOAT_EQ(bar->width, c.width);
    }
}

TEST(NameTags, OpponentShowsOnlyItsPowerups) {
    FakeClientEngine engine;
    // Off the crosshair, which would name it.
    entityState opponent = Player(1, {200, 60, 24});
    opponent.powerups = PowerupBit(kPowerupQuad);
    engine.entities = {opponent};
    engine.Start();
    engine.Step();
    // The icon shows that the tag was drawn at all, so that the two absences below mean something.
    EXPECT_TRUE(engine.Drew("icons/quad"));
    EXPECT_FALSE(engine.Drew("health_segment"));
    EXPECT_FALSE(engine.Wrote("Bob"));
}

TEST(CarriedModels, KamikazeSkullsFaceTheWayTheyCircle) {
    FakeClientEngine engine;
    entityState carrier = {.number = 1, .eType = ET_PLAYER, .pos = {.trBase = {200, 0, 24}}, .clientNum = 1};
    carrier.eFlags = kEntityKamikaze;
    engine.entities = {carrier};
    engine.Start();
    const int skullModel = engine.HandleOf("models/powerups/kamikazi.md3");
    // Each call draws one frame 20 ms later and returns the skulls in the order drawn, so that
    // index i is the same skull in both lists.
    const auto skulls = [&] {
        engine.record = {};
        engine.Step(20);
        std::vector<refEntity> drawn;
        std::ranges::copy_if(engine.record.entities, std::back_inserter(drawn),
                             [&](const refEntity& entity) { return entity.model == skullModel; });
        return drawn;
    };
    const std::vector<refEntity> before = skulls();
    const std::vector<refEntity> after = skulls();
    ASSERT_EQ(before.size(), 3u);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        Vec3 moved = after[i].origin - before[i].origin;
        moved.z = 0;
        // A skull that hardly moves has no direction to speak of, and the next check would mean
        // nothing.
        ASSERT_GT(Length(moved), 0.1f) << i;
        // 0.5 is the cosine of 60 degrees, so the skull may point up to that far off its path,
        // which bends between the two frames.
        EXPECT_GT(Dot(Normalized(moved), before[i].axis[kAxisForward]), 0.5f) << "skull " << i;
    }
}

TEST(Stereo, BothEyesShowTheSameMomentOfBodiesAndTrails) {
    constexpr int kFrameMsec = 50;
    struct Seen {
        float torsoYaw;
        long icePuffs;
    };
    const auto watch = [](bool stereo) {
        FakeClientEngine engine(kGameFreezeTag);
        engine.entities = {Player(1, {200, 0, 24})};
        engine.Start();
        // The player turns away from the body, which swings after it; a chunk of ice flies and leaves its trail.
        engine.entities[0].apos.trBase[kYaw] = 80;
        LocalEntity& chunk = CG_StartLocalEntity(LocalEntityKind::kFragment, {400, 300, 100}, cg.time, 10000);
        chunk.render.model = cgs.media.abdomenGibModel;
        chunk.motion = {
            .trType = kTrajectoryLinear, .trTime = cg.time, .trBase = {400, 300, 100}, .trDelta = {50, 0, 0}};
        chunk.bounceSound = FragmentSound::kIce;
        const auto step = [&engine, stereo] { stereo ? engine.StepStereo(kFrameMsec) : engine.Step(kFrameMsec); };
        step();
        // Taken after a single step, while the body still swings towards 80 degrees; once it had
        // arrived, a body turned twice a frame would look the same.
        const float torsoYaw = clientEntities[1].pose.torso.yaw;
        for (int frame = 1; frame < 6; ++frame) step();
        // One plain frame more shows every puff laid so far.
        engine.record = {};
        engine.Step(kFrameMsec);
        const long puffs = std::ranges::count_if(engine.record.polygons, [](const FakeClientEngine::Polygon& polygon) {
            return polygon.shader == "iceTrail";
        });
        return Seen{torsoYaw, puffs};
    };
    const Seen once = watch(false), twice = watch(true);
    // Without this, two empty trails would pass as equal.
    ASSERT_GT(once.icePuffs, 0);
    EXPECT_FLOAT_EQ(twice.torsoYaw, once.torsoYaw);
    EXPECT_EQ(twice.icePuffs, once.icePuffs);
}

}  // namespace

TEST(PlayerAnimation, FramesStayWithinTheAnimationAndEndAsItSays) {
    constexpr int kFirst = 100, kFrames = 5, kFrameTime = 50;
    struct Case {
        const char* what;
        int loopFrames;
        bool reversed;
        std::vector<int> lastFrames;  ///< Those that it keeps showing after its first run.
    };
    const Case cases[] = {
        {"stops on the last", 0, false, {kFirst + kFrames - 1}},
        {"backwards stops on the first", 0, true, {kFirst}},
        {"repeats its last two", 2, false, {kFirst + 3, kFirst + 4}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        FakeClientEngine engine;
        engine.Start();
        PlayerModel model{};
        model.animations[kTorsoGesture] = {kFirst, kFrames, test.loopFrames, kFrameTime, kFrameTime, test.reversed};
        LerpFrame lerp{.previousFrameTime = cg.time, .frameTime = cg.time};
        const int start = cg.time;
        // The test moves the clock itself, in steps of 10 ms against frames of 50 ms, so the blend
        // between frames is checked on the way as well.
        for (cg.time = start; cg.time < start + 20 * kFrameTime; cg.time += 10) {
            CG_AdvanceLerpFrame(model, lerp, kTorsoGesture, 1);
            ASSERT_GE(lerp.frame, kFirst);
            ASSERT_LT(lerp.frame, kFirst + kFrames);
            ASSERT_GE(lerp.backFraction, 0);
            ASSERT_LE(lerp.backFraction, 1);
            // After 2 * 5 * 50 = 500 ms, twice the length of a run, the animation must have come
            // to its end or its loop; before that, frames inside the range are enough.
            const bool settled = cg.time >= start + 2 * kFrames * kFrameTime;
            if (settled) {
                EXPECT_NE(std::ranges::find(test.lastFrames, lerp.frame), test.lastFrames.end()) << lerp.frame;
            }
        }
        if (test.loopFrames == 0) {
            EXPECT_EQ(lerp.frameTime, cg.time - 10);  // it keeps up with the clock
        }
    }
}

TEST(PlayerAnimation, SettingsAndBadNumbers) {
    FakeClientEngine engine;
    engine.Start();
    PlayerModel model{};
    model.animations[kTorsoGesture] = {100, 5, 0, 50, 50, false};
    LerpFrame lerp{.frameTime = cg.time};
    EXPECT_THROW(CG_AdvanceLerpFrame(model, lerp, kAnimationCount, 1), ClientGameError);
    EXPECT_THROW(CG_AdvanceLerpFrame(model, lerp, -1, 1), ClientGameError);
    // The toggle bit only restarts it.
    EXPECT_NO_THROW(CG_AdvanceLerpFrame(model, lerp, kTorsoGesture | kAnimationToggle, 1));
    EXPECT_EQ(lerp.frame, 100);

    engine.SetCvar("cg_animspeed", "0");
    engine.Step();
    CG_AdvanceLerpFrame(model, lerp, kTorsoGesture, 1);
    // With the speed at 0 the blend is not advanced but reset to frame 0, although the animation
    // starts at 100.
    EXPECT_EQ(lerp.frame, 0);
    EXPECT_EQ(lerp.previousFrame, 0);
    EXPECT_EQ(lerp.backFraction, 0);
}
