#pragma once

#include "base/math/scalar.h"
#include "base/math/vec2.h"

// The sensitivity curve of the retail mouse profile.

constexpr float FiniteOr(float value, float fallback = 0) { return B_IsFinite(value) ? value : fallback; }

struct MouseTransformParams {
    float sensitivity;
    float acceleration;    ///< A negative one slows fast motion down.
    float offset;          ///< The rate at which acceleration sets in.
    float power;           ///< Of the curve; 2 makes the sensitivity grow linearly with the rate.
    float sensitivityCap;  ///< 0 is none.
    float countsPerInch;   ///< 0 leaves the motion in counts.
    int frameMsec;
};

struct MouseTransformResult {
    Vec2 normalized;  ///< The motion before the sensitivity.
    Vec2 scaled;
    float sensitivity;
    float rate;  ///< Centimetres a second, or counts a millisecond.
    float accelerationTerm;
    float exponent;
    bool inCentimetres;
};

MouseTransformResult CL_RetailMouseTransform(Vec2 counts, const MouseTransformParams& params);
