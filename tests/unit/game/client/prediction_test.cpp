/*
 * Plays the prediction code against a small server kept in the test. Play appends a command for
 * each 8 ms frame and draws it, while RunServerFrame works through the same commands about 100 ms
 * later with the shared movement code and sends snapshots back. The module prints a miss when the
 * two disagree, so the tests read the printed text, the sounds heard or cg.predicted. Tests
 * without the fixture go straight to one piece: the fall damage, the blending without prediction
 * and the comparison of saved states.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>

#include "abi/game/events.h"
#include "abi/game/powerups.h"
#include "base/math/angles.h"
#include "game/client/prediction/player_transition.h"
#include "game/client/prediction/saved_states.h"
#include "game/client/state/state.h"
#include "game/shared/items/items.h"
#include "game/shared/items/pickup_rules.h"
#include "game/shared/match_flags.h"
#include "game/shared/movement/player_move.h"
#include "game/shared/player_events.h"
#include "game/shared/trajectory.h"
#include "tests/support/client_game/fake_client_engine.h"

namespace {

constexpr int kFrame = 8;
// A command runs once the server's clock is this many milliseconds past its stamp: at 1000 the
// server runs those stamped up to 900.
constexpr int kDelay = 100;
constexpr int kLiftEntity = 100;

/// A server that runs the client's commands a round trip late, with the same movement code.
class Prediction : public testing::Test {
protected:
    // The static callbacks reach the fixture through current, so it must be set before the first
    // trace. The commands that engine.Start left are counted as answered and are not run. The
    // first 320 ms let delayed commands reach the server, and clearing the record drops what was
    // printed or heard meanwhile.
    void Start() {
        current = this;
        engine.SetCvar("cg_showmiss", "1");
        engine.Start();
        answered = engine.userCommands.size();
        serverTime = engine.time;
        Play(320, {});
        engine.record = {};
    }

    void Play(int milliseconds, usercmd input) {
        // Time goes in whole frames: 500 ms become 63 frames, or 504 ms. The server is run until
        // its clock lies beyond the command's time, so the frame is drawn with a later snapshot at
        // hand.
        for (const int end = engine.time + milliseconds; engine.time < end;) {
            input.serverTime = engine.time + kFrame;
            input.weapon = kWeaponMachineGun;
            engine.userCommands.push_back(input);
            while (serverTime <= input.serverTime) RunServerFrame();
            engine.DrawFrame(input.serverTime);
        }
    }

    /// The largest that the module reported.
    float LargestMiss() const {
        constexpr std::string_view kMiss = "Prediction miss: ";
        const std::string& printed = engine.record.printed;
        float largest = 0;
        for (size_t at = printed.find(kMiss); at != std::string::npos; at = printed.find(kMiss, at + 1)) {
            largest = std::max(largest, std::stof(printed.substr(at + kMiss.size())));
        }
        return largest;
    }

    int TimesHeard(std::string_view name) const {
        return static_cast<int>(std::ranges::count_if(
            engine.record.sounds, [&](const auto& sound) { return sound.name.find(name) != std::string::npos; }));
    }

    FakeClientEngine engine;
    // Points into engine.entities, so that vector must not grow or be emptied while a lift is set;
    // null where the test has none.
    entityState* lift = nullptr;
    int serverTime = 0;
    int dmflags = 0;  ///< The server's own, which it also publishes in the server info.
    std::function<void()> afterCommand = [] {};

private:
    static TraceResult Sweep(Vec3 start, Vec3 mins, Vec3 maxs, Vec3 end, int, int mask) {
        // A copy for each trace, because the lift is added at its place for the present serverTime
        // and must not pile up in the engine's world. Its entity number is what lets a player
        // standing on it get it as groundEntityNum.
        BoxWorld world = current->engine.world;
        if (current->lift) {
            const Bounds bounds = current->engine.inlineModels[0].Moved(current->LiftOrigin());
            world.blocks.push_back({.bounds = bounds, .entityNum = kLiftEntity});
        }
        return world.Sweep(start, mins, maxs, end, mask);
    }

    Vec3 LiftOrigin() const { return lift ? BG_EvaluateTrajectory(lift->pos, serverTime) : kVecZero; }

    void RunServerFrame() {
        for (; answered < engine.userCommands.size() && engine.userCommands[answered].serverTime <= serverTime - kDelay;
             ++answered) {
            PlayerMove move = {
                .ps = &engine.player,
                .cmd = engine.userCommands[answered],
                .contentMask = kMaskPlayerSolid,
                .footstepsOff = (dmflags & kNoFootsteps) != 0,
                .traceFn = Sweep,
                .contentsFn = [](const Vec3& point, int) { return current->engine.world.ContentsAt(point); }};
            BG_RunPlayerMove(move);
            afterCommand();
        }
        // The lift's place follows from serverTime, so the old one is taken before the clock moves
        // on. A rider is carried by the difference, a lift at its end is put to rest, and only
        // then does the snapshot go out with both.
        const Vec3 before = LiftOrigin();
        serverTime += FakeClientEngine::kSnapshotInterval;
        if (engine.player.groundEntityNum == kLiftEntity) engine.player.origin += LiftOrigin() - before;
        if (lift) BringToRestAtTheEnd(lift->pos);
        engine.SendSnapshot(serverTime);
        // The module's own observer has heard the server's events too.
        CG_ListenToPredictedEvents();
    }

    /// As the server's movers do, in the frame that reaches the end of the way.
    void BringToRestAtTheEnd(Trajectory& path) const {
        if (path.trType != kTrajectoryLinearStop || serverTime < path.trTime + path.trDuration) return;
        // The end position is worked out from the old path before the assignment replaces it, and
        // becomes the base of the next trip.
        path = {kTrajectoryStationary, serverTime, 0, BG_EvaluateTrajectory(path, serverTime), kVecZero};
    }

    static inline Prediction* current = nullptr;
    size_t answered = 0;
};

TEST_F(Prediction, RunsJumpsAndSwimsAheadOfTheServerWithoutAMiss) {
    engine.world.blocks.push_back({{{200, -512, 0}, {260, 512, 16}}});
    engine.world.blocks.push_back({{{600, -512, 0}, {4000, 512, 200}}, kContentsWater});
    Start();
    Play(400, {.forwardmove = kFullMove});
    EXPECT_GT(cg.predicted.origin.x, engine.player.origin.x + 20);
    Play(400, {.forwardmove = kFullMove});
    // 16 is the height of the block that begins at x 200.
    EXPECT_EQ(cg.step.change, 16);
    Play(kFrame, {.forwardmove = kFullMove, .upmove = kFullMove});
    Play(2000, {.forwardmove = kFullMove});
    Play(600, {.rightmove = kFullMove, .upmove = kFullMove});

    EXPECT_FALSE(engine.Printed("Prediction miss")) << engine.record.printed;
    EXPECT_EQ(TimesHeard("jump1"), 1);
    EXPECT_EQ(TimesHeard("watr_un"), 1);
}

TEST_F(Prediction, RidesALiftFromStartToStop) {
    engine.inlineModels = {{{-64, -64, 0}, {64, 64, 8}}};
    engine.entities = {{.number = kLiftEntity, .eType = ET_MOVER, .modelindex = 1, .solid = kSolidBrushModel}};
    engine.player.origin.z += 8;
    lift = &engine.entities[0];
    Start();
    const float bottom = cg.predicted.origin.z;
    // 200 units a second for 1000 ms make 200 up. The 1400 ms of play leave the delayed server
    // time to finish the ride.
    lift->pos = {kTrajectoryLinearStop, serverTime, 1000, kVecZero, {0, 0, 200}};
    Play(1400, {});
    EXPECT_NEAR(cg.predicted.origin.z, bottom + 200, 1);
    // Down again, as a lift returns after its wait, starting in the frame that decides it.
    lift->pos = {kTrajectoryLinearStop, serverTime, 1000, lift->pos.trBase, {0, 0, -200}};
    Play(1400, {});
    EXPECT_NEAR(cg.predicted.origin.z, bottom, 1);
    EXPECT_FALSE(engine.Printed("Prediction miss")) << engine.record.printed;
}

TEST_F(Prediction, StepsOntoALiftJustAsItSetsOffAndStaysOnIt) {
    // A floor up to the lift's edge, and the lift flush with it beyond.
    constexpr float kEdge = 96;
    engine.world.blocks = {{{{-4096, -4096, -64}, {kEdge, 4096, 0}}}};
    // These are the model's own coordinates: with the lift's origin at 96 its near side meets the
    // floor's edge, and both tops are at 0.
    engine.inlineModels = {{{0, -64, -32}, {512, 64, 0}}};
    engine.entities = {{.number = kLiftEntity, .eType = ET_MOVER, .modelindex = 1, .solid = kSolidBrushModel}};
    lift = &engine.entities[0];
    lift->pos = {kTrajectoryStationary, 0, 0, {kEdge, 0, 0}, kVecZero};
    Start();
    // The predicted player is on the lift, the server's still on the floor, when the lift goes down.
    constexpr float kHalfWidth = 16;
    while (cg.predicted.origin.x < kEdge + kHalfWidth) Play(kFrame, {.forwardmove = kFullMove});
    // The way down is 320 * 0.25 = 80 units, so a prediction that lost the lift would miss by far
    // more than the 1 allowed below.
    lift->pos = {kTrajectoryLinearStop, serverTime, 250, lift->pos.trBase, {0, 0, -320}};
    Play(200, {.forwardmove = kFullMove});
    Play(800, {});

    // The server runs those steps later, with the lift lower, so a small miss remains; never a stretch of its travel.
    EXPECT_LT(LargestMiss(), 1) << engine.record.printed;
    EXPECT_EQ(cg.predicted.groundEntityNum, kLiftEntity);
}

TEST_F(Prediction, SmoothsAMissAndForgetsItAtATeleport) {
    Start();
    // The server's player is moved without a command, which the prediction cannot foresee.
    engine.player.origin.x += 10;
    while (!engine.Printed("Prediction miss: 10.0")) Play(kFrame, {});
    // The predicted origin takes the correction at once, while the view is led there over the
    // following frames.
    EXPECT_EQ(cg.predicted.origin.x, 10);
    EXPECT_LT(cg.scene.viewOrigin.x, 2);
    Play(120, {});
    EXPECT_EQ(cg.scene.viewOrigin.x, 10);

    engine.record = {};
    engine.player.origin.x = 500;
    engine.player.eFlags ^= kEntityTeleportToggle;
    Play(64, {});
    EXPECT_EQ(cg.scene.viewOrigin.x, 500);
    EXPECT_FALSE(engine.Printed("Prediction miss"));
}

TEST_F(Prediction, PlaysEachEventOnceWhenEveryGuessIsRejected) {
    Start();
    // The server's ammunition grows after each command and the client cannot know it, so each
    // prediction is thrown away and made again. Events in the repeated moves must not be heard
    // twice.
    afterCommand = [&] { ++engine.player.ammo[kWeaponShotgun]; };
    Play(kFrame, {.buttons = kButtonAttack, .upmove = kFullMove});
    Play(280, {.buttons = kButtonAttack});
    Play(400, {});
    EXPECT_EQ(TimesHeard("jump1"), 1);
    // Fire is held for 8 + 280 = 288 ms, in which three shots fall.
    EXPECT_EQ(TimesHeard("machgf"), 3);
}

class FootstepPrediction : public Prediction, public testing::WithParamInterface<bool> {};

TEST_P(FootstepPrediction, PredictsFootstepsOnlyWhenTheServerMakesThem) {
    const bool off = GetParam();
    // The server's movement goes by dmflags and the client by the server info, so both must say
    // the same before Start.
    dmflags = off ? kNoFootsteps : 0;
    engine.SetConfigstring(
        kConfigServerInfo,
        "\\mapname\\flat\\sv_maxclients\\8\\g_startingHealth\\100\\g_itemHeight\\35\\g_gametype\\0\\dmflags\\" +
            std::to_string(dmflags));
    Start();
    engine.SetCvar("cg_showmiss", "2");
    Play(1000, {.forwardmove = kFullMove});
    EXPECT_EQ(TimesHeard("footsteps/") == 0, off);
    EXPECT_FALSE(engine.Printed("errorcode")) << engine.record.printed;
    EXPECT_FALSE(engine.Printed("Prediction miss")) << engine.record.printed;
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutFootsteps, FootstepPrediction, testing::Bool());

class PickupPrediction : public Prediction, public testing::WithParamInterface<bool> {};

TEST_P(PickupPrediction, TakesAnItemAtOnceAndIsHeardOnce) {
    const ItemRecord& armor = *BG_FindItem(kItemArmor, kArmorTagShard);
    const int index = BG_ItemIndex(armor);
    engine.ping = kDelay;
    engine.entities = {
        {.number = 200, .eType = ET_ITEM, .pos = {.trBase = {100, 0, 24}}, .time2 = 50, .modelindex = index}};
    Start();
    // The server's side of the pickup. Emptying the entities keeps it to one time, since the next
    // call finds none and returns.
    afterCommand = [&] {
        if (GetParam()) ++engine.player.ammo[kWeaponShotgun];
        if (engine.entities.empty() || !BG_ItemInTouchRange(engine.player, engine.entities[0], serverTime, 35)) return;
        BG_PushPlayerEvent(EV_ITEM_PICKUP, index, engine.player);
        engine.player.stats[kStatArmor] = 50;
        engine.entities.clear();
    };
    while (TimesHeard(armor.pickupSound) == 0 && engine.time < 20000) Play(kFrame, {.forwardmove = kFullMove});
    EXPECT_EQ(cg.predicted.stats[kStatArmor], 50);
    // The server has not reached the item yet, which shows that the armour and the sound came from
    // the prediction.
    EXPECT_EQ(engine.player.stats[kStatArmor], 0);
    Play(500, {.forwardmove = kFullMove});
    EXPECT_EQ(TimesHeard(armor.pickupSound), 1);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutRejectedGuesses, PickupPrediction, testing::Bool());

TEST_F(Prediction, KnowsJumpPadsAndTeleporters) {
    // A modelindex of 1 means the first of these boxes, 2 the second.
    engine.inlineModels = {{{50, -64, 0}, {80, 64, 8}}, {{-64, -64, 100}, {400, 64, 400}}};
    engine.entities = {
        {.number = 101, .eType = ET_PUSH_TRIGGER, .origin2 = {0, 0, 600}, .modelindex = 1, .solid = kSolidBrushModel},
        {.number = 102, .eType = ET_TELEPORT_TRIGGER, .modelindex = 2, .solid = kSolidBrushModel}};
    Start();
    while (TimesHeard("jumppad") == 0 && engine.time < 20000) Play(kFrame, {.forwardmove = kFullMove});
    EXPECT_EQ(cg.predicted.velocity.z, 600);
    // Puts the server's player between 100 and 400, the heights of the teleporter's box.
    engine.player.origin.z = 200;
    Play(64, {});
    EXPECT_TRUE(cg.scene.flags & kSceneHyperspace);
}

TEST(PredictedFallDamage, ArmourTakesTwoThirdsRoundedUpAndTheBattleSuitAll) {
    struct Case {
        int event;
        int armour;
        bool battleSuit;
        int expectedArmour;
        int expectedHealth;
    } const cases[] = {
        {EV_FALL_FAR, 20, false, 13, 97},     // 10 points: ceil(6.6) = 7 absorbed
        {EV_FALL_MEDIUM, 20, false, 16, 99},  // 5 points: ceil(3.3) = 4 absorbed
        {EV_FALL_FAR, 2, false, 0, 92},       // the armour absorbs no more than it has
        {EV_FALL_FAR, 20, true, 20, 100},
    };
    FakeClientEngine engine;
    engine.Start();
    for (const Case& test : cases) {
        CG_ListenToPredictedEvents();
        cg.predicted = cg.snap->player;
        cg.predicted.stats[kStatHealth] = 100;
        cg.predicted.stats[kStatArmor] = test.armour;
        cg.predicted.powerups[kPowerupBattleSuit] = test.battleSuit ? cg.time + 10000 : 0;
        // Pushing the event changes cg.predicted at once, through the observer set at the top of
        // the loop, so the state must be complete before it.
        BG_PushPlayerEvent(test.event, 0, cg.predicted);
        EXPECT_EQ(cg.predicted.stats[kStatArmor], test.expectedArmour) << test.event << " " << test.armour;
        EXPECT_EQ(cg.predicted.stats[kStatHealth], test.expectedHealth) << test.event << " " << test.armour;
        const int damage = test.event == EV_FALL_FAR ? 10 : 5;
        // The count is the full 10 or 5, with the armour's share included; the battle suit leaves
        // none.
        EXPECT_EQ(cg.predicted.damageCount, test.battleSuit ? 0 : damage);
    }
}

TEST(PredictionOff, BlendsSnapshotsButTurnsWithTheMouse) {
    FakeClientEngine engine;
    engine.SetCvar("cg_nopredict", "1");
    engine.Start();
    engine.player.origin.x = 100;
    engine.SendSnapshot(engine.time + 100);
    engine.userCommands.push_back({.angles = {0, B_AngleToUnits(90), 0}});
    // 25 of the 100 ms between the two snapshots give 25 of the 100 units, while the yaw of 90
    // comes whole from the command.
    engine.DrawFrame(engine.time + 25);
    EXPECT_EQ(cg.predicted.origin.x, 25);
    EXPECT_EQ(cg.viewAngles[kYaw], 90);
}

}  // namespace

namespace {

TEST(SavedStates, APersistentValueTakenOverFromTheServerCountsAsAMove) {
    struct Case {
        int slot;
        Reconciliation expected;
    } const cases[] = {
        {-1, {StateMismatch::kNone, false}},
        {kPersistScore, {StateMismatch::kNone, true}},
        {kPersistTeam, {StateMismatch::kPersistent, false}},
    };
    // Slot -1 leaves the states equal; otherwise that slot is 3 on the server and 0 in both saved
    // states.
    for (const Case& test : cases) {
        playerState server{};
        std::array<playerState, 2> saved{};
        if (test.slot >= 0) server.persistant[test.slot] = 3;
        const Reconciliation result = CG_ReconcileSavedStates(saved, server);
        EXPECT_EQ(result.mismatch, test.expected.mismatch) << test.slot;
        EXPECT_EQ(result.adoptedPersistent, test.expected.adoptedPersistent) << test.slot;
        if (test.slot == kPersistScore) {
            EXPECT_EQ(saved[1].persistant[kPersistScore], 3);
        }
    }
}

}  // namespace
