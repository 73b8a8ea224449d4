#pragma once

#include "game/server/clients/client.h"
#include "game/server/entities/entity.h"

constexpr char kRedObeliskClass[] = "team_redobelisk";
constexpr char kBlueObeliskClass[] = "team_blueobelisk";
constexpr char kNeutralObeliskClass[] = "team_neutralobelisk";

void G_SpawnRedObelisk(GameEntity& entity);
void G_SpawnBlueObelisk(GameEntity& entity);
void G_SpawnNeutralObelisk(GameEntity& entity);
/// False for a hit on the attacker's own obelisk. Warns the defenders of any other.
bool G_ObeliskHitAllowed(GameEntity& target, GameEntity& attacker);

/// The neutral obelisk is that of kTeamFree.
constexpr const char* G_ObeliskClass(int team) {
    return team == kTeamRed ? kRedObeliskClass : team == kTeamBlue ? kBlueObeliskClass : kNeutralObeliskClass;
}
/// Forgets the attacks that have been announced.
void G_InitObelisks();

const ItemRecord& G_SkullItem(Team team);
/// 0 outside Harvester.
int G_SkullsCarried(const GameClient& client);
/// Counts an enemy's skull for the player who touches it. The caller frees the skull.
void G_CollectSkull(const GameEntity& skull, GameEntity& player);
