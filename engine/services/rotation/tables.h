#pragma once

#include <span>

#include "engine/services/rotation/arena_table.h"
#include "engine/services/rotation/factory_catalog.h"
#include "engine/services/rotation/map_pool.h"

// The tables in force. Each load replaces one of them as a whole.

namespace zarn::server::rotation {

const ArenaTable& ActiveArenas();
const FactoryCatalog& ActiveFactories();
std::span<const MapPoolEntry> ActiveMapPool();

void Rotation_LoadArenas();
/// The applied factory keeps its place in the catalog, whatever the files say now.
void Rotation_LoadFactories();
/// Checks the pool's file against the other two tables.
void Rotation_LoadMapPool();

/// The name that players read for a map.
std::string MapTitle(std::string_view map);

constexpr const char* kDefaultMapPoolFile = "mappool.txt";

}  // namespace zarn::server::rotation
