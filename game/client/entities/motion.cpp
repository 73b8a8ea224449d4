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

/// In squared units: how far apart a mover at rest may be from where its last trajectory ends and still have ended it.
constexpr float kRestToleranceSquared = 0.0001f;

/// A mover that comes to rest at the end of its way is sent as standing there since the frame that noticed it; only the
/// trajectory before still tells when it really stopped, and where it was on the way.
bool EndsAt(const Trajectory& way, const Trajectory& rest) {
    if (rest.trType != kTrajectoryStationary || way.trType != kTrajectoryLinearStop) return false;
    if (int64_t{way.trTime} + way.trDuration > rest.trTime) return false;
    return DistanceSquared(BG_EvaluateTrajectory(way, rest.trTime), rest.trBase) <= kRestToleranceSquared;
}

/// Any other newer trajectory replaces the way. One that sets off from rest tells the past too: it holds its start
/// until then.
Trajectory Continued(const Trajectory& way, const Trajectory& newer) { return EndsAt(way, newer) ? way : newer; }

}  // namespace

void CG_ResetProjectileNudge() { projectileNudge = 0; }

void CG_ComputeEntityLerp(ClientEntity& entity) {
    const Placement place = IsInterpolated(entity) ? CG_InterpolateEntityPosition(entity) : Extrapolate(entity);
    entity.drawOrigin = place.origin;
    entity.drawAngles = place.angles;
}

void CG_FollowMoverPath(ClientEntity& entity, const entityState& newer, bool continues) {
    entity.pathPos = continues ? Continued(entity.pathPos, newer.pos) : newer.pos;
    entity.pathAngles = continues ? Continued(entity.pathAngles, newer.apos) : newer.apos;
}

Placement CG_MoverDisplacement(int moverNum, int fromTime, int toTime) {
    if (moverNum <= 0 || moverNum >= kEntityWorld || clientEntities[moverNum].current.eType != ET_MOVER) return {};
    const ClientEntity& mover = clientEntities[moverNum];
    const auto moved = [&](const Trajectory& way) {
        return BG_EvaluateTrajectory(way, toTime) - BG_EvaluateTrajectory(way, fromTime);
    };
    return {moved(mover.pathPos), moved(mover.pathAngles)};
}

Placement CG_ApplyMoverDelta(Placement rider, int moverNum, int fromTime, int toTime) {
    const Placement moved = CG_MoverDisplacement(moverNum, fromTime, toTime);
    return {rider.origin + moved.origin, rider.angles + moved.angles};
}
