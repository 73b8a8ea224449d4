#pragma once

#include "game/server/entities/entity.h"

constexpr char kRedObeliskClass[] = "team_redobelisk";
constexpr char kBlueObeliskClass[] = "team_blueobelisk";
constexpr char kNeutralObeliskClass[] = "team_neutralobelisk";

void G_SpawnRedObelisk(GameEntity& entity);
void G_SpawnBlueObelisk(GameEntity& entity);
void G_SpawnNeutralObelisk(GameEntity& entity);
/// False for a hit on the attacker's own obelisk. Warns the defenders of any other.
bool G_ObeliskHitAllowed(GameEntity& target, GameEntity& attacker);
