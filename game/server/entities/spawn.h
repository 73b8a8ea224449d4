#pragma once

/// Creates the entities of the map.
void SpawnEntities();
/// Applies the keys of the first of them, the world.
void SP_worldspawn();
/// Chains the entities that share a `team` text behind the first of them.
void G_LinkEntityTeams();
/// Fills the level's SpawnPointRegistry.
void G_FindSpawnPoints();
