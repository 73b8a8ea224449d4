/*
 * Builds cg.scene for one frame from the predicted player state. The viewport comes first, then
 * the eye's place and angles, and the field of view last, because it reads the viewport's size and
 * the final eye position. In intermission the predicted origin and angles are used as they are,
 * without bobbing, filtering or error smoothing. cg.snap must not be null.
 */
#include <algorithm>

#include "base/math/angles.h"
#include "base/math/trig.h"
#include "game/client/hud/hud.h"
#include "game/client/module/engine_calls.h"
#include "game/client/prediction/prediction.h"
#include "game/client/settings/cvars.h"
#include "game/client/view/angle_filter.h"
#include "game/client/view/field_of_view.h"
#include "game/client/view/first_person.h"
#include "game/client/view/third_person.h"
#include "game/client/view/view.h"

namespace {

constexpr int kLeastViewSize = 30;
constexpr int kFullViewSize = 100;

/// In percent of the screen.
int ViewSize() {
    if (cg.snap->player.pm_type == kPlayerIntermission) return kFullViewSize;
    const int size = std::clamp(cg_viewsize.integer, kLeastViewSize, kFullViewSize);
    if (size != cg_viewsize.integer) CG_SysSetCvarInt("cg_viewsize", size);
    return size;
}

void PlaceViewport() {
    const int size = ViewSize();
    // Rounds down to an even number of pixels: half of 1366 is 683, which becomes 682 and leaves a
    // border of 342 on either side.
    const auto evenShare = [size](int whole) { return whole * size / kFullViewSize & ~1; };
    cg.scene.width = evenShare(cgs.glConfig.videoWidth);
    cg.scene.height = evenShare(cgs.glConfig.videoHeight);
    cg.scene.x = (cgs.glConfig.videoWidth - cg.scene.width) / 2;
    cg.scene.y = (cgs.glConfig.videoHeight - cg.scene.height) / 2;
}

void MeasureStride() {
    constexpr int kStepPhaseMask = 127;
    constexpr int kOddStepBit = 128;
    cg.oddBobCycle = cg.predicted.bobCycle & kOddStepBit;
    // The low seven bits run through half a sine wave and bit 128 tells the two steps apart. A
    // cycle of 192 is an odd step at phase 64, where the fraction is close to 1.
    cg.bobFraction = B_AbsFloat(B_Sin((cg.predicted.bobCycle & kStepPhaseMask) * kPiDouble / kStepPhaseMask));
    cg.horizontalSpeed = Length(Horizontal(cg.predicted.velocity));
    if (!cg.secondEye) CG_RecordSpeedSample(cg.horizontalSpeed);
}

/// Turns only the module's copy of the cvar, which lasts until the cvar itself changes.
void AdvanceOrbit() {
    // The time must have moved past the mark, so with a delay of 0 the second eye, which shows the
    // same moment, does not turn the camera again.
    if (cg_cameraOrbit.integer == 0 || cg.time <= cg.nextOrbitTime) return;
    cg.nextOrbitTime = cg.time + cg_cameraOrbitDelay.integer;
    cg_thirdPersonAngle.value += cg_cameraOrbit.value;
}

void SmoothPredictionError() {
    const float share = CG_PredictionErrorShare();
    if (share > 0 && share < 1) {
        cg.scene.viewOrigin += cg.predictedError * share;
    } else {
        // A share outside the open range from 0 to 1 adds nothing and ends the correction.
        cg.predictedErrorTime = 0;
    }
}

void FollowPlayer() {
    MeasureStride();
    // Changes the predicted angles themselves, and so must run before they are copied to
    // cg.viewAngles.
    if (cg_filter_angles.integer) CG_FilterAngles(cg.predicted.viewangles);
    cg.viewAngles = cg.predicted.viewangles;
    AdvanceOrbit();
    SmoothPredictionError();
    if (cg.thirdPerson) {
        CG_ApplyThirdPersonView();
    } else {
        CG_ApplyFirstPersonView();
    }
    if (cg.hyperspace) cg.scene.flags |= RDF_NOWORLDMODEL | kSceneHyperspace;
}

}  // namespace

bool CG_ComputeViewSetup() {
    cg.scene = {};
    PlaceViewport();
    cg.scene.viewOrigin = cg.predicted.origin;
    cg.viewAngles = cg.predicted.viewangles;
    if (cg.predicted.pm_type != kPlayerIntermission) FollowPlayer();
    // Waits for FollowPlayer, which may still turn cg.viewAngles.
    cg.scene.viewAxis = B_AxisFromAngles(cg.viewAngles);
    cg.scene.time = cg.time;
    cg.scene.areaMask = cg.snap->areaMask;
    return CG_ComputeFieldOfView();
}
