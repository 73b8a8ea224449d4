#pragma once

#include "base/math/bounds.h"
#include "game/server/entities/actions.h"

constexpr char kJumpPadSound[] = "sound/world/jumppad.wav";

/// Plays a pusher's sound on what it has launched, unless that has only just heard one.
void G_PushSound(GameEntity& pushed, int soundIndex);
/// The level time after the entity's `wait`, give or take its `random`.
int G_TimeAfterWait(const GameEntity& entity);
/// An invisible box that runs an action for those who touch it. It belongs to its `parent`.
GameEntity& G_SpawnTriggerBox(const char* classname, GameEntity& parent, const Bounds& box, TouchAction action);
/// Whether the entity's spawn flags 1 (red only) and 2 (blue only) let the activator through. Only players are tested.
bool G_PassesTeamFilter(const GameEntity& entity, const GameEntity* activator);
