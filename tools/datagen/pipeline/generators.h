#pragma once

#include "tools/datagen/pipeline/build.h"

namespace datagen {

/// Makes everything that the sources describe. A mistake in them throws DataError.
void RunGenerators(Build& build);

}  // namespace datagen
