/*
 * Times box sweeps through the collision code on sample maps. Sweeps first loads a map and
 * prepares a fixed list of moves, then the timed loop replays that list, so choosing the places
 * costs nothing in the result.
 */
#include <benchmark/benchmark.h>

#include "base/math/random.h"
#include "engine/common/collision/collision.h"
#include "tests/support/maps/test_maps.h"

namespace {

// The box reaches 24 below its origin, so a standing player's origin is 24 above the floor.
constexpr Bounds kPlayer = {{-15, -15, -24}, {15, 15, 32}};
constexpr size_t kMoveCount = 4096;

/// Sweeps from places all over a map where a player can stand.
void Sweeps(benchmark::State& state, const char* name, Bounds box, float length) {
    const datagen::CompiledMap& map = SampleMap(name);
    CM_LoadMapFromMemory(name, datagen::WriteBsp(map.file));
    const Bounds world = CM_ModelBounds(kClipWorld);

    // A constant seed gives each run the same moves, which keeps results comparable.
    uint32_t seed = 1;
    const auto draw = [&] { return Vec3{B_SeededRandom(seed), B_SeededRandom(seed), B_SeededRandom(seed)}; };
    std::vector<std::pair<Vec3, Vec3>> moves;
    TraceResult trace;
    while (moves.size() < kMoveCount) {
        const Vec3 point = world.mins + Multiply(draw(), world.Size());
        // Dropping the box by the world's full height brings it to rest on whatever lies below the
        // point.
        CM_SweepBox(trace, point, point - kVecUp * world.Size().z, kPlayer.mins, kPlayer.maxs, kClipWorld, kMaskSolid,
                    false);
        if (trace.startSolid || !map.source.InRoom(point)) continue;
        // Subtracting a half lets each axis point either way: a draw of {1, 0.5, 0.5} becomes the
        // direction {1, 0, 0}, then is scaled to the length.
        moves.emplace_back(trace.endPos, trace.endPos + Normalized(draw() - Splat(0.5f)) * length);
    }

    size_t next = 0;
    for (auto _ : state) {
        const auto& [start, end] = moves[next++ % kMoveCount];
        CM_SweepBox(trace, start, end, box.mins, box.maxs, kClipWorld, kMaskPlayerSolid, false);
        benchmark::DoNotOptimize(trace);
    }
}

BENCHMARK_CAPTURE(Sweeps, PlayerStepInAtrium, "atrium", kPlayer, 8);
BENCHMARK_CAPTURE(Sweeps, PlayerStepInBastion, "bastion", kPlayer, 8);
BENCHMARK_CAPTURE(Sweeps, ShotInAtrium, "atrium", {}, 8192);

}  // namespace
