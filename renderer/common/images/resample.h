#pragma once

#include "renderer/common/images/image_file.h"

/// Each texel of the result is the mean of four samples. A width above 2048 is a drop error.
DecodedImage ResampleTexture(const ByteColor* in, int inWidth, int inHeight, int outWidth, int outHeight);

/// Half the size each way, but at least one texel, by the filter that r_simpleMipMaps chooses.
DecodedImage R_BuildMipLevel(const DecodedImage& in);
