#pragma once

#include <cstdint>

#include "abi/game/game_api.h"

/// Fills the table that a native game module is given, which then stays as it is until the next load.
const GameImportTable& SV_BuildGameImports();
/// The table as it was last built.
const GameImportTable& SV_GameImports();

/// Serves a system call of a legacy module: word 0 is its number and the rest are its arguments.
intptr_t SV_DispatchGameCall(intptr_t* words);
