#pragma once

#include "abi/world/bsp_file.h"
#include "renderer/common/world/world.h"

// The pieces of RE_LoadWorldMap. Each takes a file that BSP_Read has checked.

void R_LoadFogs(WorldMap& map, const BspFile& file);
/// Needs the lightmaps and the fogs.
void R_LoadSurfaces(WorldMap& map, const BspFile& file);
/// Keeps the entity text, and acts on those keys of its first entity that concern drawing.
void R_ReadWorldEntityKeys(WorldMap& map, const BspFile& file);
