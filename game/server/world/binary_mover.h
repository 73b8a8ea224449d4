#pragma once

#include "game/server/world/world_state.h"

// The movers that travel between `pos1` and `pos2`. Their `wait` is in ms.

enum DoorFlag { kDoorStartsOpen = 0x1, kDoorCrushes = 0x4, kDoorNeedsSilver = 0x10, kDoorNeedsGold = 0x20 };

constexpr int kDefaultCrushDamage = 2;
constexpr float kDefaultMoverSpeed = 100;

/// The set-up that every mover shares. It leaves the entity at rest at `pos1`.
void G_SetUpMover(GameEntity& mover);
/// The ms from `pos1` to `pos2` at a speed, at least 1.
int G_TravelMsec(const GameEntity& mover, float speed);
/// Puts one mover into a state that began at a time.
void G_SetMoverState(GameEntity& mover, MoverState state, int startTime);
/// Starts the present state of a mover's whole team anew.
void G_SyncTeamThink(GameEntity& head);
/// Sends a team of movers off, or back.
void G_OperateBinaryMover(GameEntity& mover, GameEntity* other, GameEntity* activator);
/// Hurts a player who is in the way, and removes anything else.
void G_CrushBlocker(GameEntity& mover, GameEntity& blocker);
/// The same, and then the mover gives way to a player unless it crushes.
void G_BlockedMover(GameEntity& mover, GameEntity& blocker);
