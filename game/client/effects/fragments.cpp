// Gibs, chunks of ice and spent casings: they fly, bounce, come to rest and sink away.

#include <utility>

#include "game/client/effects/gibs.h"
#include "game/client/effects/local_kinds.h"
#include "game/client/effects/marks.h"
#include "game/client/effects/scatter.h"
#include "game/client/module/engine_calls.h"
#include "game/client/prediction/collision.h"
#include "game/client/state/state.h"
#include "game/shared/trajectory.h"

namespace {

constexpr int kSinkTime = 1000;
constexpr float kSinkDepth = 16;
/// What leaves a floor more slowly than this stays on it.
constexpr float kRestingSpeed = 40;

void DrawAtRest(const LocalEntity& fragment) {
    // A copy is lowered, not the fragment. The depth is worked out anew from the resting place
    // each frame and would add up otherwise. With 250 ms left it is 16 * (1 - 0.25) = 12 units.
    refEntity render = fragment.render;
    const int remaining = fragment.deathTime - cg.time;
    if (remaining < kSinkTime) {
        // Inside the floor there is no light.
        render.renderfx |= kRenderLightingOrigin;
        // Taken before the origin is lowered, so the light is still sampled above the floor.
        render.lightingOrigin = render.origin;
        render.origin.z -= kSinkDepth * (1 - static_cast<float>(remaining) / kSinkTime);
    }
    CG_SysAddEntity(render);
}

void Fly(LocalEntity& fragment, Vec3 position) {
    // Also the start of the next frame's trace in CG_RunFragment.
    fragment.render.origin = position;
    if (fragment.behaviour & kLocalTumble) {
        fragment.render.axis = B_AxisFromAngles(BG_EvaluateTrajectory(fragment.spin, cg.time));
    }
    CG_SysAddEntity(fragment.render);
    // The trails hang on the bounce sound, which the first impact clears, so a fragment stops
    // trailing once it has bounced.
    if (fragment.bounceSound == FragmentSound::kGore) CG_AddonBloodTrail(fragment);
    if (fragment.bounceSound == FragmentSound::kIce) CG_IceTrail(fragment);
}

void LeaveMark(FragmentMark kind, const TraceResult& hit) {
    // The radius is up to three times the smallest.
    const auto leave = [&](ShaderHandle shader, int smallestRadius) {
        // The handle is zero when the medium is not there, and then no mark is left.
        if (!shader) return;
        CG_ImpactMark({.shader = shader,
                       .origin = hit.endPos,
                       .direction = hit.plane.normal,
                       .orientation = CG_RandomTurn(),
                       .radius = CG_RandomWhole(smallestRadius, 2 * smallestRadius),
                       .life = MarkLife::kFadesAlpha});
    };
    switch (kind) {
        case FragmentMark::kNone: return;
        case FragmentMark::kBurn: return leave(cgs.media.burnMark, 8);
        case FragmentMark::kBlood: return leave(CG_AddonBloodMark(), 16);
        case FragmentMark::kIce: return leave(cgs.media.iceMark, 16);
        case FragmentMark::kSmallBurn: return leave(cgs.media.burnMark, 4);
    }
}

SoundHandle BounceSound(FragmentSound kind) {
    if (kind == FragmentSound::kGore) return CG_AddonGibImpactSound();
    // Ice makes no sound; its kind serves to select the trail in Fly.
    if (kind != FragmentSound::kElectric) return 0;
    return CG_AnyOf(std::array{cgs.media.firstElectroBounceSound, cgs.media.secondElectroBounceSound});
}

void Rebound(LocalEntity& fragment, const TraceResult& hit) {
    Trajectory& motion = fragment.motion;
    // The moment of impact within the frame: at time 1000, with a step of 20 and a fraction of
    // 0.25, it is 985. Gravity changes the velocity during the step, so the one at the end of the
    // frame would be wrong.
    const int hitTime = cg.time - CG_SceneStep() + B_FloatToInt(static_cast<float>(CG_SceneStep()) * hit.fraction);
    const Vec3 velocity = BG_EvaluateTrajectoryDelta(motion, hitTime);
    const Vec3 normal = hit.plane.normal;
    // Mirrors the velocity at the surface and then damps it. On a level floor with bounciness 0.6,
    // (100, 0, -200) becomes (100, 0, 200) and then (60, 0, 120).
    motion.trDelta = (velocity - normal * (2 * Dot(velocity, normal))) * fragment.bounciness;
    motion.trBase = hit.endPos;
    // The new path starts now, not at `hitTime`, so the fragment spends the rest of this step at
    // the point of impact.
    motion.trTime = cg.time;
    fragment.render.origin = hit.endPos;
    // Applies to surfaces that face upwards, after damping: an impact at 60 leaves 36 and rests,
    // one at 200 leaves 120 and flies on. A fragment stuck in solid stops wherever it is.
    if (hit.allSolid || (normal.z > 0 && motion.trDelta.z < kRestingSpeed)) motion.trType = kTrajectoryStationary;
}

}  // namespace

// Moves a fragment by one frame and draws it. False means that it is to be removed.
bool CG_RunFragment(LocalEntity& fragment) {
    if (fragment.motion.trType == kTrajectoryStationary) {
        DrawAtRest(fragment);
        return true;
    }
    const Vec3 position = BG_EvaluateTrajectory(fragment.motion, cg.time);
    const TraceResult hit = CG_TraceLine(fragment.render.origin, position, kEntityNone, kMaskSolid);
    if (hit.fraction == 1) {
        Fly(fragment, position);
        return true;
    }
    // Checked before the mark and the sound, so a fragment that lands in such a place vanishes
    // without either.
    if (CG_ContentsWithEntities(hit.endPos, kEntityNone) & kContentsNoDrop) return false;

    // The exchange clears the kind, so just the first impact leaves a mark. The sound below works
    // the same way.
    LeaveMark(std::exchange(fragment.impactMark, FragmentMark::kNone), hit);
    if (const SoundHandle sound = BounceSound(std::exchange(fragment.bounceSound, FragmentSound::kNone))) {
        CG_SysStartSound(&hit.endPos, kEntityWorld, kChannelAuto, sound);
    }
    Rebound(fragment, hit);
    CG_SysAddEntity(fragment.render);
    return true;
}
