#pragma once

#include "tools/datagen/map/space/space_tree.h"
#include "tools/datagen/map/surfaces/surface_set.h"

namespace datagen {

/// The records of a map file, all but its light and its visibility.
BspFile AssembleMap(const MapSource& map, const SpaceTree& tree, const SurfaceSet& surfaces);

}  // namespace datagen
