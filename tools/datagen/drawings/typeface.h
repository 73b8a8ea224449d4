#pragma once

#include <string_view>

#include "tools/datagen/formats/image.h"
#include "tools/datagen/pipeline/build.h"

namespace datagen {

/// Copies the TrueType faces into the pak, under the names that the renderer asks for, and makes the glyph sheet.
void GenerateFonts(Build& build);

/// A line of white text in the bold face, with its capitals in the middle. `size` is the height of a capital, in
/// texels.
Image Lettering(const Build& build, std::string_view text, float size);

}  // namespace datagen
