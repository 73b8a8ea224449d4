#pragma once

#include "game/server/entities/entity.h"

/// Asks the victim of a team kill whether it wants to complain.
void G_ComplaintOffer(GameEntity& victim, GameEntity& killer, MeansOfDeath means);
/// Drops the open complaints against a client that leaves.
void G_ComplaintCancel(int clientNum);
/// Takes the current command's argument as the victim's answer.
void G_ComplaintAnswer(GameEntity& victim);
