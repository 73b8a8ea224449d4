#pragma once

#include "game/server/entities/actions.h"

/// At the start of a level.
void G_PlaceRunes();
/// The `think` of a rune that has lain too long or is lost: it goes back to a spawn point.
void G_RuneTimeout(GameEntity& entity);
/// Lets the other runes use the point where this one lay.
void G_ReleaseRuneSpawn(int rune);
