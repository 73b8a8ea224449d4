#pragma once

#include "tools/datagen/pipeline/build.h"

namespace datagen {

/// Synthesises the sounds that the sources "sounds/*.synth" describe.
void GenerateSounds(Build& build);

}  // namespace datagen
