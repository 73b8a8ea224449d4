#pragma once

#include "abi/common/cvar.h"

// Each cvar of the list is a variable of its own name, refreshed every frame: `cg_fov.value`.
#define CVAR_GROUP(flags)
#define CVAR(name, defaultText) extern ModuleCvarHandle name;
#define RANGED_CVAR(name, defaultText, minimum, maximum) CVAR(name, defaultText)
#include "game/client/settings/cvar_list.inc"
#undef RANGED_CVAR
#undef CVAR
#undef CVAR_GROUP

void CG_RegisterSettings();
/// Also reloads the players when a cvar that forces their looks has changed.
void CG_RefreshSettings();

/// The handle of a cvar of the list by its exact name, or null.
const ModuleCvarHandle* CG_FindSetting(const char* name);
/// A colour cvar, which holds 0xRRGGBBAA.
uint32_t CG_PackedColour(const ModuleCvarHandle& cvar);
