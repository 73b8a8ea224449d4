#pragma once

#include "abi/world/bsp_file.h"
#include "tools/datagen/map/source/map_source.h"

namespace datagen {

struct CompiledMap {
    std::string name;
    MapSource source;
    BspFile file;
    /// The view from the intermission point towards its target, when the map has both.
    std::optional<Image> levelShot;
};

/// Builds the source "maps/<name>.level".
CompiledMap CompileMap(const Build& build, const std::string& name);

/// Builds every map, adds it and its level shot to the pak, and keeps it in Build::maps.
void GenerateMaps(Build& build);

}  // namespace datagen
