#pragma once

#include <string_view>

#include "game/server/entities/entity.h"

/// The arguments of the current command from one on, joined by blanks. It lasts until the next call.
const char* G_ConcatArgs(int start);
/// The client that a slot number or a name stands for; -1 after telling the asker why there is none.
int G_ClientFromString(GameEntity& asker, std::string_view text);
