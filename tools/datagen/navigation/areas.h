#pragma once

#include "abi/bot/area_tables.h"
#include "tools/datagen/map/source/map_source.h"

namespace datagen {

template <typename Record>
using Table = std::vector<Record>;
using AreaTables = AasTables<Table>;

/// The areas of a map, with their faces and their tree. Links and clusters are left to the bot library.
AreaTables BuildAreas(const MapSource& map);

}  // namespace datagen
