#pragma once

#include "abi/bot/botlib_api.h"

/// The one way into the bot library. It keeps a copy of the imports. Null when the version is not its own.
const BotLibExportTable* BotLib_BindTables(int apiVersion, const BotLibImportTable& imports);
