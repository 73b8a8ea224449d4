#pragma once

#include "tools/datagen/map/geometry/brush.h"

namespace datagen {

/// Solid brushes that close the rooms in on every side, and reach into none of them.
std::vector<Brush> RockAround(const std::vector<Brush>& rooms);

}  // namespace datagen
