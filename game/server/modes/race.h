#pragma once

#include "game/server/entities/entity.h"

/// Forgets the points of the level before.
void G_RaceLevelInit();
void SP_race_point(GameEntity& entity);
/// For a client that enters the world.
void G_RaceInit(GameEntity& player);
void G_RaceSendInfo(GameEntity& spectator, const GameEntity& followed);

// The client commands "racepoint" and "raceinit".
void G_RacePointCommand(GameEntity& player);
void G_RaceReset(GameEntity& player);
