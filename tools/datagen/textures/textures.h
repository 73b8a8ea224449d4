#pragma once

#include "tools/datagen/pipeline/build.h"

namespace datagen {

/// Paints the pictures that the sources "textures/*.tex" describe.
void GenerateTextures(Build& build);

}  // namespace datagen
