#pragma once

#include "abi/client/ui_api.h"

/// Points the module at an engine, and returns what the engine may call.
const UIExportTable& UI_BindEngine(const UIImportTable* imports);

/// Can run again while the module is loaded, and then reads everything afresh.
void UI_ModuleInit();
/// Whether the engine's current command is one of ours.
bool UI_HandleConsoleCommand(int realTime);
