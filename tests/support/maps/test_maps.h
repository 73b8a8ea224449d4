#pragma once

#include "tools/datagen/formats/bsp_writer.h"
#include "tools/datagen/map/maps.h"

/// Builds a map from a text in the map language. It may use the sample game's materials and "maps/parts.inc".
datagen::CompiledMap BuildTestMap(std::string_view source);

/// One of the sample game's maps, built on first use.
const datagen::CompiledMap& SampleMap(const std::string& name);
