/*
 * Holds help texts as constexpr pointers, which have internal linkage, so several source files can
 * include them without clashing definitions.
 */
#pragma once

// Descriptions of the colour pipeline's cvars, shared by every module that registers them.

constexpr const char* kTonemapExposureHelp =
    "Exposure multiplier used by scene-linear tone mapping and bloom extraction.";
// The values combine like bits: 3 is 1 + 2, the lift/gamma/gain step together with the LUT.
constexpr const char* kColorGradeHelp =
    "Scene-linear color grading for r_hdr 1: 0 none, 1 lift/gamma/gain, 2 3D LUT, 3 both.";
constexpr const char* kColorGradeLiftHelp = "Lift offset applied to scene-linear RGB before tone mapping.";
constexpr const char* kColorGradeGammaHelp = "Per-channel color-grade gamma for scene-linear RGB.";
constexpr const char* kColorGradeGainHelp = "Per-channel scene-linear gain applied before tone mapping.";
constexpr const char* kColorGradeWhitePointHelp =
    "Source scene white point in Kelvin for Bradford chromatic adaptation.";
constexpr const char* kColorGradeAdaptWhitePointHelp =
    "Target scene white point in Kelvin for Bradford chromatic adaptation.";
// For N = 16 the atlas is 256 wide and 16 high: 16 slices of 16 by 16, one for each step of blue,
// 4096 texels in all.
constexpr const char* kColorGradeLUTHelp =
    "Optional 3D LUT atlas image. Layout is width N*N, height N, with horizontal blue slices.";
constexpr const char* kColorGradeLUTScaleHelp = "Scene-linear range represented by the 3D LUT atlas.";
// The three modes match the range 0 to 2 that the tool table gives r_screenshotCaptureMode.
constexpr const char* kScreenshotCaptureModeHelp =
    "Screenshot/video capture export policy: 0 SDR sRGB after final output transform, 1 reserved scene-linear HDR "
    "request, 2 reserved HDR-output request. HDR modes currently resolve to SDR sRGB byte output.";
