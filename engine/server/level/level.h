#pragma once

#include <string_view>

/// Loads a map and starts the game on it, starting the server first if need be. Connected clients stay.
void SV_SpawnMap(std::string_view map, bool cheats);
/// The same for the map that is running.
void SV_ReloadMap();
/// Starts the game again without a load, unless a setting that needs one has changed.
void SV_RestartMap();

/// The map's entities: those of "maps/<name>.ent" if there is such a file.
const char* SV_EntityText();
