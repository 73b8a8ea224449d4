#include "game/client/entities/motion.h"

#include <algorithm>

#include "abi/world/contents.h"
#include "base/math/angles.h"
#include "game/client/prediction/collision.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"
#include "game/shared/trajectory.h"

namespace {

constexpr int kMaxAutomaticNudge = 80;

/// In ms. The automatic one keeps its first value, so that missiles do not jitter with the ping.
int projectileNudge;

Placement PlacementAt(const entityState& state, int time) {
    return {BG_EvaluateTrajectory(state.pos, time), BG_EvaluateTrajectory(state.apos, time)};
}

int ServerFrameDuration() { return sv_fps.integer > 0 ? 1000 / sv_fps.integer : 0; }

bool IsInterpolated(const ClientEntity& entity) {
    if (!entity.interpolate || !cg.nextSnap) return false;
    const int type = entity.current.pos.trType;
    return type == kTrajectoryInterpolate || (type == kTrajectoryLinearStop && IsClientNumber(entity.current.number));
}

Placement CG_InterpolateEntityPosition(const ClientEntity& entity) {
    const Placement from = PlacementAt(entity.current, cg.snap->serverTime);
    const Placement to = PlacementAt(entity.next, cg.nextSnap->serverTime);
    return {Lerp(from.origin, to.origin, cg.frameInterpolation),
            B_InterpolateAngles(from.angles, to.angles, cg.frameInterpolation)};
}

/// How many ms ahead a missile is drawn, to make up for the age of the snapshot.
int ProjectileShift(const entityState& state) {
    if (state.eType != ET_MISSILE || state.weapon == kWeaponHook) return 0;
    if (state.otherEntityNum == cg.clientNum) return ServerFrameDuration();
    if (state.weapon == kWeaponGrenadeLauncher || state.weapon == kWeaponProxLauncher) return 0;
    if (!cg_autoProjectileNudge.integer) {
        projectileNudge = cg_projectileNudge.integer;
    } else {
        projectileNudge = std::clamp(projectileNudge != 0 ? projectileNudge : cg.snap->ping, 0, kMaxAutomaticNudge);
    }
    return ServerFrameDuration() + projectileNudge;
}

Placement Extrapolate(ClientEntity& entity) {
    entityState& state = entity.current;
    if (IsClientNumber(state.number) && state.clientNum != cg.predicted.clientNum) {
        // Without news, another player goes on for one server frame and then waits.
        state.pos.trType = kTrajectoryLinearStop;
        state.pos.trTime = cg.snap->serverTime;
        state.pos.trDuration = ServerFrameDuration();
    }
    const int shift = ProjectileShift(state);
    Placement place = PlacementAt(state, cg.time + shift);
    if (shift != 0) {
        const Vec3 start = BG_EvaluateTrajectory(state.pos, cg.time);
        const float fraction = CG_TraceLine(start, place.origin, state.number, kMaskShot).fraction;
        if (fraction < 1) place.origin = Lerp(start, place.origin, fraction);
    }
    if (&entity == &cg.predictedEntity) return place;
    return CG_ApplyMoverDelta(place, state.groundEntityNum, cg.snap->serverTime, cg.time);
}

/// A mover that is about to start has its path only in the next snapshot; one that is about to stop only in this one.
const entityState& PathOf(const ClientEntity& mover) {
    const auto rests = [](const entityState& state) {
        return state.pos.trType == kTrajectoryStationary && state.apos.trType == kTrajectoryStationary;
    };
    return mover.interpolate && rests(mover.current) ? mover.next : mover.current;
}

}  // namespace

void CG_ResetProjectileNudge() { projectileNudge = 0; }

void CG_ComputeEntityLerp(ClientEntity& entity) {
    const Placement place = IsInterpolated(entity) ? CG_InterpolateEntityPosition(entity) : Extrapolate(entity);
    entity.drawOrigin = place.origin;
    entity.drawAngles = place.angles;
}

Placement CG_ApplyMoverDelta(Placement rider, int moverNum, int fromTime, int toTime) {
    if (moverNum <= 0 || moverNum >= kEntityWorld || clientEntities[moverNum].current.eType != ET_MOVER) return rider;
    const entityState& mover = PathOf(clientEntities[moverNum]);
    const Placement from = PlacementAt(mover, fromTime);
    const Placement to = PlacementAt(mover, toTime);
    return {rider.origin + (to.origin - from.origin), rider.angles + (to.angles - from.angles)};
}
