#pragma once

#include "abi/bot/botlib_error.h"

/// Replaces the world's tables by those of the file. After a failure the world is empty.
BotLibError AAS_ReadAreaFile(const char* path);
/// False unless the whole file was written.
bool AAS_WriteAreaFile(const char* path);
