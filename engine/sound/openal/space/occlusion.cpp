/*
 * Estimates how much of a sound the map blocks by casting up to five rays from the listener, and
 * turns that share into a muffling level that glides over time. Update measures again at
 * intervals, but moves current toward target on every call. A measurement looks for a stored
 * answer in the voice itself, then in the shared ring, and casts rays only when both miss. Stored
 * shares leave out the strength and the environment's scale, so a change of either takes effect
 * without new rays.
 */
#include "engine/sound/openal/space/occlusion.h"

#include <algorithm>

#include "engine/sound/openal/cvars.h"
#include "engine/sound/openal/device/told.h"
#include "engine/sound/openal/space/world.h"

namespace {

constexpr int kTestIntervalMs = 75;

// Distances are in map units.
constexpr float kMinTestDistance = 64;
constexpr float kMinBundleDistance = 96;
/// The four outer rays aim this far beside the sound.
constexpr float kSpreadPerUnit = 0.04f, kMinSpread = 10, kMaxSpread = 28;
/// Sounds often lie on a wall, so the rays aim a little short of them.
constexpr float kPullBacks[] = {2, 4};
constexpr float kClearFraction = 0.999f;

/// What any blocked ray gives at least, and what a blocked straight line or a water surface does.
constexpr float kPartialOcclusion = 0.18f;
constexpr float kIndirectOcclusion = 0.55f;

/// Smaller changes of the measurement are ignored.
constexpr float kRiseThreshold = 0.04f, kFallThreshold = 0.1f;
constexpr float kRisePerSecond = 5.5f, kFallPerSecond = 2.25f;
constexpr int kMaxStepMs = 200;

bool OpenAL_RayBlocked(Vec3 from, Vec3 to) { return OpenAL_RayStopsBefore(from, to, kClearFraction); }

Vec3 AimPoint(Vec3 source, Vec3 direction) {
    for (const float pullBack : kPullBacks) {
        if (const Vec3 point = source - direction * pullBack; !OpenAL_InSolid(point)) return point;
    }
    return source;
}

// The fallback also covers a vector of zero or NaN length.
Vec3 UnitOr(Vec3 v, Vec3 fallback) { return B_VecNormalize(v) > 0 ? v : fallback; }

/// The share of the rays from the listener to the sound that the map blocks, before the strength is applied.
float BlockedShare(Vec3 listener, Vec3 source) {
    Vec3 direction = source - listener;
    const float distance = B_VecNormalize(direction);
    if (!B_IsFinite(distance) || distance < kMinTestDistance) return 0;

    const Vec3 aim = AimPoint(source, direction);
    const bool centreBlocked = OpenAL_RayBlocked(listener, aim);
    float blocked = centreBlocked;
    float tested = 1;
    if (distance > kMinBundleDistance) {
        // A sound straight above or below leaves no horizontal part, so the x axis serves as the
        // side.
        const Vec3 side = UnitOr({direction.y, -direction.x, 0}, {1, 0, 0});
        const Vec3 up = UnitOr(Cross(side, direction), kVecUp);
        // At 500 units the outer rays end 20 units aside. Below 250 units the minimum of 10 holds,
        // and beyond 700 the maximum of 28.
        const float spread = B_ClampFloat(kMinSpread, kMaxSpread, kSpreadPerUnit * distance);
        for (const Vec3 offset : {side, -side, up, -up}) {
            const Vec3 end = aim + offset * spread;
            // A ray that ends inside a wall says little about what lies between, so it counts
            // neither as blocked nor as tested.
            if (OpenAL_InSolid(end)) continue;
            ++tested;
            blocked += OpenAL_RayBlocked(listener, end);
        }
    }
    if (blocked == 0) return 0;
    // One blocked ray of five gives 0.18 + 0.82 * 0.2 = 0.344. If that one is the centre ray, the
    // result is raised to 0.55.
    return std::max(Lerp(kPartialOcclusion, 1, blocked / tested), centreBlocked ? kIndirectOcclusion : 0);
}

float Strengthened(float share) { return std::min(share * alCvars.occlusionStrength->value, 1.0f); }

}  // namespace

float OpenAL_OcclusionRayTest(Vec3 listener, Vec3 source) {
    if (!alCvars.occlusion->integer || !OpenAL_MapIsLoaded()) return 0;
    return Strengthened(BlockedShare(listener, source));
}

bool MapAnswer::IsFor(Vec3 listenerAt, Vec3 sourceAt, int mapNow) const {
    return map == mapNow && OpenAL_SameBits(listener, listenerAt) && OpenAL_SameBits(source, sourceAt);
}

const MapAnswer* MapAnswers::Find(Vec3 listener, Vec3 source, int map) const {
    const std::span known = std::span(kept_).first(count_);
    const auto found =
        std::ranges::find_if(known, [&](const MapAnswer& answer) { return answer.IsFor(listener, source, map); });
    return found != known.end() ? &*found : nullptr;
}

// Once the ring is full this overwrites the oldest answer, so a pointer from Find may change its
// content later. AskMap therefore copies what it finds.
void MapAnswers::Keep(const MapAnswer& answer) {
    kept_[next_] = answer;
    next_ = (next_ + 1) % kKept;
    count_ = std::min(count_ + 1, kKept);
}

const MapAnswer& Occlusion::AskMap(Vec3 listener, Vec3 source, MapAnswers* shared) {
    const int map = CM_MapChecksum();
    if (answer_ && answer_->IsFor(listener, source, map)) return *answer_;
    if (const MapAnswer* known = shared ? shared->Find(listener, source, map) : nullptr) return *(answer_ = *known);
    answer_ = {listener, source, map, BlockedShare(listener, source), OpenAL_InLiquid(source)};
    if (shared) shared->Keep(*answer_);
    return *answer_;
}

void Occlusion::resetOcclusion(int now) {
    current = target = 0;
    smoothedAt_ = now;
}

void Occlusion::updateOcclusionTarget(Vec3 listener, Vec3 source, const EnvironmentState& environment, int now,
                                      MapAnswers* shared) {
    // The reset also sets smoothedAt_, so when occlusion comes back the level ramps up from zero
    // instead of jumping to the first measurement.
    if (!alCvars.occlusion->integer || !OpenAL_MapIsLoaded()) {
        acrossWater = false;
        return resetOcclusion(now);
    }
    const MapAnswer& answer = AskMap(listener, source, shared);
    acrossWater = answer.sourceInLiquid != environment.underwater;
    const float measured = B_ClampFloat(acrossWater ? kIndirectOcclusion : 0, 1,
                                        Strengthened(answer.blockedShare) * environment.occlusionScale);
    if (!smoothedAt_) {
        current = target = measured;
        smoothedAt_ = now;
    } else if (measured > target + kRiseThreshold || measured < target - kFallThreshold) {
        target = measured;
    }
}

void Occlusion::Update(Vec3 listener, Vec3 source, const EnvironmentState& environment, int now, MapAnswers* shared) {
    if (now >= nextTest_) {
        updateOcclusionTarget(listener, source, environment, now, shared);
        nextTest_ = now + kTestIntervalMs;
    }
    // Toward the target, as far as this step allows, and never past it.
    const float seconds = static_cast<float>(std::clamp(now - smoothedAt_.value_or(now), 0, kMaxStepMs)) / 1000;
    // A full rise from 0 to 1 takes about 180 ms and a full fall about 445 ms. The capped step
    // keeps a long pause from counting in full.
    current = B_ClampFloat(current - kFallPerSecond * seconds, current + kRisePerSecond * seconds, target);
    smoothedAt_ = now;
}
