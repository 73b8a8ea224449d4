#pragma once

#include "tools/datagen/pipeline/build.h"

namespace datagen {

/// The navigation file of a map with its areas alone. `mapFile` is the map's own file, which it has to match.
std::vector<uint8_t> BareAreaFile(const CompiledMap& map, ByteSpan mapFile);

/// Adds to the pak the complete navigation file of each map, so that bots can join at once.
void GenerateNavigation(Build& build);

}  // namespace datagen
