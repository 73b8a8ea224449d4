#pragma once

#include <cstdint>
#include <span>

#include "base/math/color.h"

/// Overbright lighting: the frame is drawn darker by some bits, and brightened again on its way to the display.
struct Overbright {
    int bits = 0;
    float identityLight = 1;  ///< What to draw for something to appear at full brightness.
    int identityLightByte = 255;
};
extern Overbright overbright;

/// Rebuilds the gamma and intensity tables, `overbright` and the device's ramp.
void RE_UpdateGammaTables();
/// Makes captured bytes look as the screen does.
void R_ApplySoftwareGamma(std::span<uint8_t> bytes);
/// Puts into a texture's colours what the display will not: the intensity if asked, and gamma where nothing else does.
void R_LightScaleTexels(std::span<ByteColor> texels, bool withIntensity);
