/*
 * Compares successive samples of one moving thing and reports ripples where its path crosses a
 * liquid surface or where it wades just below one. Update first decides whether the step is real
 * travel; a jump only restarts the tracking. Move then handles crossings and hands steps that
 * begin and end in liquid to Wade, which limits its ripples by time and distance since the last
 * mark. The faster the step, the stronger the ripple.
 */
#include "engine/client/effects/ripple_tracker.h"

#include <optional>

#include "abi/game/entity_state.h"
#include "engine/common/collision/collision.h"

namespace {

constexpr int kLongestStepMsec = 500;
constexpr int kBisectionSteps = 8;
constexpr float kShortestPiercingMove = 8;
/// Two crossings that are closer than this make one ripple.
constexpr float kSameCrossingDistance = 2;

/// From the gentlest move to the strongest.
struct RippleShape {
    Vec2 amplitude;
    Vec2 radius;
};

struct KindRules {
    float teleportSpeed;  ///< Anything faster has not travelled the way.
    float strongestSpeed;
    RippleShape crossing;
    RippleShape wading;
    int wadeMsec;
    float wadeDistance;
    float wadeDepth;  ///< Deeper than this leaves the surface calm.
};

// Indexed by RippleKind, so the rows must keep the order of that enum.
constexpr KindRules kRules[] = {
    {2400, 500, {{36, 56}, {0.55f, 1.1f}}, {{20, 32}, {0.18f, 0.55f}}, 140, 8, 64},
    {6000, 1400, {{16, 32}, {0.35f, 1}}, {{10, 20}, {0.12f, 0.4f}}, 90, 5, 32},
};

bool InLiquid(Vec3 point) { return CM_ContentsAtPoint(point, kClipWorld) & kMaskLiquid; }

std::optional<Vec3> CL_TraceLiquidSurface(Vec3 from, Vec3 to) {
    TraceResult trace;
    CM_SweepBox(trace, from, to, kVecZero, kVecZero, kClipWorld, kMaskLiquid, false);
    // A trace that starts inside the liquid finds no surface, so the caller has to start from the
    // dry end.
    const bool hit = !trace.allSolid && !trace.startSolid && trace.fraction < 1 && (trace.contents & kMaskLiquid);
    return hit && IsFinite(trace.endPos) ? std::optional(trace.endPos) : std::nullopt;
}

// Needs a dry and a wet end, otherwise there is no surface to find. When the trace fails, eight
// halvings close in on it: ends 64 units apart finish 0.25 apart, and the wet one is returned.
std::optional<Vec3> CL_FindLiquidSurface(Vec3 outside, Vec3 inside) {
    if (InLiquid(outside) || !InLiquid(inside)) return std::nullopt;
    if (const std::optional<Vec3> hit = CL_TraceLiquidSurface(outside, inside)) return hit;
    for (int step = 0; step < kBisectionSteps; ++step) {
        const Vec3 middle = Lerp(outside, inside, 0.5f);
        (InLiquid(middle) ? inside : outside) = middle;
    }
    return inside;
}

void Add(Ripples& ripples, std::optional<Vec3> point, const RippleShape& shape, float strength,
         const RippleSample& sample) {
    if (!point) return;
    ripples.push_back({*point, Lerp(shape.amplitude.x, shape.amplitude.y, strength),
                       Lerp(shape.radius.x, shape.radius.y, strength), sample.time, sample.kind});
}

}  // namespace

void RippleTracker::Start(const RippleSample& sample) {
    active_ = true;
    last_ = sample;
    wet_ = InLiquid(sample.position);
    Mark(sample);
}

void RippleTracker::Mark(const RippleSample& sample) {
    markPosition_ = sample.position;
    markTime_ = sample.time;
}

Ripples RippleTracker::Update(const RippleSample& sample) {
    const int elapsed = B_WrappingSub(sample.time, last_.time);
    const bool same = active_ && sample.kind == last_.kind;
    // Leaves last_ alone, so movement reported twice at one time is measured with the next later
    // sample.
    if (same && elapsed == 0) return {};

    // The elapsed time can be 0 here only if `same` is false, and then the speed is not used.
    const float speed = Distance(sample.position, last_.position) * 1000 / static_cast<float>(elapsed);
    // A body that moves 100 units in 25 ms does 4000 a second, which is over its 2400 and counts
    // as a teleport; a missile may do so. A flipped teleport bit breaks the path at any speed.
    const bool continuous = same && elapsed > 0 && elapsed <= kLongestStepMsec &&
                            speed <= kRules[sample.kind].teleportSpeed &&
                            !((sample.flags ^ last_.flags) & kEntityTeleportToggle);
    if (!continuous) {
        Start(sample);
        return {};
    }
    const bool wet = InLiquid(sample.position);
    // Has to come before last_ and wet_ are overwritten, since it compares the sample with them.
    const Ripples ripples = Move(sample, wet, speed);
    last_ = sample;
    wet_ = wet;
    return ripples;
}

Ripples RippleTracker::Move(const RippleSample& sample, bool wet, float speed) {
    const KindRules& rules = kRules[sample.kind];
    // A body at 250 of its 500 gets 0.5, and so a crossing amplitude of 46, halfway between 36 and
    // 56.
    const float strength = B_ClampFloat(0, 1, speed / rules.strongestSpeed);
    if (wet && wet_) return Wade(sample, strength);

    const Vec3 from = last_.position, to = sample.position;
    Ripples ripples;
    if (!wet && !wet_ && sample.kind == kRippleMissile && Distance(from, to) >= kShortestPiercingMove) {
        // Both ends are dry, but the missile may have passed through liquid in between. The
        // forward trace finds where it went in, the backward one where it came out.
        const std::optional<Vec3> entry = CL_TraceLiquidSurface(from, to), exit = CL_TraceLiquidSurface(to, from);
        Add(ripples, entry, rules.crossing, strength, sample);
        if (!entry || (exit && Distance(*entry, *exit) > kSameCrossingDistance))
            Add(ripples, exit, rules.crossing, strength, sample);
        return ripples;
    }
    if (wet != wet_)
        Add(ripples, wet ? CL_FindLiquidSurface(from, to) : CL_FindLiquidSurface(to, from), rules.crossing, strength,
            sample);
    // Restarts the wading limits, so that a crossing is not followed at once by a wading ripple.
    Mark(sample);
    return ripples;
}

Ripples RippleTracker::Wade(const RippleSample& sample, float strength) {
    const KindRules& rules = kRules[sample.kind];
    Ripples ripples;
    if (B_WrappingSub(sample.time, markTime_) < rules.wadeMsec ||
        Distance(sample.position, markPosition_) < rules.wadeDistance)
        return ripples;
    // Looks for the surface from a point above. If that point is still in liquid, the thing is too
    // deep and no ripple is made.
    Add(ripples, CL_FindLiquidSurface(sample.position + kVecUp * rules.wadeDepth, sample.position), rules.wading,
        strength, sample);
    // Marks even when no surface was found, which keeps a deep swimmer from searching on every
    // sample.
    Mark(sample);
    return ripples;
}
