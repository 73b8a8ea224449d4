#pragma once

#include <cstdint>

#include "base/math/axis.h"
#include "base/math/vec2.h"

// The camera's movement between two frames, as a blur across the screen.

/// The camera of the frame before.
struct MotionBlurCamera {
    int32_t time = 0;  ///< Milliseconds.
    Vec3 origin{};
    Axis axis{};
    bool valid = false;
};

/// What the camera of this frame sees through.
struct MotionBlurView {
    float strength;  ///< r_motionBlurStrength.
    int32_t time;
    Vec3 origin;
    Axis axis;
    float fovX, fovY;  ///< Degrees.
    int width, height;
};

/// Remembers this frame's camera in `camera`, and gives the blur across the screen as a share of its size in each
/// direction: (0, 0) when the move is too small, too large or too long ago to be blurred.
Vec2 R_UpdateMotionBlurCamera(MotionBlurCamera& camera, bool enabled, const MotionBlurView& view);
void R_StoreMotionBlurCamera(MotionBlurCamera& camera, int32_t time, const Vec3& origin, const Axis& axis);
bool R_IsFiniteFloat(float value);
