/*
 * Declares handlers that share one signature, so that the client command table can hold them
 * beside the other player commands.
 */
#pragma once

#include "game/server/entities/actions.h"

// The client commands that need sv_cheats.
void G_GiveCommand(GameEntity& player);
void G_GodCommand(GameEntity& player);
void G_NoTargetCommand(GameEntity& player);
void G_NoClipCommand(GameEntity& player);
void G_LevelShotCommand(GameEntity& player);
void G_SetViewPosCommand(GameEntity& player);
