#pragma once

#include <array>
#include <cstdint>
#include <string_view>

/// How a program reads the four bytes of a specialization constant: a signed integer or a float.
enum class SpecKind : uint8_t { Int, Float };

/// One specialization constant; its number is its place in its table, and its bytes sit at 4 x number.
struct SpecConstant {
    std::string_view name;
    SpecKind kind;
};

/// The block of the scene fragment programs. The light programs call number 11 `dlight_shadow`.
inline constexpr std::array<SpecConstant, 12> kSceneSpecConstants = {{
    {"alpha_test_func", SpecKind::Int},
    {"alpha_test_value", SpecKind::Float},
    {"depth_fragment", SpecKind::Float},
    {"alpha_to_coverage", SpecKind::Int},
    {"color_mode", SpecKind::Int},
    {"abs_light", SpecKind::Int},
    {"tex_mode", SpecKind::Int},
    {"discard_mode", SpecKind::Int},
    {"identity_color", SpecKind::Float},
    {"identity_alpha", SpecKind::Float},
    {"acff", SpecKind::Int},
    {"depth_fade", SpecKind::Int},
}};

/// The block of the full-screen programs; each program reads the constants it needs.
inline constexpr std::array<SpecConstant, 46> kPostSpecConstants = {{
    {"gamma", SpecKind::Float},
    {"obScale", SpecKind::Float},
    {"greyscale", SpecKind::Float},
    {"threshold", SpecKind::Float},
    {"factor", SpecKind::Float},
    {"extract_mode", SpecKind::Int},
    {"base_modulate", SpecKind::Int},
    {"ditherMode", SpecKind::Int},
    {"depth_r", SpecKind::Int},
    {"depth_g", SpecKind::Int},
    {"depth_b", SpecKind::Int},
    {"outputColorSpace", SpecKind::Int},
    {"hdrPaperWhiteNits", SpecKind::Float},
    {"hdrMaxNits", SpecKind::Float},
    {"toneMapMode", SpecKind::Int},
    {"toneMapExposure", SpecKind::Float},
    {"softKnee", SpecKind::Float},
    {"sceneLinearMode", SpecKind::Int},
    {"colorGradeMode", SpecKind::Int},
    {"gradeLiftR", SpecKind::Float},
    {"gradeLiftG", SpecKind::Float},
    {"gradeLiftB", SpecKind::Float},
    {"gradeGammaR", SpecKind::Float},
    {"gradeGammaG", SpecKind::Float},
    {"gradeGammaB", SpecKind::Float},
    {"gradeGainR", SpecKind::Float},
    {"gradeGainG", SpecKind::Float},
    {"gradeGainB", SpecKind::Float},
    {"whitePoint00", SpecKind::Float},
    {"whitePoint01", SpecKind::Float},
    {"whitePoint02", SpecKind::Float},
    {"whitePoint10", SpecKind::Float},
    {"whitePoint11", SpecKind::Float},
    {"whitePoint12", SpecKind::Float},
    {"whitePoint20", SpecKind::Float},
    {"whitePoint21", SpecKind::Float},
    {"whitePoint22", SpecKind::Float},
    {"colorGradeLutSize", SpecKind::Int},
    {"colorGradeLutScale", SpecKind::Float},
    {"crtMode", SpecKind::Int},
    {"crtAmount", SpecKind::Float},
    {"crtScanlineStrength", SpecKind::Float},
    {"crtMaskStrength", SpecKind::Float},
    {"crtCurvature", SpecKind::Float},
    {"crtChromatic", SpecKind::Float},
    {"cubemapCaptureMode", SpecKind::Int},
}};

/// The block of the blur pipelines: the step between taps, in texture coordinates.
inline constexpr std::array<SpecConstant, 2> kBlurSpecConstants = {{
    {"texoffset_x", SpecKind::Float},
    {"texoffset_y", SpecKind::Float},
}};
