#pragma once

#include <array>
#include <string_view>

#include "base/math/vec4.h"
#include "renderer/common/math/white_balance.h"

// The local parameters of the output programs, from the settings alone.

/// What the last pass is given to work with.
struct GradeSettings {
    bool sceneLinear;
    int colorGrade;  ///< r_colorGrade.
    std::string_view lift, gamma, gain;
    float whitePoint, adaptWhitePoint;  ///< Kelvin.
    float lutScale;                     ///< r_colorGradeLUTScale.
    bool lutActive;
    int lutSize;
    float exposure;
    float inverseGamma;
    float overbright;
};

constexpr int kOutputLocalCount = 12;

struct OutputLocals {
    std::array<Vec4, kOutputLocalCount> values{};  ///< Local 1 is not used.
    bool lutActive;
    int lutSize;
    float lutScale;
};

OutputLocals R_ComputeOutputLocals(const GradeSettings& settings);
