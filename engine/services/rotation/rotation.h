#pragma once

#include <span>
#include <string_view>

// What a server plays: factories (game-type presets), the arena table, and the map pool that is drawn from.

/// Loads everything and registers the cvars, the first time.
void Rotation_EnsureLoaded();
/// Reads all the data files again, if they were ever read: the paks have changed.
void Rotation_ReloadAll();
/// Draws the next map into "nextmap" and the vote's choices into "nextmaps".
void Rotation_UpdateNextMap();
/// Adds reload_arenas, reload_factories, reload_mappool and startRandomMap.
void Rotation_RegisterCommands();

/// False for an empty id.
bool Rotation_FactoryExists(std::string_view id);

/// Chooses the factory for a map command and pushes its settings. An empty argument keeps the applied factory. Prints
/// why and returns false when the map must not start.
bool Rotation_ApplyFactoryForMap(std::string_view map, std::string_view factoryArgument, bool factoryArgumentGiven,
                                 bool devmap);
/// Whether the map command would refuse the map for the game type of the factory that it would take: the named one,
/// or the applied one for an empty name. False where there is no such factory, which the command refuses otherwise.
bool Rotation_IsMapUnsupported(std::string_view map, std::string_view factoryArgument);
/// Whether a factory is applied, so that a map's name alone is enough to start it.
bool Rotation_HasFactorySelection();
void Rotation_PrintMapUsage(std::string_view commandName);
/// Restores the cvars that the factory set, and forgets it.
void Rotation_ClearFactorySelection();
/// Restores the cvars that the factory set, and keeps it for the next map.
void Rotation_ResetState();
/// The applied factory's tags, joined by commas.
void Rotation_FactoryTagList(std::span<char> out);

// The lists for the web menus. When one does not fit, the buffer gets an empty list and the answer is false. The sizes
// include the terminator.

bool Rotation_FactoryListJson(char* buffer, int size);
int Rotation_FactoryListJsonSize();
bool Rotation_MapListJson(char* buffer, int size);
int Rotation_MapListJsonSize();
