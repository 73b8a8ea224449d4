#pragma once

#include <cstdint>

#include "abi/client/cgame_api.h"

/// The engine's services for a native client game.
const CGameImportTable& CL_CGameImports();
/// Before each load. False, after saying why, when a slot is not as modules expect it.
bool CL_InitCGameImports();

/// The same services for a legacy client game: word 0 is the call's number.
intptr_t CL_CGameSystemCall(intptr_t* words);
