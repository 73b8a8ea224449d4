#pragma once

#include "abi/game/game_api.h"

/// Takes the engine's services, and gives the game's in return.
const GameExportTable& G_BindEngine(const GameImportTable& imports);
