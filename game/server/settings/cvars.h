#pragma once

#include "abi/common/cvar.h"

// Each cvar of the list is a variable of its own name, refreshed every frame: `g_speed.integer`.

#define CVAR_GROUP(flags, reaction)
#define CVAR(name, defaultText) extern ModuleCvarHandle name;
#include "game/server/settings/cvar_list.inc"
#undef CVAR
#undef CVAR_GROUP
