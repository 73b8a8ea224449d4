/*
 * Smooths pitch and yaw by averaging the latest raw angles, kept in a list that lives on between
 * calls.
 */
#include "game/client/view/angle_filter.h"

#include "base/fixed_vector.h"
#include "base/math/angles.h"
#include "game/client/module/engine_calls.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"

namespace {

constexpr int kMaxSamples = 32;
/// A yaw that changes by more than this has wrapped around.
constexpr float kWrapJump = 350;

FixedVector<Vec3, kMaxSamples> samples;
int settingChanges;

int SampleLimit() {
    if (cg_filter_angles.integer < 0) {
        CG_SysSetCvar("cg_filter_angles", "0");
        return 0;
    }
    if (cg_filter_angles.integer <= kMaxSamples) return cg_filter_angles.integer;
    CG_SysSetCvarInt("cg_filter_angles", kMaxSamples - 1);
    return kMaxSamples;
}

void TakeSample(Vec3 angles, size_t limit) {
    const float jump = samples.empty() ? 0 : angles[kYaw] - samples.back()[kYaw];
    if (B_AbsFloat(jump) > kWrapJump) {
        // Shifts the old samples by a turn so that the mean stays on the right side. With 179
        // stored and -179 arriving, 179 becomes -181 and the mean is -180, not 0.
        for (Vec3& sample : samples) sample[kYaw] += jump > 0 ? 360 : -360;
    }
    if (samples.size() >= limit) samples.erase_at(0);
    samples.push_back(angles);
}

}  // namespace

void CG_ResetAngleFilter() { samples.clear(); }

void CG_FilterAngles(Vec3& angles) {
    const size_t limit = static_cast<size_t>(SampleLimit());
    if (limit == 0) return;
    // TakeSample drops at most one sample a call, so a lowered limit is met only because a changed
    // setting empties the list.
    if (settingChanges != cg_filter_angles.modificationCount) samples.clear();
    settingChanges = cg_filter_angles.modificationCount;

    // The second eye of a stereo pair is turned as the first was: its angles are no new sample.
    if (!cg.secondEye || samples.empty()) TakeSample(angles, limit);

    // The list holds at least one sample by now, so the divisions are sound. Roll is left as it
    // came.
    Vec3 sum{};
    for (const Vec3 sample : samples) sum += sample;
    angles[kPitch] = sum[kPitch] / static_cast<float>(samples.size());
    angles[kYaw] = sum[kYaw] / static_cast<float>(samples.size());
}
