#pragma once

/// The place in the rotation of the map to play next, from 1; 0 before a server's first map.
constexpr char kRotationIndexCvar[] = "sessionMapIndex";

/// Queues the next map of the file that g_rotation names. False when there is no usable rotation.
bool G_AdvanceMapRotation();
/// Queues the map; for null, a missing map or the running one, a restart.
void G_LoadMapOrRestart(const char* mapName);
bool G_MapFileExists(const char* mapName);
