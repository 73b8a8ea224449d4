/*
 * Answers questions about the running level straight from the server's state.
 */
#include "engine/server/level_view.h"

#include "engine/server/game/game_module.h"
#include "engine/server/state.h"

bool SV_LevelIsRunning() { return server.runState == kServerRunning && SV_GameModule(); }

int SV_GameTime() { return server.gameTime; }
