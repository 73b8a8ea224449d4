#pragma once

#include "game/client/effects/local_entity.h"

// The kinds of local entity that have a file of their own. Each moves one on and draws it, and is false at its end.

bool CG_RunFragment(LocalEntity& fragment);
bool CG_RunScorePlum(LocalEntity& plum);
bool CG_RunKamikaze(LocalEntity& blast);
