#pragma once

#include "game/server/clients/client.h"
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

constexpr const char* G_FlagClass(int team) {
    return team == kTeamRed ? kRedFlagClass : team == kTeamBlue ? kBlueFlagClass : kNeutralFlagClass;
}
/// The powerup by which a player carries the team's flag.
constexpr Powerup G_FlagPowerup(int team) {
    return team == kTeamRed ? kPowerupRedFlag : team == kTeamBlue ? kPowerupBlueFlag : kPowerupNeutralFlag;
}
constexpr Team G_TeamOfFlag(int powerup) {
    return powerup == kPowerupRedFlag ? kTeamRed : powerup == kPowerupBlueFlag ? kTeamBlue : kTeamFree;
}
/// The flag that the map has placed, whether it is at home or not; null without one.
GameEntity* G_BaseFlag(Team team);
/// Takes the flag out of the client's hands and gives its item; null when it carries none.
const ItemRecord* G_GiveUpFlag(GameClient& client);
/// Sends the flag that the client carries home, if any.
void G_ReturnCarriedFlag(GameClient& client);
/// Sends the flags of the game type home in silence.
void G_AllFlagsHome();
/// The sound of a flag's return, which Freeze Tag also plays for a player's.
void G_ReturnSound(Team team, Vec3 origin);
