/*
 * Compares the camera of this frame with the stored one and turns the difference into a blur
 * velocity. Bad input, cuts, teleports and long gaps give no blur. The caller owns the
 * MotionBlurCamera and passes the same one in each frame, since it carries the only state.
 */
#include "renderer/common/math/motion_camera.h"

#include <cfloat>
#include <cmath>

namespace {

/// Frames further apart than this, or closer than 1 ms, are not blurred.
constexpr int64_t kMaxFrameGap = 100;
/// cos 45 degrees: a quicker turn is a cut.
constexpr float kMinTurnCosine = 0.70710677f;
/// 256 units: a longer move is a teleport.
constexpr float kMaxMoveSquared = 65536;
/// How far off a sideways move is looked at, for its angle.
constexpr float kMoveViewDistance = 512;
constexpr float kMinFov = 1;
/// Blurs shorter than this many pixels are not worth drawing, and longer ones are cut to the second.
constexpr float kMinBlurPixels = 0.35f;
constexpr float kMaxBlurPixels = 32;

constexpr Vec2 kNoBlur = {0, 0};

bool AllFinite(const MotionBlurView& view) {
    bool finite = R_IsFiniteFloat(view.strength) && R_IsFiniteFloat(view.fovX) && R_IsFiniteFloat(view.fovY);
    for (int axis = 0; axis < 3; ++axis) {
        finite = finite && R_IsFiniteFloat(view.origin[axis]);
        for (int part = 0; part < 3; ++part) finite = finite && R_IsFiniteFloat(view.axis[axis][part]);
    }
    return finite;
}

}  // namespace

bool R_IsFiniteFloat(float value) { return !std::isnan(value) && value >= -FLT_MAX && value <= FLT_MAX; }

void R_StoreMotionBlurCamera(MotionBlurCamera& camera, int32_t time, const Vec3& origin, const Axis& axis) {
    camera = {.time = time, .origin = origin, .axis = axis, .valid = true};
}

Vec2 R_UpdateMotionBlurCamera(MotionBlurCamera& camera, bool enabled, const MotionBlurView& view) {
    if (!enabled || !AllFinite(view)) {
        // Forgetting the camera makes the next good frame a fresh start instead of a comparison
        // with an old view.
        camera = {};
        return kNoBlur;
    }
    if (view.strength <= 0 || view.width <= 0 || view.height <= 0 || view.fovX <= kMinFov || view.fovY <= kMinFov) {
        // Leaves the stored camera as it was; if this goes on for more than 100 ms, the gap test
        // later refuses it.
        return kNoBlur;
    }
    const float amount = std::fmin(view.strength, 1.0f);
    if (!camera.valid) {
        R_StoreMotionBlurCamera(camera, view.time, view.origin, view.axis);
        return kNoBlur;
    }

    // A copy, because the store below overwrites the camera while its old values are still needed.
    const MotionBlurCamera before = camera;
    // Widened first, so that times far apart cannot overflow the subtraction.
    const int64_t gap = static_cast<int64_t>(view.time) - before.time;
    const Vec3 move = view.origin - before.origin;
    const Vec3& forward = view.axis[0];
    const Vec3& left = view.axis[1];
    const Vec3& up = view.axis[2];
    const float turnCosine = Dot(before.axis[0], forward);
    const float moveSquared = Dot(move, move);
    // Finite inputs can still overflow in the products.
    if (!R_IsFiniteFloat(turnCosine) || !R_IsFiniteFloat(moveSquared)) {
        camera = {};
        return kNoBlur;
    }
    // Stored before the cut and teleport test, so that the frame after a jump is compared with the
    // new place.
    R_StoreMotionBlurCamera(camera, view.time, view.origin, view.axis);
    if (gap < 1 || gap > kMaxFrameGap || turnCosine < kMinTurnCosine || moveSquared > kMaxMoveSquared) return kNoBlur;

    // Adds the angle of the old forward direction, measured from the new one, to the angle that
    // the move covers at 512 units. A move of 32 units to the left adds about 3.6 degrees.
    const float sideways =
        std::atan2(Dot(before.axis[0], left), turnCosine) + std::atan2(Dot(left, move), kMoveViewDistance);
    const float upwards =
        std::atan2(Dot(before.axis[0], up), turnCosine) + std::atan2(Dot(up, move), kMoveViewDistance);
    // Dividing by the field of view gives a share of the screen: 1 degree of 90 at full strength
    // is 1/90, or 21.3 pixels of a width of 1920.
    Vec2 velocity = {sideways / (view.fovX * kRadiansPerDegree) * amount,
                     upwards / (view.fovY * kRadiansPerDegree) * amount};
    const float pixels =
        std::hypot(velocity.x * static_cast<float>(view.width), velocity.y * static_cast<float>(view.height));
    if (!R_IsFiniteFloat(velocity.x) || !R_IsFiniteFloat(velocity.y) || !R_IsFiniteFloat(pixels)) {
        camera = {};
        return kNoBlur;
    }
    if (pixels < kMinBlurPixels) return kNoBlur;
    // Scales both parts alike to keep the direction; a blur of 64 pixels is halved.
    if (pixels > kMaxBlurPixels) velocity = velocity * (kMaxBlurPixels / pixels);
    return velocity;
}
