#pragma once

#include "abi/common/cvar.h"

// A game module keeps copies of cvars. `hidden` is the instance's cvar flag word: it may not see cvars with those
// flags.

/// Registers a cvar for a module and fills its handle, which may be null.
void Cvar_RegisterModuleVar(ModuleCvarHandle* handle, const char* name, const char* defaultText, CvarFlags flags,
                            CvarFlags hidden);
void Cvar_RegisterClassicVar(ClassicCvarHandle* handle, const char* name, const char* defaultText, CvarFlags flags,
                             CvarFlags hidden);

/// Refreshes a handle when its cvar has changed.
void Cvar_Update(ModuleCvarHandle* handle, CvarFlags hidden);
void Cvar_UpdateClassic(ClassicCvarHandle* handle, CvarFlags hidden);
