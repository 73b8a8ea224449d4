#pragma once

#include "tools/datagen/pipeline/build.h"

namespace datagen {

/// Makes the icons, sprites and other pictures that the sources "drawings/*.draw" describe, and their shaders.
void GenerateDrawings(Build& build);

}  // namespace datagen
