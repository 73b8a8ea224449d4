#pragma once

#include "renderer/common/capture/picture.h"

// The small picture of a map that menus show.

struct LevelshotGeometry {
    PixelRect crop;
    int width, height;  ///< Of the output.
};

/// By the r_levelshot cvars, for a capture of this size.
LevelshotGeometry R_LevelshotGeometry(int width, int height);
Picture R_ResampleLevelshot(const Picture& capture, const LevelshotGeometry& geometry);
/// Of the loaded map, from the finished frame.
void R_WriteLevelshot();
