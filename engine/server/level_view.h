#pragma once

#include "abi/game/player_state.h"
#include "abi/game/shared_entity.h"

// What the server shows of the running level to those that watch it from inside the process.

/// Whether a map runs with its game module loaded.
bool SV_LevelIsRunning();
/// In ms; advances in whole frames.
int SV_GameTime();

/// Empty when unset. A bad index is a drop error.
const char* SV_ConfigstringText(int index);

// The module's records.

bool SV_GameRecordsExist();
int SV_GameEntityCount();
SharedEntity& SV_GameEntityByNumber(int number);
playerState& SV_GameClientByNumber(int number);

// The module's queries. A module without them answers as a game without teams or administrators would.

bool SV_GameHasQueryExports();
bool SV_GameQueryAdmin(int client);
int SV_GameQueryScore(int client, int fallback);
/// Whether the viewer is sent the player wherever the two are.
bool SV_GameQueryPlayerVisible(int viewer, int player);
/// Whether the listener may hear the speaker.
bool SV_GameQueryVoice(int listener, int speaker);
bool SV_GameQueryEnemies(int a, int b);
/// Whether everyone is sent the entity wherever it is.
bool SV_GameQueryObjective(int entity);
bool SV_GameQueryHidden(int viewer, int entity);
