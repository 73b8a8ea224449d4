#pragma once

#include "tools/datagen/formats/image.h"
#include "tools/datagen/script/script.h"

namespace datagen {

/// Runs the block of a command as painting commands (docs/data.md) on a black picture.
Image PaintImage(int width, int height, Command& owner);

}  // namespace datagen
