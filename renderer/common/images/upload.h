#pragma once

#include "renderer/common/images/image.h"

/// Sizes and scales pixels as the image's flags and the cvars say, and hands each level to the back end.
/// Without `replacePart` this also settles the image's format and upload size. `pixels` may be null.
void R_UploadImageData(const ByteColor* pixels, const PixelRect& area, Image& image, bool replacePart);
