/*
 * Keeps two liquid effects between scenes: ripples from reported impulses, and the fade as the eye
 * enters or leaves a liquid. Reports are stored as they arrive, and each scene then takes what
 * still holds at its own time. Both parts compare times in milliseconds and cope with a clock that
 * has jumped back.
 */
#include "renderer/common/scene/liquids.h"

#include <algorithm>

#include "abi/world/contents.h"
#include "renderer/common/scene/scene.h"
#include "renderer/common/settings/cvars.h"

namespace {

constexpr int kMaxStoredRipples = 16;
/// Impulses this close in time and place make one ripple.
constexpr int kRippleMergeMilliseconds = 80;
constexpr float kRippleMergeDistance = 20;

/// How long a report of the eye's contents holds, and the longest gap between scenes that is faded across.
constexpr int kUnderwaterStaleMilliseconds = 500;
constexpr float kUnderwaterFadeMilliseconds = 180;
/// The first that surrounds the eye counts.
constexpr int32_t kLiquids[] = {kContentsLava, kContentsSlime, kContentsWater};

/// The oldest first.
FixedVector<LiquidRipple, kMaxStoredRipples> ripples;
int lastExpiryTime;

UnderwaterState reportedState;

struct {
    bool running;
    int time;
    UnderwaterFade fade;
} underwater;

// Widened before subtracting, since two int times far apart could overflow an int.
int64_t Elapsed(int from, int to) { return int64_t{to} - from; }

void R_ExpireLiquidRipples(int time) {
    // The clock has gone back, so the stored times mean nothing any more.
    if (time < lastExpiryTime) ripples.clear();
    // Runs from the end, so that erasing an entry does not shift those still to be visited.
    for (size_t i = ripples.size(); i-- > 0;) {
        if (!B_InRange(Elapsed(ripples[i].time, time), kRippleLifetime)) ripples.erase_at(i);
    }
    lastExpiryTime = time;
}

bool Coincide(const LiquidRipple& a, const LiquidRipple& b) {
    return std::abs(Elapsed(a.time, b.time)) <= kRippleMergeMilliseconds &&
           DistanceSquared(a.origin, b.origin) <= Square(kRippleMergeDistance);
}

bool IsRecent(int then, int now) { return B_InRange(Elapsed(then, now), kUnderwaterStaleMilliseconds + 1); }

int32_t LiquidAtEye(int time) {
    if (!IsRecent(reportedState.time, time)) return 0;
    for (const int32_t liquid : kLiquids) {
        if (reportedState.contents & liquid) return liquid;
    }
    return 0;
}

}  // namespace

void RE_AddLiquidRipple(const LiquidRipple* ripple) {
    // The cvar is missing until the renderer has been started.
    if (!ripple || !r_liquidRipples || r_liquidRipples->value <= 0) return;
    // Written as a negation so that NaN is refused as well.
    if (!(ripple->amplitude > 0 && ripple->radius > 0)) return;
    R_ExpireLiquidRipples(ripple->time);
    for (LiquidRipple& existing : ripples) {
        // A merge keeps the first impulse's time and place. Of impulses at 0, 50 and 100 ms in one
        // spot, the second joins the first, but the third is 100 ms from it and starts a new
        // ripple.
        if (!Coincide(existing, *ripple)) continue;
        existing.amplitude = std::max(existing.amplitude, ripple->amplitude);
        existing.radius = std::max(existing.radius, ripple->radius);
        return;
    }
    if (ripples.full()) ripples.erase_at(0);
    ripples.push_back(*ripple);
}

void R_GatherLiquidRipples(SceneState& scene) {
    if (r_liquidRipples->value <= 0) ripples.clear();
    R_ExpireLiquidRipples(scene.time);
    scene.ripples.clear();
    const size_t count = std::min(ripples.size(), scene.ripples.capacity());
    // If the scene has room for fewer, the latest to arrive are taken.
    for (const LiquidRipple& ripple : std::span(ripples).last(count)) scene.ripples.push_back(ripple);
}

void RE_SetUnderwaterState(const UnderwaterState* state) {
    if (state) reportedState = *state;
}

UnderwaterFade R_AdvanceUnderwaterFade(const SceneState& scene) {
    // Forgets the fade while switched off, so that switching on again does not resume an old one.
    if (!r_underwater->integer) underwater = {};
    if (!r_underwater->integer || !scene.HasWorld()) return {};

    const int32_t liquid = LiquidAtEye(scene.time);
    UnderwaterFade& fade = underwater.fade;
    if (underwater.running && IsRecent(underwater.time, scene.time)) {
        // A full fade takes 180 ms, so scenes 45 ms apart move it by 0.25.
        const float step = static_cast<float>(scene.time - underwater.time) / kUnderwaterFadeMilliseconds;
        // Left alone once the eye is out, so that the fade out keeps the liquid it came from.
        if (liquid) fade.contents = liquid;
        fade.amount = B_ClampFloat(0, 1, fade.amount + (liquid ? step : -step));
    } else {
        // On the first scene, or after too long a gap, the amount jumps straight to its end value.
        fade = {liquid, liquid ? 1.0f : 0.0f};
    }
    underwater.running = true;
    underwater.time = scene.time;
    return fade.amount > 0 ? fade : UnderwaterFade{};
}
