#pragma once

// What the engine asks about the game. Any number may be out of range.

/// Whether the player goes into the viewer's snapshot even when out of sight.
bool G_QueryPlayerVisible(int viewer, int player);
/// Whether the entity stays out of the viewer's snapshot.
bool G_QueryHideFromViewer(int viewer, int entityNum);
/// Whether the entity goes into every snapshot.
bool G_QueryObjective(int entityNum);
bool G_QueryVoiceBlocked(int speaker, int listener);
bool G_QueryIsAdmin(int entityNum);
bool G_QueryEnemies(int a, int b);
int G_QueryScore(int entityNum);
