#pragma once

#include "abi/renderer/scene.h"

/// The channels that drawing writes.
struct ColorMask {
    bool red, green, blue, alpha;

    friend constexpr bool operator==(const ColorMask&, const ColorMask&) = default;
};

constexpr ColorMask kAllChannels = {true, true, true, true};
constexpr ColorMask kNoChannels = {false, false, false, false};

/// What an eye sees through the glasses that r_anaglyphMode names.
ColorMask R_AnaglyphColorMask(StereoFrame eye, int mode);
