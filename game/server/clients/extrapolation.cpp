/*
 * Estimates where a player will be after a given time by sweeping its box along its velocity,
 * sliding off surfaces and climbing low steps. It works on a copy of the trajectory and leaves the
 * entity as it is.
 */
#include "game/server/clients/extrapolation.h"

#include "game/server/level/level.h"
#include "game/server/module/engine_calls.h"
#include "game/shared/movement/clipping.h"

namespace {

constexpr float kStepHeight = 18;

TraceResult SweepPlayer(const GameEntity& player, Vec3 from, Vec3 to) {
    return G_SysSweepBox(from, player.mins, player.maxs, to, player.Number(), player.traceMask);
}

/// True when the move met anything.
bool Slide(const GameEntity& player, Vec3& position, Vec3 velocity, float seconds) {
    FixedVector<Vec3, kMaxSlidePlanes> planes;
    for (int bump = 0; bump < kMaxSlideBumps; ++bump) {
        const TraceResult trace = SweepPlayer(player, position, position + velocity * seconds);
        if (trace.allSolid) return true;
        if (trace.fraction > 0) position = trace.endPos;
        // A full first sweep met nothing; a full later one ends a slide that did.
        if (trace.fraction == 1) return bump > 0;
        // Only the unused time is left: of 0.1 seconds, a hit at fraction 0.25 leaves 0.075.
        seconds -= seconds * trace.fraction;

        if (PM_RepeatsPlane(trace.plane.normal, planes)) {
            // Clipping against the same plane again would change nothing, so the velocity is
            // nudged away from the surface instead.
            velocity += trace.plane.normal;
            continue;
        }
        Vec3 follower = velocity;
        if (!planes.push_back(trace.plane.normal) || !PM_ClipAgainstPlanes(planes, velocity, follower)) return true;
    }
    return true;
}

}  // namespace

Trajectory G_ExtrapolatePlayer(const GameEntity& player, float seconds) {
    Trajectory pos = player.state.pos;
    const Vec3 start = pos.trBase;
    if (!Slide(player, pos.trBase, pos.trDelta, seconds)) return pos;

    // The move met something, so it is tried again from the start, raised by a step or as far as
    // the ceiling allows.
    const TraceResult up = SweepPlayer(player, start, start + kVecUp * kStepHeight);
    if (up.allSolid) return pos;
    pos.trBase = up.endPos;
    Slide(player, pos.trBase, pos.trDelta, seconds);

    // The way down equals the actual rise: under a ceiling that allowed 10 units, the box is
    // lowered by 10 and not by 18.
    const TraceResult down = SweepPlayer(player, pos.trBase, pos.trBase - kVecUp * (up.endPos.z - start.z));
    if (!down.allSolid) pos.trBase = down.endPos;
    if (down.fraction < 1) pos.trDelta = PM_ClipAgainst(pos.trDelta, down.plane.normal);
    return pos;
}
