#pragma once

#include "tools/datagen/pipeline/build.h"

namespace datagen {

/// Puts the sources under "pak/" and "loose/" there as they are.
void CopyPlainFiles(Build& build);

/// Makes everything that the sources describe. A mistake in them throws DataError.
void RunGenerators(Build& build);

}  // namespace datagen
