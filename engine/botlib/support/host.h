#pragma once

#include <cstdio>

#include "abi/bot/botlib_host.h"

/// Creates a file directly under the player's home folder. Null when that fails.
using BotHomeFileCreator = std::FILE* (*)(const char* name);

/// Comes before every other call into the library. Without `createHomeFile` there can be no log.
void BotLib_SetHost(const BotLibImportTable& imports, BotHomeFileCreator createHomeFile = nullptr);
const BotLibImportTable& BotLib_Host();
std::FILE* BotLib_CreateHomeFile(const char* name);

// The host's print, by type. None of them stops anything.
void BotLib_Message(const char* format, ...) ZARN_PRINTF(1, 2);
void BotLib_Warning(const char* format, ...) ZARN_PRINTF(1, 2);
void BotLib_Error(const char* format, ...) ZARN_PRINTF(1, 2);
void BotLib_Fatal(const char* format, ...) ZARN_PRINTF(1, 2);

/// Milliseconds of processor time.
int BotLib_ProcessorClock();
