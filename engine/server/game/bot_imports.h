#pragma once

struct GameImportTable;

/// Fills the slots that lead to the bot library. Most of them are the library's own functions.
void SV_BindBotLibraryImports(GameImportTable& table);
