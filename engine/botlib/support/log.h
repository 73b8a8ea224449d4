#pragma once

#include "base/compiler.h"

/// Does nothing unless the variable "log" is set.
void BotLib_LogOpen(const char* fileName);
void BotLib_LogClose();
/// Does nothing while no log is open.
void BotLib_LogWrite(const char* format, ...) ZARN_PRINTF(1, 2);
