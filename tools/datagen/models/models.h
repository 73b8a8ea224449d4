#pragma once

#include "tools/datagen/pipeline/build.h"

namespace datagen {

/// Makes the models that the sources "models/*.model" describe, with their palettes, skins and animation files.
void GenerateModels(Build& build);

}  // namespace datagen
