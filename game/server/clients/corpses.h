#pragma once

#include "game/server/entities/entity.h"

constexpr char kCorpseClass[] = "bodyque";

void G_CreateCorpseRing();
/// Leaves a body where a dead player lies, in place of the oldest one.
void G_LeaveCorpse(GameEntity& player);
