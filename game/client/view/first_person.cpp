/*
 * Raises the scene's camera from the player's origin to the eyes and tilts the view for kicks and
 * bobbing. Changes of height are kept as an amount and a start time, so a frame works out what is
 * left of them from cg.time. The results are added to cg.scene.viewOrigin and cg.viewAngles, so
 * both must hold fresh values before CG_ApplyFirstPersonView runs.
 */
#include "game/client/view/first_person.h"

#include <algorithm>

#include "base/math/angles.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"

namespace {

constexpr int kStepDuration = 200;
constexpr float kMaxStepLag = 32;

void LookAtTrackedPlayer() {
    if (!CG_ValidClient(cg_trackPlayer.integer)) return;
    cg.viewAngles = B_VecToAngles(clientEntities[cg_trackPlayer.integer].drawOrigin - cg.scene.viewOrigin);
}

void LieDown() {
    constexpr float kDeadRoll = 40;
    constexpr float kDeadPitch = -15;
    cg.viewAngles[kRoll] = kDeadRoll;
    cg.viewAngles[kPitch] = kDeadPitch;
    cg.scene.viewOrigin.z += static_cast<float>(cg.predicted.viewheight);
}

/// Rises from 0 to 1 over `rise` ms, falls back over `fall` ms, and is 0 at all other times.
float Pulse(int elapsed, int rise, int fall) {
    // With a rise of 100 and a fall of 400, 50 ms gives 0.5, 100 gives 1, 300 gives 0.5 and 500
    // gives 0.
    if (elapsed < 0 || elapsed >= rise + fall) return 0;
    return elapsed < rise ? static_cast<float>(elapsed) / rise : 1 - static_cast<float>(elapsed - rise) / fall;
}

void AddDamageKick() {
    constexpr int kKickRise = 100;
    constexpr int kKickFall = 400;
    if (cg.damage.time == 0) return;
    const float ratio = Pulse(cg.time - cg.damage.time, kKickRise, kKickFall) * cg_kickScale.value;
    cg.viewAngles[kPitch] += ratio * cg.damage.kickPitch;
    cg.viewAngles[kRoll] += ratio * cg.damage.kickRoll;
}

void AddBob() {
    constexpr float kLeastBobSpeed = 200;
    constexpr float kDegreesPerSway = 0.002f;
    constexpr float kUnitsPerSway = 0.005f;
    constexpr float kMaxBobHeight = 5;
    // Slow walking bobs as if at 200 units a second; standing still depends on bobFraction being
    // 0. At a fraction of 1, a cg_bob of 1 and a speed of 320, the view tilts by 0.64 degrees and
    // rises by 1.6 units.
    float sway = cg.bobFraction * cg_bob.value * std::max(cg.horizontalSpeed, kLeastBobSpeed);
    if (cg.predicted.pm_flags & kMoveCrouched) sway *= 2;
    cg.viewAngles[kPitch] += sway * kDegreesPerSway;
    cg.viewAngles[kRoll] += (cg.oddBobCycle ? -sway : sway) * kDegreesPerSway;
    cg.scene.viewOrigin.z += B_ClampFloat(0, kMaxBobHeight, sway * kUnitsPerSway);
}

float EyeHeight() {
    constexpr int kLandingDip = 150;
    constexpr int kLandingRecovery = 300;
    // The duck and step parts start in full and shrink, while the landing part starts at 0, is
    // full after 150 ms and is gone after 450.
    return static_cast<float>(cg.predicted.viewheight) - CG_JoltLeft(cg.duck, kDuckDuration) +
           cg.landing.change * Pulse(cg.time - cg.landing.time, kLandingDip, kLandingRecovery) -
           CG_JoltLeft(cg.step, kStepDuration);
}

}  // namespace

float CG_JoltLeft(const ViewJolt& jolt, int duration) {
    const int elapsed = cg.time - jolt.time;
    return B_InRange(elapsed, duration) ? jolt.change * static_cast<float>(duration - elapsed) / duration : 0;
}

void CG_SmoothStep(float height) {
    // What is left of the last step is carried over, so stairs climb smoothly: 16 units taken 100
    // ms ago leave 8, and another 16 restart the clock with 24.
    cg.step = {std::min(CG_JoltLeft(cg.step, kStepDuration) + height, kMaxStepLag), cg.time};
}

void CG_ApplyFirstPersonView() {
    LookAtTrackedPlayer();
    // The dead get a fixed roll and pitch and the bare view height, without kick, bob or jolts.
    if (cg.snap->player.stats[kStatHealth] <= 0) return LieDown();
    AddDamageKick();
    AddBob();
    cg.scene.viewOrigin.z += EyeHeight();
}
