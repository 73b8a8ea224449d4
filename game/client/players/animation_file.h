#pragma once

#include "game/client/players/client_info.h"

/// Reads a model's animation.cfg: the table of animations, and the traits that stand before it.
bool CG_LoadAnimationConfig(const char* path, PlayerModel& model);
