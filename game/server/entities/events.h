#pragma once

#include "abi/game/events.h"
#include "game/server/entities/entity.h"

/// An entity that is only an event, at the point cut to whole numbers. It frees itself once it has been sent.
GameEntity& G_SpawnEventEntity(Vec3 origin, int event);
/// The same, sent to every client whatever it can see.
GameEntity& G_BroadcastEvent(Vec3 origin, int event);
/// A broadcast EV_GLOBAL_TEAM_SOUND.
GameEntity& G_TeamSoundEvent(TeamSound sound, Vec3 origin = kVecZero);

/// Puts an event on an entity, in place of the one that it has.
void G_AddEvent(GameEntity& entity, int event, int parm = 0);
/// Adds an event that the player's own client predicts. Does nothing to other entities.
void G_AddPlayerEvent(GameEntity& entity, int event, int parm = 0);
/// Plays a sound where the entity stands.
void G_EntitySound(const GameEntity& entity, int soundIndex);

/// These narrow down whose snapshots hold an entity.
inline void G_SendOnlyTo(GameEntity& entity, const GameEntity& player) {
    entity.serverFlags |= kSendToSingleClient;
    entity.singleClient = player.Number();
}

inline void G_SendToAllBut(GameEntity& entity, const GameEntity& player) {
    entity.serverFlags |= kSendNotToSingleClient;
    entity.singleClient = player.Number();
}
