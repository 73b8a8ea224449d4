#pragma once

#include "game/server/entities/entity.h"

// Here the neutral flag is that of kTeamFree.

constexpr char kRedFlagClass[] = "team_CTF_redflag";
constexpr char kBlueFlagClass[] = "team_CTF_blueflag";
constexpr char kNeutralFlagClass[] = "team_CTF_neutralflag";

void G_InitFlagStates();
/// Sends a flag home with its sound and message.
void G_AnnounceFlagReturn(Team team);
/// Sends home a flag that is nowhere to be found.
void G_CheckLostFlag(Team team);

/// Notes that a flag lies on the ground.
void G_FlagDropped(GameEntity& flag);
/// The `think` of a flag that has lain there too long.
void G_DroppedFlagTimeout(GameEntity& flag);
/// For a flag that has fallen out of the world.
void G_DroppedFlagLost(GameEntity& flag);

/// A player touches a flag or a skull. Gives 0 to leave the item as it is now, or -1 to hide it for good.
int G_PickupTeamItem(GameEntity& item, GameEntity& player);
void G_CaptureZoneTouch(GameEntity& zone, GameEntity& other);

void G_NoteCarrierHurt(GameEntity& target, GameEntity& attacker);
/// Rewards the killing of a carrier, and the defence of one or of a base.
void G_TeamKillBonuses(GameEntity& target, GameEntity& attacker);
