// Checks that the sample maps can be played, against the collision model that the game uses.

#include <gtest/gtest.h>

#include "abi/game/limits.h"
#include "base/math/angles.h"
#include "base/math/random.h"
#include "engine/common/collision/collision.h"
#include "game/shared/movement/player_move.h"
#include "tests/support/maps/test_maps.h"

namespace datagen {
namespace {

constexpr Bounds kPlayer = {{-15, -15, -24}, {15, 15, 32}};
constexpr Bounds kItem = {Splat(-15), Splat(15)};
constexpr Bounds kRacePoint = {{-40, -40, -15}, {40, 40, 128}};
constexpr float kGravity = 800;
constexpr float kLeastGroundNormal = 0.7f;

TraceResult Sweep(Vec3 start, Vec3 end, const Bounds& box, int mask = kMaskDeadSolid) {
    TraceResult trace;
    CM_SweepBox(trace, start, end, box.mins, box.maxs, kClipWorld, mask, false);
    return trace;
}

/// The room that an entity of this class takes up when it appears.
std::optional<Bounds> BoxOf(std::string_view name) {
    // One of the parts anywhere in the name is enough. The lists below are tried in turn and the
    // first match decides; a class that fits none has no box, and the callers skip it.
    const auto is = [&](auto... parts) { return ((name.find(parts) != name.npos) || ...); };
    if (is("_deathmatch", "_start", "redspawn", "bluespawn", "teleporter_dest")) return kPlayer;
    if (is("race_point")) return kRacePoint;
    if (is("obelisk")) return Bounds{{-15, -15, 0}, {15, 15, 87}};
    if (is("item_", "weapon_", "ammo_", "holdable_", "flag", "dom_point")) return kItem;
    return std::nullopt;
}

class SampleMaps : public testing::TestWithParam<const char*> {
protected:
    // The CM_ calls are not told which map to use, so each test loads its own before it sweeps
    // anything.
    void SetUp() override { CM_LoadMapFromMemory(GetParam(), WriteBsp(map.file)); }

    const CompiledMap& map = SampleMap(GetParam());
};

TEST_P(SampleMaps, PlayersAndItemsAppearInTheOpenAboveAFloor) {
    for (const Entity& entity : map.source.entities) {
        const std::optional<Bounds> box = BoxOf(entity.Key("classname"));
        if (!box) continue;
        const TraceResult drop = Sweep(entity.origin, entity.origin - kVecUp * 96, *box);
        // A box that starts inside something fails, and so does ground steeper than about 45
        // degrees, where the normal's z drops to 0.7.
        EXPECT_TRUE(!drop.startSolid && drop.plane.normal.z > kLeastGroundNormal)
            << entity.Key("classname") << " at " << entity.Key("origin");
    }
}

TEST_P(SampleMaps, JumpPadsThrowOntoHigherGround) {
    const std::vector<Entity>& entities = map.source.entities;
    for (const Entity& pad : entities) {
        if (pad.Key("classname") != "trigger_push") continue;
        const auto isApex = [&](const Entity& entity) { return entity.Key("targetname") == pad.Key("target"); };
        const Bounds& trigger = pad.brushes[0].bounds;
        // The pad's target marks the top of the flight, not the place to land.
        const Vec3 flight = std::find_if(entities.begin(), entities.end(), isApex)->origin - trigger.Center();
        // This is the time it takes to climb that high: 100 units need sqrt(200 / 800) = 0.5
        // seconds, and so a start of 800 * 0.5 = 400 units a second upwards.
        const float rise = B_Sqrt(2 * flight.z / kGravity);

        // A player is thrown as soon as any part of the trigger is touched.
        for (int corner = 0; corner < 4; ++corner) {
            constexpr float kStep = 0.01f;
            Vec3 velocity = Horizontal(flight) / rise + kVecUp * (kGravity * rise);
            // Growing the trigger by 15, half a player's width, puts the side of the player just
            // against the trigger's corner.
            TraceResult trace = {.fraction = 1, .endPos = trigger.Grown(15).Corner(corner) + kVecUp * 40};
            // The throw is followed in straight steps of 0.01 seconds, with 8 units a second taken
            // off the climb after each, until something is hit. This counts on the map being
            // closed.
            for (; trace.fraction == 1; velocity.z -= kGravity * kStep) {
                trace = Sweep(trace.endPos, trace.endPos + velocity * kStep, kPlayer);
            }
            // The origin is 24 above the feet, so the floor has to be more than 72 above the
            // trigger's top. A wall or a ceiling in the way has another normal and fails.
            EXPECT_TRUE(trace.plane.normal == kVecUp && trace.endPos.z > trigger.maxs.z + 96)
                << pad.Key("target") << " from corner " << corner << " ends at "
                << testing::PrintToString(std::array{trace.endPos.x, trace.endPos.y, trace.endPos.z});
        }
    }
}

TEST_P(SampleMaps, NothingLeaksAndWhatCanBeSeenIsMarkedVisible) {
    uint32_t seed = 3;
    // Values in braces are worked out from left to right, so a fixed seed gives the same points
    // whatever the compiler.
    const auto draw = [&] { return Vec3{B_SeededRandom(seed), B_SeededRandom(seed), B_SeededRandom(seed)}; };
    for (size_t i = 0; i < 20000; ++i) {
        const Brush& room = map.source.rooms[i % map.source.rooms.size()];
        const Vec3 eye = room.bounds.mins + Multiply(draw(), room.bounds.Size());
        const TraceResult look = Sweep(eye, eye + Normalized(draw() - Splat(0.5f)) * 8192, {}, kMaskSolid);
        // A room need not fill its bounds and may have solid things standing in it, so eyes that
        // land there are passed over.
        if (!room.Contains(eye) || look.startSolid) continue;
        // A look of 8192 units that meets nothing has got out of the map.
        ASSERT_LT(look.fraction, 1);
        const int from = CM_LeafCluster(CM_LeafAtPoint(eye));
        const int to = CM_LeafCluster(CM_LeafAtPoint(look.endPos));
        ASSERT_TRUE(from >= 0 && to >= 0);
        ASSERT_TRUE(CM_ClusterVisRow(from)[to / 8] >> to % 8 & 1) << from << " to " << to;
    }
}

TEST_P(SampleMaps, PlayersWhoRunAndJumpAboutNeverStick) {
    constexpr int kTick = 8;
    constexpr int kTicksPerTurn = 80;
    uint32_t seed = 4;
    for (const Entity& spot : map.source.entities) {
        if (BoxOf(spot.Key("classname")) != kPlayer) continue;
        playerState player = {};
        player.origin = spot.origin;
        player.gravity = static_cast<int>(kGravity);
        player.speed = 320;
        player.stats[kStatHealth] = 100;
        PlayerMove move = {.ps = &player, .contentMask = kMaskDeadSolid};
        move.traceFn = [](Vec3 start, Vec3 mins, Vec3 maxs, Vec3 end, int, int mask) {
            TraceResult trace = Sweep(start, end, {mins, maxs}, mask);
            // Nothing but the world is swept here, so a hit is the world and a miss is no entity.
            trace.entityNum = trace.fraction < 1 ? kEntityWorld : kEntityNone;
            return trace;
        };
        move.contentsFn = [](const Vec3& point, int) { return CM_ContentsAtPoint(point, kClipWorld); };

        usercmd keys = {.forwardmove = kFullMove};
        for (int tick = 0; tick < 20 * kTicksPerTurn; ++tick) {
            // Every 80 ticks, or 640 milliseconds, and first at tick 0, the player turns by up to
            // 90 degrees either way, and the rounded draw picks crouching, neither or jumping.
            // Twenty turns make 12.8 seconds for each spot.
            if (tick % kTicksPerTurn == 0) {
                keys.angles[kYaw] += B_AngleToUnits(90 * B_SeededCrandom(seed));
                keys.upmove = static_cast<int8_t>(kFullMove * B_Round(B_SeededCrandom(seed)));
            }
            keys.serverTime += kTick;
            move.cmd = keys;
            BG_RunPlayerMove(move);
            // A sweep that goes nowhere tells whether the box is stuck where it stands. The box is
            // taken from the move, since crouching makes it lower.
            ASSERT_TRUE(map.source.InRoom(player.origin) &&
                        !Sweep(player.origin, player.origin, {move.boxMins, move.boxMaxs}).startSolid)
                << "from " << spot.Key("origin") << " after " << tick;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, SampleMaps, testing::Values("atrium", "bastion", "proving"));

}  // namespace
}  // namespace datagen
