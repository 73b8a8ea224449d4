#pragma once

#include "tools/datagen/pipeline/build.h"
#include "tools/datagen/script/script.h"

namespace datagen {

/// Runs the block of a command as drawing commands (docs/data.md) on a transparent picture.
Image DrawImage(const Build& build, int width, int height, Command& owner);

}  // namespace datagen
