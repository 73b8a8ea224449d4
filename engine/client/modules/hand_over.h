#pragma once

#include "abi/client/snapshot.h"
#include "abi/game/usercmd.h"

// The copies that the client game gets of the client's records. Each returns 0 for a record that is no longer held;
// asking for one that does not exist yet is a drop error.

int CL_GetRetailNativeSnapshot(int number, CGameSnapshot* out);
int CL_GetClassicSnapshot(int number, ClassicCGameSnapshot* out);
int CL_GetUserCmd(int number, usercmd& out);
