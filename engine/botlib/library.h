#pragma once

#include "abi/bot/botlib_api.h"

// The life of the bot library: started for a game, given a map, and told the time and the entities each frame.

/// Every entry point. BotLib_SetHost comes before a call to any.
const BotLibExportTable& BotLib_Exports();

/// Reads the files that all bots share. After a failure the library is not set up.
BotLibError BotLib_Start();
BotLibError BotLib_Stop();

/// These two work before the library is started, which is how the game configures it.
BotLibError BotLib_SetVariable(const char* name, const char* text);
BotLibError BotLib_VariableText(const char* name, char* buffer, int size);

BotLibError BotLoadMap(const char* mapName);
/// The time is in seconds. The first frames of a map build what its area file lacks.
BotLibError BotStartFrame(float time);
/// A null state says that the entity is gone.
BotLibError BotUpdateEntity(int entity, const BotEntityState* state);
